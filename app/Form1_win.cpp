// Form1, the main window (see Form1_win.h).
#include "app/Form1_win.h"

#include <windows.h>

#include <string>

#include "about/InfoFormFreeware_win.h"
#include "app/Commands.h"
#include "app/ControlIds.h"
#include "platform/MessageLoop_win.h"
#include "platform/Win32Platform_win.h"
#include "resources/Layout.h"
#include "resources/ResourceIds.h"
#include "scan/TargetCatalog.h"
#include "support/Help.h"

namespace app {

namespace {

// Posted once the window is on the screen, so it paints before the scan.
constexpr UINT kWmRunFirstScan = WM_APP + 1;

constexpr DWORD kForm1Style =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Btn captions by index; index 7 is one Wingdings character (a round arrow).
constexpr const wchar_t* kBtnCaptions[8] = {
    L"&Hilfe",
    L"&Ende",
    L"&Info",
    L"&Registierung säubern",
    L"&Suche nach CyDoor auf diesem PC starten",
    L"Verzeichnis mit &Werbe- bannern löschen",
    L"Suspekte &DLLs deaktivieren",
    L"\u00C3",
};

// The buttons in tab order.
constexpr int kBtnTabOrder[8] = {kBtnSearch,        kBtnDeactivate, kBtnRestore, kBtnCleanRegistry,
                                 kBtnDeleteBanners, kBtnInfo,       kBtnHelp,    kBtnEnd};

constexpr wchar_t kImage1Tooltip[] =
    L"Klicken Sie hier, um noch mehr interessante Movarin-Programme kennenzulernen ...";

HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

HWND CreateControl(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id,
                   DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0,
                         0, 0, parent, ControlId(id), GetModuleHandleW(nullptr), nullptr);
}

void RegisterForm1Class(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TILVARO), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_SHARED));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TILVARO), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kForm1Class;
  RegisterClassExW(&wc);
}

// An error that nothing handled: shown with its number, then the program ends.
void ShowUnhandledError(uint32_t code) {
  platform::Desk().ShowFailure(L"Laufzeitfehler '" + std::to_wstring(code) + L"':\r\n\r\n" +
                               platform::Sys().ErrorText(code));
}

}  // namespace

bool Form1::Start(HINSTANCE instance, int showCommand) {
  RegisterForm1Class(instance, &WindowProc);
  CreateWindowExW(0, kForm1Class, L"", kForm1Style, 0, 0, 0, 0, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  platform::HoldProgram();
  platform::RegisterDialogWindow(hwnd_);
  CreateControls();
  const int dpi = win::SystemDpi();
  win::SizeClientAndCenter(hwnd_, win::Scale(layout::kForm1ClientWidth, dpi),
                           win::Scale(layout::kForm1ClientHeight, dpi));
  Layout(win::WindowDpi(hwnd_));

  SetWindowTextW(hwnd_, L"Tilvaro");
  if (const uint32_t error = scan::InitTargets()) {
    ShowUnhandledError(error);
    DestroyWindow(hwnd_);
    return false;
  }
  ShowWindow(hwnd_, showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);
  UpdateWindow(hwnd_);
  SetFocus(btn_[kBtnSearch]);
  PostMessageW(hwnd_, kWmRunFirstScan, 0, 0);
  return true;
}

void Form1::CreateControls() {
  // Pictures first: the frames are created last and so lie beneath them.
  image3_ = win::CreatePicture(hwnd_, kIdImage3);
  image1_ = win::CreatePicture(hwnd_, kIdImage1);
  // Then the controls in tab order; every one is a child of the window
  // itself, so their notifications come here.
  for (int index : kBtnTabOrder) {
    const DWORD style = WS_TABSTOP | BS_PUSHBUTTON | (index == kBtnRestore ? 0 : BS_MULTILINE);
    btn_[index] = CreateControl(hwnd_, L"BUTTON", kBtnCaptions[index], style, kIdBtnBase + index);
  }
  report_ = CreateControl(hwnd_, L"EDIT", L"",
                          WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          kIdReport, WS_EX_CLIENTEDGE);
  // The report may be far longer than the 32K characters an edit takes by default.
  SendMessageW(report_, EM_SETLIMITTEXT, 0, 0);
  // Transparent frames: a themed frame leaves its inside to the window.
  frame1_[0] = CreateControl(hwnd_, L"BUTTON", L"Zustandsbericht", BS_GROUPBOX, kIdFrameReport,
                             WS_EX_TRANSPARENT);
  frame1_[1] = CreateControl(hwnd_, L"BUTTON", L"Steuerung", BS_GROUPBOX, kIdFrameCommands,
                             WS_EX_TRANSPARENT);

  lightning_.Reset(win::LoadBitmapResource(IDB_LIGHTNING));
  banner_.Reset(win::LoadBitmapResource(IDB_BANNER_WIDE));
  mousePointer_ = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_MOUSE_POINTER));
  tooltip_ = win::CreateTooltip(hwnd_, image1_, kImage1Tooltip, win::SystemDpi());
}

