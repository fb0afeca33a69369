// A picture control (see Picture_win.h).
#include "ui/Picture_win.h"

#include <utility>

namespace ui {

// The argument is evaluated before Reset runs, so TurnedLeft still reads the upright bitmap that
// Reset then frees. A failed load leaves null, and Draw paints a plain face.
void Picture::Create(HWND parent, int id, int bitmapId, bool upright) {
  hwnd_ = CreateChild(parent, L"STATIC", L"", WS_CLIPSIBLINGS | SS_OWNERDRAW | SS_NOTIFY, id);
  bitmap_.Reset(LoadBitmapResource(bitmapId));
  if (upright) bitmap_.Reset(TurnedLeft(bitmap_.get()));
}

// Needs Create first, because the tooltip is tied to hwnd_ and its parent.
void Picture::SetLink(const wchar_t* tooltip, int pointerId, std::function<void()> onClick) {
  pointer_ = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(pointerId));
  tooltip_ = CreateTooltip(GetParent(hwnd_), hwnd_, tooltip, SystemDpi());
  onClick_ = std::move(onClick);
}

void Picture::Place(const layout::Box& box, int dpi) {
  ui::Place(hwnd_, box, dpi);
  SetTooltipWidth(tooltip_, dpi);
}

void Picture::Draw(const DRAWITEMSTRUCT& item) const { DrawStretched(item, bitmap_.get()); }

bool Picture::SetPointer(UINT hitTest) const {
  // False leaves the choice of pointer to the form, also for a picture without a link.
  if (hitTest != HTCLIENT || !pointer_) return false;
  SetCursor(pointer_);
  return true;
}

bool Picture::Click() const {
  if (!onClick_) return false;
  onClick_();
  return true;
}

}  // namespace ui
