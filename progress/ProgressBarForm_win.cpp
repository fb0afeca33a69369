// ProgressBarForm: the small waiting window with its progress bar, and the
// one-shot timer MonoFlop whose wait keeps the program's windows alive.
#include "progress/ProgressBarForm_win.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "app/ControlIds.h"
#include "platform/MessageLoop_win.h"
#include "platform/Window_win.h"
#include "resources/Layout.h"

namespace progress {

namespace {

constexpr UINT_PTR kMonoFlopId = 1;
// How long to sleep when the step's time is up but MonoFlop has not ticked
// yet; its WM_TIMER wakes the wait earlier.
constexpr DWORD kTickGraceMs = 50;

class ProgressBarForm final : public platform::ProgressWindow {
 public:
  ProgressBarForm();
  ~ProgressBarForm() override;
  ProgressBarForm(const ProgressBarForm&) = delete;
  ProgressBarForm& operator=(const ProgressBarForm&) = delete;

  void SetValue(int percent) override;
  void Wait(int ms) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Layout(int dpi);

  HWND hwnd_ = nullptr;
  HWND pbar_ = nullptr;
  HWND label1_ = nullptr;
  win::Font font_;
  // MonoFlop's enabled state: armed by Wait, cleared by its single tick.
  bool monoFlopEnabled_ = false;
};

void RegisterFormClass(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instance, app::kProgressBarFormClass, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = app::kProgressBarFormClass;
  RegisterClassExW(&wc);
}

ProgressBarForm::ProgressBarForm() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterFormClass(instance, &WindowProc);
  // A caption without a system menu: no icon, no close box, nothing to
  // cancel. Not owned and not topmost, so no other window is disabled.
  CreateWindowExW(0, app::kProgressBarFormClass, L" Tilvaro", WS_OVERLAPPED | WS_CAPTION, 0, 0, 0,
                  0, nullptr, nullptr, instance, this);
  if (!hwnd_) return;

  pbar_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(app::kIdPBar)), instance,
                          nullptr);
  SendMessageW(pbar_, PBM_SETRANGE32, 0, 100);
  label1_ = CreateWindowExW(
      0, L"STATIC", L"Bitte warten ...", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0, hwnd_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(app::kIdLabel1)), instance, nullptr);

  const int dpi = win::SystemDpi();
  win::SizeClientAndCenter(hwnd_, win::Scale(layout::kProgressClientWidth, dpi),
                           win::Scale(layout::kProgressClientHeight, dpi));
  Layout(win::WindowDpi(hwnd_));
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

ProgressBarForm::~ProgressBarForm() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void ProgressBarForm::Layout(int dpi) {
  font_.Reset(win::CreateDefaultGuiFont(dpi));
  win::SetFont(label1_, font_.get());
  win::Place(pbar_, layout::kProgressPBar, dpi);
  win::Place(label1_, layout::kProgressLabel1, dpi);
}

void ProgressBarForm::SetValue(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  if (pbar_) SendMessageW(pbar_, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void ProgressBarForm::Wait(int ms) {
  if (ms <= 0) return;
  const DWORD start = GetTickCount();
  monoFlopEnabled_ = hwnd_ && SetTimer(hwnd_, kMonoFlopId, static_cast<UINT>(ms), nullptr);
  for (;;) {
    if (!platform::PumpPendingMessages()) break;  // WM_QUIT: the program is ending
    // Unsigned differences stay right when the tick count wraps.
    const DWORD elapsed = GetTickCount() - start;
    const bool due = elapsed >= static_cast<DWORD>(ms);
    if (due && !monoFlopEnabled_) break;
    const DWORD timeout = due ? kTickGraceMs : static_cast<DWORD>(ms) - elapsed;
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  if (monoFlopEnabled_ && hwnd_) KillTimer(hwnd_, kMonoFlopId);
  monoFlopEnabled_ = false;
}

LRESULT CALLBACK ProgressBarForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  auto* form = win::OwnerOf<ProgressBarForm>(hwnd, message, lParam);
  if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCCREATE) form->hwnd_ = hwnd;
  return form->Handle(message, wParam, lParam);
}

LRESULT ProgressBarForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kMonoFlopId) {
        // MonoFlop's tick: one shot, then disabled.
        KillTimer(hwnd_, kMonoFlopId);
        monoFlopEnabled_ = false;
        return 0;
      }
      break;
    case WM_CLOSE:
      // The script decides when the window goes (Alt+F4 changes nothing).
      return 0;
    case win::kWmDpiChanged: {
      Layout(HIWORD(wParam));
      win::MoveToSuggestedRect(hwnd_, lParam);
      return 0;
    }
    case WM_NCDESTROY: {
      // Destroyed from outside (end of session): the object lives on without it.
      const HWND hwnd = hwnd_;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = pbar_ = label1_ = nullptr;
      monoFlopEnabled_ = false;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<platform::ProgressWindow> OpenProgressBarForm() {
  return std::make_unique<ProgressBarForm>();
}

}  // namespace progress