void Form1::Layout(int dpi) {
  textFont_.Reset(win::CreatePointFont(layout::kButtonFontCentipoints, dpi, FW_BOLD, ANSI_CHARSET,
                                       L"MS Sans Serif"));
  symbolFont_.Reset(win::CreatePointFont(layout::kSymbolFontCentipoints, dpi, FW_NORMAL,
                                         SYMBOL_CHARSET, L"Wingdings"));
  frameFont_.Reset(win::CreateDefaultGuiFont(dpi));
  for (int index = 0; index < 8; ++index) {
    win::SetFont(btn_[index], index == kBtnRestore ? symbolFont_.get() : textFont_.get());
    win::Place(btn_[index], layout::Inside(layout::kForm1FrameCommands, layout::kForm1Btn[index]),
               dpi);
  }
  win::SetFont(report_, textFont_.get());
  win::SetFont(frame1_[0], frameFont_.get());
  win::SetFont(frame1_[1], frameFont_.get());
  win::Place(image3_, layout::kForm1Image3, dpi);
  win::Place(frame1_[0], layout::kForm1FrameReport, dpi);
  win::Place(report_, layout::Inside(layout::kForm1FrameReport, layout::kForm1Report), dpi);
  win::Place(frame1_[1], layout::kForm1FrameCommands, dpi);
  win::Place(image1_, layout::Inside(layout::kForm1FrameCommands, layout::kForm1Image1), dpi);
  win::SetTooltipWidth(tooltip_, dpi);
}

void Form1::ShowFinding(scan::Finding finding, bool present) {
  SetButtonEnabled(ButtonFor(finding), present);
}

void Form1::SetButtonEnabled(int index, bool enabled) {
  if (index < 0 || index >= 8) return;
  const HWND button = btn_[index];
  if (!enabled && GetFocus() == button) {
    // A disabled button cannot keep the focus; pass it on in tab order.
    SetFocus(GetNextDlgTabItem(hwnd_, button, FALSE));
  }
  EnableWindow(button, enabled);
}

void Form1::SetReport(const std::wstring& text) { SetWindowTextW(report_, text.c_str()); }

void Form1::RunFirstScan() {
  busy_ = true;
  scan::RunScan(*this);
  busy_ = false;
  CloseWhenIdle();
}

void Form1::OnButtonClick(int index) {
  // The waits of a running command let clicks through; one command at a time.
  if (busy_) return;
  // A button that the last scan disabled has nothing to act on, also when a
  // click reaches it by a message rather than by the mouse.
  if (!IsWindowEnabled(GetDlgItem(hwnd_, kIdBtnBase + index))) return;
  busy_ = true;
  const CommandOutcome outcome = RunCommand(index, *this);
  busy_ = false;
  switch (outcome) {
    case CommandOutcome::kNone:
      break;
    case CommandOutcome::kCloseWindow:
      closeRequested_ = true;
      break;
    case CommandOutcome::kShowAbout:
      about::ShowAboutDialog();
      break;
    case CommandOutcome::kEndProgram:
      // A Cancel in a failure message: the program ends on the spot.
      ExitProcess(0);
  }
  CloseWhenIdle();
}

void Form1::OnImage1Click() {
  if (!busy_) support::OpenMakerSite();
}

void Form1::CloseWhenIdle() {
  if (closeRequested_ && !busy_ && hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK Form1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = win::OwnerOf<Form1>(hwnd, message, lParam);
  if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCCREATE) form->hwnd_ = hwnd;
  return form->Handle(message, wParam, lParam);
}

LRESULT Form1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) == BN_CLICKED && id >= kIdBtnBase && id < kIdBtnBase + 8) {
        OnButtonClick(id - kIdBtnBase);
      } else if (id == kIdImage1 && HIWORD(wParam) == STN_CLICKED) {
        OnImage1Click();
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.hwndItem == image1_) win::DrawStretched(item, banner_.get());
      if (item.hwndItem == image3_) win::DrawStretched(item, lightning_.get());
      return TRUE;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == image1_ && LOWORD(lParam) == HTCLIENT &&
          mousePointer_) {
        SetCursor(mousePointer_);
        return TRUE;
      }
      break;
    case WM_CTLCOLORSTATIC:
      // The locked report keeps the white of a text box.
      if (reinterpret_cast<HWND>(lParam) == report_) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_PRINTCLIENT: {
      // Themed buttons ask the window to paint what lies behind them.
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
    case WM_ACTIVATE:
      // Keep the keyboard focus on the same control across deactivation.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case kWmRunFirstScan:
      RunFirstScan();
      return 0;
    case WM_CLOSE:
      // The close box ends the program like the end button, without a question.
      closeRequested_ = true;
      CloseWhenIdle();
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
      hwnd_ = nullptr;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace app
