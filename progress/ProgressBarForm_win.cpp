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

// A step's end, by the performance counter (which Windows XP and later
// always have). The timer's tick only wakes the wait: under Wine it comes
// some milliseconds late, step after step, and the tick count moves in steps
// of 10 to 16 ms on Windows.
class StepClock {
 public:
  explicit StepClock(int ms) : ms_(ms) {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }

  // Whole milliseconds until the step's time is up, rounded up; 0 when it is.
  DWORD MsLeft() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double left = ms_ - static_cast<double>(now.QuadPart - start_.QuadPart) * 1000 /
                                  static_cast<double>(frequency_.QuadPart);
    return left > 0 ? static_cast<DWORD>(static_cast<int>(left)) + 1 : 0;
  }

 private:
  int ms_;
  LARGE_INTEGER frequency_ = {};
  LARGE_INTEGER start_ = {};
};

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
  const StepClock clock(ms);
  monoFlopEnabled_ = hwnd() && SetTimer(hwnd(), kMonoFlopId, static_cast<UINT>(ms), nullptr);
  // Each pass handles what is pending, then sleeps until a message comes
  // or the step's time is up.
  while (ui::PumpPendingMessages()) {  // false on WM_QUIT: the program is ending
    const DWORD left = clock.MsLeft();
    if (left == 0) break;
    MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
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
