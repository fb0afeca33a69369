// Small helpers for the program's windows (see Window_win.h).
#include "ui/Window_win.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "win32/Nt_win.h"

namespace ui {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Windows 10 1607 and later; looked up so the program still loads on XP.
GetDpiForWindowFn DpiForWindowFunction() {
  // The static keeps the answer of the first lookup, null included, so older systems do not search
  // again with each call.
  static const GetDpiForWindowFn function = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return function;
}

// The program's pictures unpack to a few hundred KB at most; more is no
// picture of ours.
constexpr DWORD kLargestUnpackedPicture = 1 << 20;

}  // namespace

int SystemDpi() {
  const ScreenDc screen(GetDC(nullptr));
  const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND hwnd) {
  if (const GetDpiForWindowFn function = DpiForWindowFunction()) {
    const UINT dpi = function(hwnd);
    // Zero means that hwnd is no valid window; the system DPI then stands in.
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

// The negative height asks for the height of the characters, not of the line cell. 7200 is 72
// points to the inch times 100: 825 centipoints at 96 DPI give 825 * 96 / 7200 = 11 pixels. The
// caller owns the font.
HFONT CreatePointFont(int centipoints, int dpi, int weight, BYTE charset, const wchar_t* face) {
  return CreateFontW(-MulDiv(centipoints, dpi, 7200), 0, 0, 0, weight, FALSE, FALSE, FALSE, charset,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face);
}

HFONT CreateDefaultGuiFont(int dpi) {
  LOGFONTW font = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  // The stock font is made for the system DPI, so the ratio carries it over and keeps its sign:
  // -12 at 96 becomes -18 at 144. Width 0 lets Windows pick the width that suits the new height.
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

void SizeClientAndCenter(HWND hwnd, int width, int height) {
  RECT outer = {0, 0, width, height};
  // The rectangle grows outwards from the client area, so left and top may turn negative and only
  // the differences below are the outer size. FALSE counts no menu bar.
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  const int outerWidth = outer.right - outer.left;
  const int outerHeight = outer.bottom - outer.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
  SetWindowPos(hwnd, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Place(HWND child, const layout::Box& box, int dpi) {
  const int left = Scale(box.left, dpi);
  const int top = Scale(box.top, dpi);
  // Right and bottom edges are scaled too, so neighbours never overlap.
  const int width = Scale(box.left + box.width, dpi) - left;
  // At 96 DPI a box at 22 twips, 22 wide, runs from pixel 1 to pixel 3 and is 2 wide. Scaling the
  // 22 alone would give 1 and leave a gap before a neighbour that starts at 44.
  const int height = Scale(box.top + box.height, dpi) - top;
  SetWindowPos(child, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFont(HWND control, HFONT font) {
  // The control only borrows the font: the caller must keep it alive as long as the control uses
  // it. TRUE redraws at once.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

HWND CreateChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id,
                 DWORD exStyle) {
  // The child starts with no size and shows nothing until it is placed. For a child window the
  // menu argument carries the control's id.
  return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void DrawStretched(const DRAWITEMSTRUCT& item, HBITMAP bitmap) {
  const RECT& r = item.rcItem;
  BITMAP info = {};
  const MemoryDc memory(CreateCompatibleDC(item.hDC));
  const HDC source = memory.get();
  // Without a picture the control is still filled, since an owner-drawn static paints nothing by
  // itself.
  if (!source || !bitmap || !GetObjectW(bitmap, sizeof(info), &info)) {
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  const HGDIOBJ old = SelectObject(source, bitmap);
  // HALFTONE averages the pixels, so a shrunk picture stays smooth.
  SetStretchBltMode(item.hDC, HALFTONE);
  // HALFTONE needs the brush origin set again after the mode is chosen, or its brushes may be
  // misaligned.
  SetBrushOrgEx(item.hDC, 0, 0, nullptr);
  StretchBlt(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0,
             info.bmWidth, info.bmHeight, SRCCOPY);
  // The bitmap has to leave the memory context before that goes, so that it can be selected or
  // deleted elsewhere.
  SelectObject(source, old);
}

HBITMAP UnpackBitmap(const void* packed, size_t size) {
  // The unpacked size, then the LZNT1 stream (scripts/pack-picture.py).
  DWORD unpackedSize = 0;
  if (!packed || size <= sizeof(unpackedSize)) return nullptr;
  memcpy(&unpackedSize, packed, sizeof(unpackedSize));
  // The lower bound makes the header fields readable below; the upper one limits the allocation
  // before a damaged size can ask for gigabytes.
  if (unpackedSize < sizeof(BITMAPINFOHEADER) || unpackedSize > kLargestUnpackedPicture) {
    return nullptr;
  }
  std::vector<DWORD> dib((unpackedSize + 3) / 4);  // DWORDs: the header's fields stay aligned
  ULONG unpacked = 0;
  auto* stream = static_cast<UCHAR*>(const_cast<void*>(packed)) + sizeof(unpackedSize);
  // A stream that ends early also fails, as the rest of the buffer would be zeros and not picture
  // data.
  if (RtlDecompressBuffer(COMPRESSION_FORMAT_LZNT1, reinterpret_cast<UCHAR*>(dib.data()),
                          unpackedSize, stream, static_cast<ULONG>(size - sizeof(unpackedSize)),
                          &unpacked) != platform::kStatusSuccess ||
      unpacked != unpackedSize) {
    return nullptr;
  }
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // 8-bit RLE rows, as the packer takes them: their length is biSizeImage,
  // which must lie within what was unpacked, after the colour table.
  const DWORD colours = header.biClrUsed ? header.biClrUsed : 256;
  // The limit on colours also keeps the size of the table below from overflowing.
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biBitCount != 8 ||
      header.biCompression != BI_RLE8 || colours > 256) {
    return nullptr;
  }
  const DWORD rowsAt = header.biSize + colours * sizeof(RGBQUAD);
  // With 256 colours the rows start at 40 + 256 * 4 = 1064. The first test keeps the subtraction
  // from wrapping, while adding biSizeImage to rowsAt could overflow.
  if (rowsAt > unpackedSize || header.biSizeImage > unpackedSize - rowsAt) return nullptr;
  const auto* bits = reinterpret_cast<const BYTE*>(dib.data()) + rowsAt;
  // As LoadImage makes it from a bitmap resource: a bitmap of the screen's
  // kind, which takes RLE rows as they are.
  const ScreenDc screen(GetDC(nullptr));
  if (!screen) return nullptr;
  return CreateDIBitmap(screen.get(), &header, CBM_INIT, bits, info, DIB_RGB_COLORS);
}

HBITMAP LoadBitmapResource(int id) {
  const HMODULE program = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(id), RT_RCDATA);
  const HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
  // Resource memory stays with the module, so nothing is freed here. The caller owns the bitmap.
  return loaded ? UnpackBitmap(LockResource(loaded), SizeofResource(program, found)) : nullptr;
}

HBITMAP TurnedLeft(HBITMAP bitmap) {
  BITMAP info = {};
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return nullptr;
  const int width = info.bmWidth;
  const int height = info.bmHeight;
  // Both as 32-bit rows from the top, so that a pixel is one element.
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = width;
  // A negative height means that the first row is the top one.
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> wide(static_cast<size_t>(width) * height);
  std::vector<DWORD> tall(wide.size());
  const ScreenDc screen(GetDC(nullptr));
  // GetDIBits returns the number of rows it copied, so a partial copy counts as a failure. The
  // bitmap must not be selected into a device context meanwhile.
  if (!screen ||
      GetDIBits(screen.get(), bitmap, 0, height, wide.data(), &format, DIB_RGB_COLORS) != height) {
    return nullptr;
  }
  // Anticlockwise: the right edge becomes the top.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A row of tall has height elements. In a picture 3 wide and 2 high, the top right pixel (2,
      // 0) goes to element 0 and the bottom left one (0, 1) to 2 * 2 + 1 = 5, the last.
      tall[static_cast<size_t>(width - 1 - x) * height + y] =
          wide[static_cast<size_t>(y) * width + x];
    }
  }
  Bitmap turned(CreateCompatibleBitmap(screen.get(), height, width));
  // The same format now describes tall, with the sides swapped.
  format.bmiHeader.biWidth = height;
  format.bmiHeader.biHeight = -width;
  if (!turned || SetDIBits(screen.get(), turned.get(), 0, width, tall.data(), &format,
                           DIB_RGB_COLORS) != width) {
    return nullptr;
  }
  // Until here turned would delete the bitmap on a failure; Release hands it to the caller.
  return turned.Release();
}

HWND CreateTooltip(HWND parent, HWND tool, const wchar_t* text, int dpi) {
  const HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                       WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
  if (!tooltip) return nullptr;
  TOOLINFOW info = {};
  // The oldest layout, which every version of the common controls takes.
  info.cbSize = TTTOOLINFOW_V1_SIZE;
  // The id is the window handle of tool, and the tooltip subclasses that window to see the mouse
  // itself, so no message loop has to relay messages.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = parent;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = const_cast<wchar_t*>(text);
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SetTooltipWidth(tooltip, dpi);
  return tooltip;
}

void SetTooltipArea(HWND tooltip, HWND tool, const wchar_t* text) {
  if (!tooltip) return;
  TOOLINFOW info = {};
  info.cbSize = TTTOOLINFOW_V1_SIZE;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = GetParent(tool);
  // The control's id, not its handle, names this second tool, so it stands beside the one from
  // CreateTooltip.
  info.uId = static_cast<UINT_PTR>(GetDlgCtrlID(tool));
  info.lpszText = const_cast<wchar_t*>(text);
  GetWindowRect(tool, &info.rect);
  // From screen to parent coordinates, both corners in one call.
  MapWindowPoints(nullptr, info.hwnd, reinterpret_cast<POINT*>(&info.rect), 2);
  // Removing the tool first lets a repeated call replace the old area; on the first call there is
  // nothing to remove.
  SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// The limit is 320 pixels at 96 DPI and 480 at 144, so it has to be set again when the DPI
// changes.
void SetTooltipWidth(HWND tooltip, int dpi) {
  // A width makes the long text wrap instead of running across the screen.
  if (tooltip) SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, MulDiv(320, dpi, 96));
}

void MoveToSuggestedRect(HWND hwnd, LPARAM lParam) {
  // The rectangle is the whole window in screen coordinates, frame included, so it needs no
  // adjusting. It belongs to the system and is read only while the message is handled.
  const auto* suggested = reinterpret_cast<const RECT*>(lParam);
  SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
