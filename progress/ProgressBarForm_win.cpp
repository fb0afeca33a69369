// ProgressBarForm: the small waiting window with its progress bar, and the
// one-shot timer MonoFlop whose wait keeps the program's windows alive.
#include "progress/ProgressBarForm_win.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "progress/BarSteps.h"
#include "resources/Layout.h"
#include "ui/Form_win.h"
#include "ui/MessageLoop_win.h"
#include "ui/Window_win.h"

namespace progress {

namespace {

constexpr UINT_PTR kMonoFlopId = 1;
// How long to sleep when the step's time is up but MonoFlop has not ticked
// yet; its WM_TIMER wakes the wait earlier.
constexpr DWORD kTickGraceMs = 50;

class ProgressBarForm final : public ui::Form, public ProgressWindow {
 public:
  ProgressBarForm();

  void SetValue(int percent) override;
  void Wait(int ms) override;

 private:
  // ui::Form
  void OnCreate() override;
  void Layout(int dpi) override;
  // The script decides when the window goes (Alt+F4 changes nothing).
  void OnClose() override {}
  void OnFinalMessage() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND pbar_ = nullptr;
  HWND label1_ = nullptr;
  ui::Font font_;
  // MonoFlop's enabled state: armed by Wait, cleared by its single tick.
  bool monoFlopEnabled_ = false;
};

ProgressBarForm::ProgressBarForm() {
  // A caption without a system menu: no icon, no close box, nothing to
  // cancel. Not owned and not topmost, so no other window is disabled.
  const ui::FormLook look = {.className = kProgressBarFormClass,
                             .caption = L" Tilvaro",
                             .style = WS_OVERLAPPED | WS_CAPTION,
                             .clientWidth = layout::kProgressClientWidth,
                             .clientHeight = layout::kProgressClientHeight};
  if (!Create(look)) return;
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  UpdateWindow(hwnd());
}

void ProgressBarForm::OnCreate() {
  pbar_ = ui::CreateChild(hwnd(), PROGRESS_CLASSW, nullptr, 0, kIdPBar);
  SendMessageW(pbar_, PBM_SETRANGE32, 0, 100);
  label1_ = ui::CreateChild(hwnd(), L"STATIC", L"Bitte warten ...", SS_CENTER, kIdLabel1);
}

void ProgressBarForm::Layout(int dpi) {
  font_.Reset(ui::CreateDefaultGuiFont(dpi));
  ui::SetFont(label1_, font_.get());
  ui::Place(pbar_, layout::kProgressPBar, dpi);
  ui::Place(label1_, layout::kProgressLabel1, dpi);
}

void ProgressBarForm::SetValue(int percent) {
  if (!pbar_) return;
  // Each value from above, so that a themed bar shows it at once.
  for (const BarMessage& message : BarMessagesFor(percent)) {
    if (message.kind == BarMessage::kSetRange) {
      SendMessageW(pbar_, PBM_SETRANGE32, 0, message.value);
    } else {
      SendMessageW(pbar_, PBM_SETPOS, static_cast<WPARAM>(message.value), 0);
    }
  }
}

void ProgressBarForm::Wait(int ms) {
  if (ms <= 0) return;
  const DWORD start = GetTickCount();
  monoFlopEnabled_ = hwnd() && SetTimer(hwnd(), kMonoFlopId, static_cast<UINT>(ms), nullptr);
  for (;;) {
    if (!ui::PumpPendingMessages()) break;  // WM_QUIT: the program is ending
    // Unsigned differences stay right when the tick count wraps.
    const DWORD elapsed = GetTickCount() - start;
    const bool due = elapsed >= static_cast<DWORD>(ms);
    if (due && !monoFlopEnabled_) break;
    const DWORD timeout = due ? kTickGraceMs : static_cast<DWORD>(ms) - elapsed;
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  if (monoFlopEnabled_ && hwnd()) KillTimer(hwnd(), kMonoFlopId);
  monoFlopEnabled_ = false;
}

LRESULT ProgressBarForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kMonoFlopId) {
    // MonoFlop's tick: one shot, then disabled.
    KillTimer(hwnd(), kMonoFlopId);
    monoFlopEnabled_ = false;
    return 0;
  }
  return Form::OnMessage(message, wParam, lParam);
}

void ProgressBarForm::OnFinalMessage() {
  // Destroyed from outside (end of session): the object lives on without it.
  pbar_ = label1_ = nullptr;
  monoFlopEnabled_ = false;
}

}  // namespace

std::unique_ptr<ProgressWindow> OpenProgressBarForm() {
  return std::make_unique<ProgressBarForm>();
}

}  // namespace progress
