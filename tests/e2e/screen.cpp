// The screen as a person sets it, for the screenshots: the mouse pointer
// resting on a control (so that its tooltip shows), and a high-contrast
// colour scheme (Wine has no switch of its own). Separate from tdriver,
// which drives the program's windows.
//   tscreen hover <window class> <control id>
//   tscreen high-contrast
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Hover(const wchar_t* windowClass, int id) {
  const HWND window = FindWindowW(windowClass, nullptr);
  const HWND control = window ? GetDlgItem(window, id) : nullptr;
  RECT place;
  if (!control || !GetWindowRect(control, &place)) {
    std::fwprintf(stderr, L"tscreen: no control %d in %ls\n", id, windowClass);
    return 1;
  }
  // First beside it, then onto it: the move is what a tooltip watches.
  SetCursorPos(place.left - 20, place.top - 20);
  Sleep(200);
  SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  return 0;
}

// Windows' "High Contrast Black": white text on black, a cyan selection,
// green for what is disabled. Each colour with its name in the registry.
struct SchemeColour {
  int element;
  const wchar_t* name;
  COLORREF colour;
};
constexpr SchemeColour kHighContrastBlack[] = {
    {COLOR_SCROLLBAR, L"Scrollbar", RGB(0, 0, 0)},
    {COLOR_BACKGROUND, L"Background", RGB(0, 0, 0)},
    {COLOR_ACTIVECAPTION, L"ActiveTitle", RGB(128, 0, 128)},
    {COLOR_INACTIVECAPTION, L"InactiveTitle", RGB(0, 128, 0)},
    {COLOR_MENU, L"Menu", RGB(0, 0, 0)},
    {COLOR_WINDOW, L"Window", RGB(0, 0, 0)},
    {COLOR_WINDOWFRAME, L"WindowFrame", RGB(255, 255, 255)},
    {COLOR_MENUTEXT, L"MenuText", RGB(255, 255, 255)},
    {COLOR_WINDOWTEXT, L"WindowText", RGB(255, 255, 255)},
    {COLOR_CAPTIONTEXT, L"TitleText", RGB(255, 255, 255)},
    {COLOR_ACTIVEBORDER, L"ActiveBorder", RGB(128, 128, 128)},
    {COLOR_INACTIVEBORDER, L"InactiveBorder", RGB(192, 192, 192)},
    {COLOR_APPWORKSPACE, L"AppWorkSpace", RGB(0, 0, 0)},
    {COLOR_HIGHLIGHT, L"Hilight", RGB(26, 235, 255)},
    {COLOR_HIGHLIGHTTEXT, L"HilightText", RGB(0, 0, 0)},
    {COLOR_BTNFACE, L"ButtonFace", RGB(0, 0, 0)},
    {COLOR_BTNSHADOW, L"ButtonShadow", RGB(128, 128, 128)},
    {COLOR_GRAYTEXT, L"GrayText", RGB(63, 242, 63)},
    {COLOR_BTNTEXT, L"ButtonText", RGB(255, 255, 255)},
    {COLOR_INACTIVECAPTIONTEXT, L"InactiveTitleText", RGB(255, 255, 255)},
    {COLOR_BTNHIGHLIGHT, L"ButtonHilight", RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, L"ButtonDkShadow", RGB(255, 255, 255)},
    {COLOR_3DLIGHT, L"ButtonLight", RGB(192, 192, 192)},
    {COLOR_INFOTEXT, L"InfoText", RGB(255, 255, 255)},
    {COLOR_INFOBK, L"InfoWindow", RGB(0, 0, 0)},
    {COLOR_HOTLIGHT, L"HotTrackingColor", RGB(255, 255, 0)},
    {COLOR_GRADIENTACTIVECAPTION, L"GradientActiveTitle", RGB(128, 0, 128)},
    {COLOR_GRADIENTINACTIVECAPTION, L"GradientInactiveTitle", RGB(0, 128, 0)},
    {COLOR_MENUHILIGHT, L"MenuHilight", RGB(128, 0, 128)},
    {COLOR_MENUBAR, L"MenuBar", RGB(0, 0, 0)},
};

// Switches the scheme on for the running programs (Windows) and keeps it in
// the user's settings, which Wine reads when a program starts: under Wine a
// program started afterwards shows it.
int HighContrast() {
  constexpr int kCount = sizeof(kHighContrastBlack) / sizeof(kHighContrastBlack[0]);
  int elements[kCount];
  COLORREF colours[kCount];
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Colors", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    std::fwprintf(stderr, L"tscreen: cannot open the user's colours\n");
    return 1;
  }
  for (int i = 0; i < kCount; ++i) {
    const SchemeColour& entry = kHighContrastBlack[i];
    elements[i] = entry.element;
    colours[i] = entry.colour;
    const std::wstring text = std::to_wstring(GetRValue(entry.colour)) + L" " +
                              std::to_wstring(GetGValue(entry.colour)) + L" " +
                              std::to_wstring(GetBValue(entry.colour));
    RegSetValueExW(key, entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  // Windows draws a high-contrast scheme without visual styles; Wine keeps
  // its theme unless told.
  if (RegCreateKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    const wchar_t off[] = L"0";
    RegSetValueExW(key, L"ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(off), sizeof(off));
    RegCloseKey(key);
  }
  HIGHCONTRASTW contrast = {};
  contrast.cbSize = sizeof(contrast);
  contrast.dwFlags = HCF_HIGHCONTRASTON;
  SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(contrast), &contrast, SPIF_SENDCHANGE);
  // Sends WM_SYSCOLORCHANGE to every top-level window.
  SetSysColors(kCount, elements, colours);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring verb = argc > 1 ? argv[1] : L"";
  if (verb == L"hover" && argc == 4) return Hover(argv[2], _wtoi(argv[3]));
  if (verb == L"high-contrast" && argc == 2) return HighContrast();
  std::fwprintf(stderr, L"usage: tscreen hover <window class> <control id> | high-contrast\n");
  return 2;
}
