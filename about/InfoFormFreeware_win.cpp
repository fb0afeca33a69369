// InfoFormFreeware, the about dialog (see InfoFormFreeware_win.h).
#include "about/InfoFormFreeware_win.h"

#include <windows.h>

#include <memory>
#include <string>

#include "about/AboutTexts.h"
#include "about/Version.h"
#include "app/ControlIds.h"
#include "platform/MessageLoop_win.h"
#include "platform/Window_win.h"
#include "resources/Layout.h"
#include "resources/ResourceIds.h"
#include "support/Help.h"

namespace about {

namespace {

constexpr DWORD kInfoStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kInfoExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

enum InfoButton { kBtnMail = 0, kBtnVersionSearch = 1, kBtnClose = 3 };

// Btn captions by index, and the buttons in tab order.
constexpr const wchar_t* kBtnCaptions[4] = {
    L"&E-Mail an Movarin schreiben",
    L"Auf Movarin nach neuer &Version dieser Software suchen",
    nullptr,
    L"&Fenster schliessen",
};
constexpr int kBtnTabOrder[3] = {kBtnVersionSearch, kBtnMail, kBtnClose};

constexpr wchar_t kImage1Tooltip[] =
    L"Klicken Sie hier, um noch mehr interessante Movarin-Programme kennenzulernen ...";

HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// A static shows only CR LF as a line break; the text breaks lines with a
// lone CR.
std::wstring WithWindowsLineBreaks(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) result += L'\n';
  }
  return result;
}

// The dialog stays out of the taskbar by belonging to this window, which is
// never shown; it is not the main window, so the dialog outlives that.
HWND HiddenOwner() {
  static const HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                            nullptr, GetModuleHandleW(nullptr), nullptr);
  return owner;
}

class InfoFormFreeware {
 public:
  InfoFormFreeware() = default;
  InfoFormFreeware(const InfoFormFreeware&) = delete;
  InfoFormFreeware& operator=(const InfoFormFreeware&) = delete;

  bool Load();
  void Show();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void Layout(int dpi);
  void PlaceOnScreen();
  void OnButtonClick(int index);

  HWND hwnd_ = nullptr;
  HWND btn_[4] = {};
  HWND label_ = nullptr;
  HWND line1_ = nullptr;
  HWND image1_ = nullptr;
  HWND tooltip_ = nullptr;
  HWND lastFocus_ = nullptr;
  win::Font buttonFont_;
  win::Font labelFont_;
  win::Bitmap banner_;
  HCURSOR mousePointer_ = nullptr;
};

// The one instance while the dialog is loaded.
std::unique_ptr<InfoFormFreeware>& Instance() {
  static std::unique_ptr<InfoFormFreeware> instance;
  return instance;
}

void RegisterInfoClass(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instance, app::kInfoFormClass, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(nullptr, IDI_INFORMATION);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = app::kInfoFormClass;
  RegisterClassExW(&wc);
}

bool InfoFormFreeware::Load() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterInfoClass(instance, &WindowProc);
  CreateWindowExW(kInfoExStyle, app::kInfoFormClass, L"", kInfoStyle, 0, 0, 0, 0, HiddenOwner(),
                  nullptr, instance, this);
  if (!hwnd_) return false;
  platform::HoldProgram();
  platform::RegisterDialogWindow(hwnd_);
  const HICON icon = LoadIconW(nullptr, IDI_INFORMATION);
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  CreateControls();
  const int dpi = win::SystemDpi();
  win::SizeClientAndCenter(hwnd_, win::Scale(layout::kInfoClientWidth, dpi),
                           win::Scale(layout::kInfoClientHeight, dpi));
  Layout(win::WindowDpi(hwnd_));

  PlaceOnScreen();
  SetWindowTextW(hwnd_, AboutDialogTitle().c_str());
  SetWindowTextW(label_, WithWindowsLineBreaks(AboutDialogText()).c_str());
  return true;
}

void InfoFormFreeware::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (int index : kBtnTabOrder) {
    btn_[index] =
        CreateWindowExW(0, L"BUTTON", kBtnCaptions[index],
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, 0, 0,
                        0, hwnd_, ControlId(app::kIdInfoBtnBase + index), instance, nullptr);
  }
  label_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                           0, 0, hwnd_, ControlId(app::kIdInfoLabel), instance, nullptr);
  line1_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 0, 0, 0, 0,
                           hwnd_, nullptr, instance, nullptr);
  image1_ = win::CreatePicture(hwnd_, app::kIdInfoImage1);
  banner_.Reset(win::LoadBitmapResource(IDB_BANNER_TALL));
  mousePointer_ = LoadCursorW(instance, MAKEINTRESOURCEW(IDC_MOUSE_POINTER));
  tooltip_ = win::CreateTooltip(hwnd_, image1_, kImage1Tooltip, win::SystemDpi());
}

