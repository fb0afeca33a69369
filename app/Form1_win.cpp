// Form1, the main window (see Form1_win.h).
#include "app/Form1_win.h"

#include <windows.h>

#include <string>

#include "about/InfoFormFreeware_win.h"
#include "app/Commands.h"
#include "platform/Platform.h"
#include "resources/Layout.h"
#include "resources/ResourceIds.h"
#include "scan/TargetCatalog.h"
#include "support/Help.h"
#include "support/Text.h"

namespace app {

using namespace std::string_view_literals;

namespace {

// Posted once the window is on the screen, so it paints before the scan.
constexpr UINT kWmRunFirstScan = WM_APP + 1;

constexpr DWORD kForm1Style =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The buttons in tab order.
constexpr int kBtnTabOrder[8] = {kBtnSearch,        kBtnDeactivate, kBtnRestore, kBtnCleanRegistry,
                                 kBtnDeleteBanners, kBtnInfo,       kBtnHelp,    kBtnEnd};

HICON ProgramIcon(HINSTANCE instance, int sizeX, int sizeY) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TILVARO), IMAGE_ICON,
                                       GetSystemMetrics(sizeX), GetSystemMetrics(sizeY),
                                       LR_SHARED));
}

// An error that nothing handled: shown with its number, then the program ends.
void ShowUnhandledError(uint32_t code) {
  platform::Desk().ShowFailure(support::Concat({L"Laufzeitfehler '"sv, support::Decimal(code),
                                                L"':\r\n\r\n"sv, platform::Sys().ErrorText(code)}));
}

}  // namespace

bool Form1::Start(HINSTANCE instance, int showCommand) {
  const ui::FormLook look = {.className = kForm1Class,
                             .style = kForm1Style,
                             .icon = ProgramIcon(instance, SM_CXICON, SM_CYICON),
                             .smallIcon = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON),
                             .clientWidth = layout::kForm1ClientWidth,
                             .clientHeight = layout::kForm1ClientHeight,
                             .holdsProgram = true,
                             .annotations = kForm1Annotations};
  if (!Create(look)) return false;

  SetWindowTextW(hwnd(), L"Tilvaro");
  if (const uint32_t error = scan::InitTargets()) {
    ShowUnhandledError(error);
    DestroyWindow(hwnd());
    return false;
  }
  ShowWindow(hwnd(), showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);
  UpdateWindow(hwnd());
  SetFocus(btn_[kBtnSearch]);
  PostMessageW(hwnd(), kWmRunFirstScan, 0, 0);
  return true;
}

void Form1::OnCreate() {
  // Pictures first: the frames are created last and so lie beneath them.
  CreatePicture(image3_, kIdImage3, IDB_LIGHTNING);
  CreatePicture(image1_, kIdImage1, IDB_BANNER_WIDE);
  // Then the controls in tab order; every one is a child of the window
  // itself, so their notifications come here.
  for (int index : kBtnTabOrder) {
    // A button that acts on a finding waits for the first scan to enable it.
    const DWORD style = WS_TABSTOP | BS_PUSHBUTTON | (index == kBtnRestore ? 0 : BS_MULTILINE) |
                        (EnabledByScan(index) ? WS_DISABLED : 0);
    btn_[index] = ui::CreateChild(hwnd(), L"BUTTON", kBtnCaptions[index], WS_CLIPSIBLINGS | style,
                                  kIdBtnBase + index);
  }
  report_ = ui::CreateChild(
      hwnd(), L"EDIT", L"",
      WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
      kIdReport, WS_EX_CLIENTEDGE);
  // The report may be far longer than the 32K characters an edit takes by default.
  SendMessageW(report_, EM_SETLIMITTEXT, 0, 0);
  // Transparent frames: a themed frame leaves its inside to the window.
  frame1_[0] = ui::CreateChild(hwnd(), L"BUTTON", L"Zustandsbericht", WS_CLIPSIBLINGS | BS_GROUPBOX,
                               kIdFrameReport, WS_EX_TRANSPARENT);
  frame1_[1] = ui::CreateChild(hwnd(), L"BUTTON", L"Steuerung", WS_CLIPSIBLINGS | BS_GROUPBOX,
                               kIdFrameCommands, WS_EX_TRANSPARENT);
  image1_.SetLink(kImage1Tooltip, IDC_MOUSE_POINTER, [this] { OnImage1Click(); });
}

