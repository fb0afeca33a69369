// InfoFormFreeware, the about dialog (see InfoFormFreeware_win.h).
#include "about/InfoFormFreeware_win.h"

#include <windows.h>

#include <memory>
#include <string>

#include "about/AboutTexts.h"
#include "about/Version.h"
#include "resources/Layout.h"
#include "resources/ResourceIds.h"
#include "support/Help.h"
#include "support/Text.h"
#include "ui/Annotation.h"
#include "ui/Form_win.h"
#include "ui/Picture_win.h"
#include "ui/Window_win.h"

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

constexpr const wchar_t* kImage1Tooltip = support::kMakerSiteTooltip;

// The banner opens the maker's web site: a screen reader reads it as a link
// with the words of its tooltip. The buttons and the text are read by their
// window texts.
constexpr ui::ControlAnnotation kInfoAnnotations[] = {
    {.id = kIdInfoImage1, .name = kImage1Tooltip, .link = true},
};

// The dialog stays out of the taskbar by belonging to this window, which is
// never shown; it is not the main window, so the dialog outlives that.
HWND HiddenOwner() {
  static const HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                            nullptr, GetModuleHandleW(nullptr), nullptr);
  return owner;
}

class InfoFormFreeware final : public ui::Form {
 public:
  InfoFormFreeware() = default;

  bool Load();
  void Show();

 private:
  // ui::Form
  void OnCreate() override;
  void Layout(int dpi) override;
  void OnCommand(int id, int code) override;
  HWND InitialFocus() override { return btn_[kBtnVersionSearch]; }
  void OnFinalMessage() override;

  void PlaceOnScreen();
  void OnButtonClick(int index);

  HWND btn_[4] = {};
  HWND label_ = nullptr;
  HWND line1_ = nullptr;
  ui::Picture image1_;
  ui::Font buttonFont_;
  ui::Font labelFont_;
};

// The one instance while the dialog is loaded.
std::unique_ptr<InfoFormFreeware>& Instance() {
  static std::unique_ptr<InfoFormFreeware> instance;
  return instance;
}

bool InfoFormFreeware::Load() {
  const ui::FormLook look = {.className = kInfoFormClass,
                             .style = kInfoStyle,
                             .exStyle = kInfoExStyle,
                             .owner = HiddenOwner(),
                             .icon = LoadIconW(nullptr, IDI_INFORMATION),
                             .clientWidth = layout::kInfoClientWidth,
                             .clientHeight = layout::kInfoClientHeight,
                             .holdsProgram = true,
                             .annotations = kInfoAnnotations};
  if (!Create(look)) return false;
  PlaceOnScreen();
  SetWindowTextW(hwnd(), AboutDialogTitle().c_str());
  // A static shows only CR LF as a line break; the text breaks lines with a
  // lone CR.
  SetWindowTextW(label_, support::WithCrLf(AboutDialogText()).c_str());
  return true;
}

void InfoFormFreeware::OnCreate() {
  const HICON icon = LoadIconW(nullptr, IDI_INFORMATION);
  SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  for (int index : kBtnTabOrder) {
    btn_[index] =
        ui::CreateChild(hwnd(), L"BUTTON", kBtnCaptions[index],
                        WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, kIdInfoBtnBase + index);
  }
  label_ = ui::CreateChild(hwnd(), L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kIdInfoLabel);
  line1_ = ui::CreateChild(hwnd(), L"STATIC", L"", SS_ETCHEDHORZ, 0);
  // The maker's banner, upright.
  CreatePicture(image1_, kIdInfoImage1, IDB_BANNER_WIDE, true);
  image1_.SetLink(kImage1Tooltip, IDC_MOUSE_POINTER, [] { support::OpenMakerSite(); });
}

void InfoFormFreeware::Layout(int dpi) {
  buttonFont_.Reset(ui::CreatePointFont(layout::kButtonFontCentipoints, dpi, FW_NORMAL,
                                        ANSI_CHARSET, L"MS Sans Serif"));
  labelFont_.Reset(ui::CreatePointFont(layout::kInfoLabelFontCentipoints, dpi, FW_NORMAL,
                                       DEFAULT_CHARSET, L"Arial"));
  for (int index : kBtnTabOrder) {
    ui::SetFont(btn_[index], buttonFont_.get());
    ui::Place(btn_[index], layout::kInfoBtn[index], dpi);
  }
  ui::SetFont(label_, labelFont_.get());
  ui::Place(label_, layout::kInfoLabel, dpi);
  image1_.Place(layout::kInfoImage1, dpi);
  // An etched line is two pixels high whatever the DPI.
  const layout::Box line = layout::kInfoLine1;
  SetWindowPos(line1_, nullptr, ui::Scale(line.left, dpi), ui::Scale(line.top, dpi),
               ui::Scale(line.left + line.width, dpi) - ui::Scale(line.left, dpi), 2,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void InfoFormFreeware::PlaceOnScreen() {
  // In twips, as the placement rule counts; a pixel is 1440 / dpi twips.
  const int dpi = ui::SystemDpi();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT outer = {};
  GetWindowRect(hwnd(), &outer);
  int left = 0;
  int top = 0;
  if (!UseTopLeftCorner(screenWidth, screenHeight)) {
    const auto twips = [dpi](int pixels) { return MulDiv(pixels, 1440, dpi); };
    left = MulDiv(CenteredPosition(twips(screenWidth), twips(outer.right - outer.left)), dpi, 1440);
    top = MulDiv(CenteredPosition(twips(screenHeight), twips(outer.bottom - outer.top)), dpi, 1440);
  }
  SetWindowPos(hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InfoFormFreeware::Show() {
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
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
      DestroyWindow(hwnd());
      break;
  }
}

void InfoFormFreeware::OnCommand(int id, int code) {
  if (code == BN_CLICKED && id >= kIdInfoBtnBase && id < kIdInfoBtnBase + 4) {
    OnButtonClick(id - kIdInfoBtnBase);
  }
}

void InfoFormFreeware::OnFinalMessage() {
  // Unloaded: the next Info command loads a fresh dialog.
  Instance().reset();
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
