// Small helpers for the program's windows: owners for GDI objects, twips to
// pixels at a DPI, fonts in points, centring, tooltips and stretched pictures.
#pragma once

#include <windows.h>

#include "platform/Owned.h"
#include "resources/Layout.h"

namespace ui {

// Hidden by _WIN32_WINNT 0x0501, sent by Windows 8.1 and later.
constexpr UINT kWmDpiChanged = 0x02E0;

// A font, bitmap or brush; DeleteObject when it goes.
template <typename T>
struct GdiTraits {
  using Type = T;
  static T None() { return nullptr; }
  static void Close(T object) { DeleteObject(object); }
};
using Font = platform::Owned<GdiTraits<HFONT>>;
using Bitmap = platform::Owned<GdiTraits<HBITMAP>>;

// A memory device context; DeleteDC when it goes.
struct MemoryDcTraits {
  using Type = HDC;
  static HDC None() { return nullptr; }
  static void Close(HDC dc) { DeleteDC(dc); }
};
using MemoryDc = platform::Owned<MemoryDcTraits>;

// The screen's device context; ReleaseDC when it goes.
struct ScreenDcTraits {
  using Type = HDC;
  static HDC None() { return nullptr; }
  static void Close(HDC dc) { ReleaseDC(nullptr, dc); }
};
using ScreenDc = platform::Owned<ScreenDcTraits>;

inline int Scale(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

// The object that owns a window: the lpCreateParams of its creation, kept
// from WM_NCCREATE on; null for the messages before that.
template <typename T>
T* OwnerOf(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Moves a window to the rectangle that WM_DPICHANGED suggests in lParam.
void MoveToSuggestedRect(HWND hwnd, LPARAM lParam);

// The DPI of the screen at start (the system DPI).
int SystemDpi();
// The DPI of the monitor that shows hwnd; the system DPI before Windows 10.
int WindowDpi(HWND hwnd);

// A font of centipoints / 100 points at dpi.
HFONT CreatePointFont(int centipoints, int dpi, int weight, BYTE charset, const wchar_t* face);
// The default GUI font, scaled from the system DPI to dpi.
HFONT CreateDefaultGuiFont(int dpi);

// Sizes a top-level window so that its client area is width x height pixels
// and places it in the middle of the screen.
void SizeClientAndCenter(HWND hwnd, int width, int height);
// Moves a child to a layout box at dpi.
void Place(HWND child, const layout::Box& box, int dpi);
void SetFont(HWND control, HFONT font);

// A visible child control of class cls with the given id.
HWND CreateChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id,
                 DWORD exStyle = 0);
// Draws a bitmap stretched over the whole control (WM_DRAWITEM).
void DrawStretched(const DRAWITEMSTRUCT& item, HBITMAP bitmap);
// A picture packed by scripts/pack-picture.py (an 8-bit RLE bitmap) as a
// bitmap of the screen's kind, as LoadImage makes one from a bitmap
// resource; null when the data is no packed picture.
HBITMAP UnpackBitmap(const void* packed, size_t size);
// The packed picture in the program's resource id (RCDATA).
HBITMAP LoadBitmapResource(int id);
// A new bitmap with the picture of bitmap turned by 90 degrees anticlockwise,
// as the screen keeps it; null when that fails.
HBITMAP TurnedLeft(HBITMAP bitmap);

// A tooltip for the whole of tool; the tooltip window belongs to parent.
HWND CreateTooltip(HWND parent, HWND tool, const wchar_t* text, int dpi);
void SetTooltipWidth(HWND tooltip, int dpi);
// A disabled window gets no mouse input, so its tooltip would not show: the
// tooltip also watches tool's parent over the place of tool. Again after
// every move of tool.
void SetTooltipArea(HWND tooltip, HWND tool, const wchar_t* text);

}  // namespace ui