void Form1::Layout(int dpi) {
  textFont_.Reset(ui::CreatePointFont(layout::kButtonFontCentipoints, dpi, FW_BOLD, ANSI_CHARSET,
                                      L"MS Sans Serif"));
  symbolFont_.Reset(ui::CreatePointFont(layout::kSymbolFontCentipoints, dpi, FW_NORMAL,
                                        SYMBOL_CHARSET, L"Wingdings"));
  frameFont_.Reset(ui::CreateDefaultGuiFont(dpi));
  for (int index = 0; index < 8; ++index) {
    ui::SetFont(btn_[index], index == kBtnRestore ? symbolFont_.get() : textFont_.get());
    ui::Place(btn_[index], layout::Inside(layout::kForm1FrameCommands, layout::kForm1Btn[index]),
              dpi);
  }
  ui::SetFont(report_, textFont_.get());
  ui::SetFont(frame1_[0], frameFont_.get());
  ui::SetFont(frame1_[1], frameFont_.get());
  image3_.Place(layout::kForm1Image3, dpi);
  ui::Place(frame1_[0], layout::kForm1FrameReport, dpi);
  ui::Place(report_, layout::Inside(layout::kForm1FrameReport, layout::kForm1Report), dpi);
  ui::Place(frame1_[1], layout::kForm1FrameCommands, dpi);
  image1_.Place(layout::Inside(layout::kForm1FrameCommands, layout::kForm1Image1), dpi);
  PlaceRestoreTooltip(dpi);
}

void Form1::PlaceRestoreTooltip(int dpi) {
  ui::SetTooltipWidth(restoreTooltip_, dpi);
  ui::SetTooltipArea(restoreTooltip_, btn_[kBtnRestore], kRestoreWords);
}

void Form1::ShowFinding(scan::Finding finding, bool present) {
  SetButtonEnabled(ButtonFor(finding), present);
}

void Form1::SetButtonEnabled(int index, bool enabled) {
  if (index < 0 || index >= 8) return;
  const HWND button = btn_[index];
  if (!enabled && GetFocus() == button) {
    // A disabled button cannot keep the focus; pass it on in tab order.
    SetFocus(GetNextDlgTabItem(hwnd(), button, FALSE));
  }
  EnableWindow(button, enabled);
}

void Form1::SetReport(const std::wstring& text) { SetWindowTextW(report_, text.c_str()); }

void Form1::RunFirstScan() {
  guard_.Begin();
  scan::RunScan(*this);
  guard_.Finish();
  CloseWhenIdle();
  if (!hwnd()) return;
  // The symbol of Btn index 7 says in words what it does, also while the
  // button is disabled. Made after the first report, which it would delay.
  restoreTooltip_ = ui::CreateTooltip(hwnd(), btn_[kBtnRestore], kRestoreWords, ui::SystemDpi());
  PlaceRestoreTooltip(ui::WindowDpi(hwnd()));
}

void Form1::OnButtonClick(int index) {
  // A button that the last scan disabled has nothing to act on, also when a
  // click reaches it by a message rather than by the mouse.
  if (!IsWindowEnabled(GetDlgItem(hwnd(), kIdBtnBase + index))) return;
  // The waits of a running command let clicks through; one command at a time.
  switch (guard_.OnClick(index)) {
    case CommandGuard::Click::kRun:
      break;
    case CommandGuard::Click::kDrop:
      return;
    case CommandGuard::Click::kEndWhenIdle:
      guard_.RequestEnd();
      CloseWhenIdle();
      return;
  }
  guard_.Begin();
  const CommandOutcome outcome = RunCommand(index, *this);
  guard_.Finish();
  switch (outcome) {
    case CommandOutcome::kNone:
      break;
    case CommandOutcome::kCloseWindow:
      guard_.RequestEnd();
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
  if (!guard_.Busy()) support::OpenMakerSite();
}

void Form1::CloseWhenIdle() {
  if (guard_.EndNow() && hwnd()) DestroyWindow(hwnd());
}

void Form1::OnCommand(int id, int code) {
  if (code == BN_CLICKED && id >= kIdBtnBase && id < kIdBtnBase + 8) OnButtonClick(id - kIdBtnBase);
}

void Form1::OnClose() {
  // The close box ends the program like the end button, without a question.
  guard_.RequestEnd();
  CloseWhenIdle();
}

LRESULT Form1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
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
      GetClientRect(hwnd(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
    case kWmRunFirstScan:
      RunFirstScan();
      return 0;
  }
  return Form::OnMessage(message, wParam, lParam);
}

}  // namespace app