void InfoFormFreeware::Layout(int dpi) {
  buttonFont_.Reset(win::CreatePointFont(layout::kButtonFontCentipoints, dpi, FW_NORMAL,
                                         ANSI_CHARSET, L"MS Sans Serif"));
  labelFont_.Reset(win::CreatePointFont(layout::kInfoLabelFontCentipoints, dpi, FW_NORMAL,
                                        DEFAULT_CHARSET, L"Arial"));
  for (int index : kBtnTabOrder) {
    win::SetFont(btn_[index], buttonFont_.get());
    win::Place(btn_[index], layout::kInfoBtn[index], dpi);
  }
  win::SetFont(label_, labelFont_.get());
  win::Place(label_, layout::kInfoLabel, dpi);
  win::Place(image1_, layout::kInfoImage1, dpi);
  // An etched line is two pixels high whatever the DPI.
  const layout::Box line = layout::kInfoLine1;
  SetWindowPos(line1_, nullptr, win::Scale(line.left, dpi), win::Scale(line.top, dpi),
               win::Scale(line.left + line.width, dpi) - win::Scale(line.left, dpi), 2,
               SWP_NOZORDER | SWP_NOACTIVATE);
  win::SetTooltipWidth(tooltip_, dpi);
}

void InfoFormFreeware::PlaceOnScreen() {
  // In twips, as the placement rule counts; a pixel is 1440 / dpi twips.
  const int dpi = win::SystemDpi();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT outer = {};
  GetWindowRect(hwnd_, &outer);
  int left = 0;
  int top = 0;
  if (!UseTopLeftCorner(screenWidth, screenHeight)) {
    const auto twips = [dpi](int pixels) { return MulDiv(pixels, 1440, dpi); };
    left = MulDiv(CenteredPosition(twips(screenWidth), twips(outer.right - outer.left)), dpi, 1440);
    top = MulDiv(CenteredPosition(twips(screenHeight), twips(outer.bottom - outer.top)), dpi, 1440);
  }
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InfoFormFreeware::Show() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
}

void InfoFormFreeware::OnButtonClick(int index) {
  switch (index) {
    case kBtnMail:
      support::ShellOpen(SupportMailLink(), 0);
      break;
    case kBtnVersionSearch:
      support::ShellOpen(VersionSearchAddress(), 0);
      break;
    case kBtnClose:
      DestroyWindow(hwnd_);
      break;
  }
}

LRESULT CALLBACK InfoFormFreeware::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  auto* form = win::OwnerOf<InfoFormFreeware>(hwnd, message, lParam);
  if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCCREATE) form->hwnd_ = hwnd;
  return form->Handle(message, wParam, lParam);
}

LRESULT InfoFormFreeware::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) == BN_CLICKED && id >= app::kIdInfoBtnBase &&
          id < app::kIdInfoBtnBase + 4) {
        OnButtonClick(id - app::kIdInfoBtnBase);
      } else if (id == app::kIdInfoImage1 && HIWORD(wParam) == STN_CLICKED) {
        support::OpenMakerSite();
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.hwndItem == image1_) win::DrawStretched(item, banner_.get());
      return TRUE;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == image1_ && LOWORD(lParam) == HTCLIENT &&
          mousePointer_) {
        SetCursor(mousePointer_);
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else {
        // At the first activation the version search takes the focus.
        SetFocus(lastFocus_ ? lastFocus_ : btn_[kBtnVersionSearch]);
        return 0;
      }
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return 0;
    case win::kWmDpiChanged: {
      Layout(HIWORD(wParam));
      win::MoveToSuggestedRect(hwnd_, lParam);
      return 0;
    }
    case WM_DESTROY:
      platform::UnregisterDialogWindow(hwnd_);
      platform::ReleaseProgram();
      return 0;
    case WM_NCDESTROY: {
      const HWND hwnd = hwnd_;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      // Unloaded: the next Info command loads a fresh dialog.
      Instance().reset();
      return result;
    }
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace

void ShowAboutDialog() {
  std::unique_ptr<InfoFormFreeware>& instance = Instance();
  if (!instance) {
    instance = std::make_unique<InfoFormFreeware>();
    if (!instance->Load()) {
      instance.reset();
      return;
    }
  }
  instance->Show();
}

}  // namespace about
