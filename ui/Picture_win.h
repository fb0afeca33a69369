// A picture control: a bitmap resource stretched over an owner-drawn static.
// A banner that links somewhere adds a tooltip, its own mouse pointer and an
// action for a click. The form that holds it passes the messages on.
#pragma once

#include <windows.h>

#include <functional>

#include "resources/Layout.h"
#include "ui/Window_win.h"

namespace ui {

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // The control on parent, reporting clicks (STN_CLICKED); upright shows the
  // bitmap turned by 90 degrees anticlockwise.
  void Create(HWND parent, int id, int bitmapId, bool upright = false);
  // A tooltip, the pointer of the cursor resource pointerId over the picture,
  // and onClick for a click.
  void SetLink(const wchar_t* tooltip, int pointerId, std::function<void()> onClick);
  // Moves the picture to a layout box at dpi; the tooltip wraps to match.
  void Place(const layout::Box& box, int dpi);

  HWND hwnd() const { return hwnd_; }

  // WM_DRAWITEM.
  void Draw(const DRAWITEMSTRUCT& item) const;
  // WM_SETCURSOR over the picture: true when it set its own pointer.
  bool SetPointer(UINT hitTest) const;
  // STN_CLICKED: true when the picture has a click action (and ran it).
  bool Click() const;

 private:
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  Bitmap bitmap_;
  HCURSOR pointer_ = nullptr;
  std::function<void()> onClick_;
};

}  // namespace ui
