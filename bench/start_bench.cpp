// Start-up benchmark: Tilvaro's start to its filled main window against the
// smallest window program, measured inside Wine, side by side. Each run
// starts minimal_window.exe and waits until it has ended (it ends after its
// first paint), then starts Tilvaro.exe and waits until its main window shows
// a report and no waiting window is open; the first scan's scripted waits
// are taken off Tilvaro's time. Prints each run and the median ratio.
//   start_bench <minimal_window.exe> <Tilvaro.exe> [runs] [scripted seconds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/Seconds.h"

namespace {

PROCESS_INFORMATION Start(const std::wstring& program) {
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fwprintf(stderr, L"start_bench: cannot start %ls (%lu)\n", program.c_str(),
                  GetLastError());
    std::exit(1);
  }
  CloseHandle(process.hThread);
  return process;
}

// A visible top-level window of the class that belongs to the process.
HWND ShownWindow(const wchar_t* cls, DWORD processId) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, cls, nullptr))) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

BOOL CALLBACK FindReport(HWND child, LPARAM found) {
  if (GetDlgCtrlID(child) != 200) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

// The main window of the process once its report holds text and no waiting
// window of the process shows; null until then.
HWND FilledForm(DWORD processId) {
  const HWND form = ShownWindow(L"TilvaroForm1", processId);
  if (!form || ShownWindow(L"TilvaroProgressBarForm", processId)) return nullptr;
  // The report, 200, lies in a frame.
  HWND report = nullptr;
  EnumChildWindows(form, FindReport, reinterpret_cast<LPARAM>(&report));
  // Asked by message: GetWindowTextLength reads only the caption that
  // Windows keeps for a window of another process, not an edit's text.
  DWORD_PTR length = 0;
  if (!report ||
      !SendMessageTimeoutW(report, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    return nullptr;
  return length > 0 ? form : nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr,
                  L"usage: start_bench <minimal_window.exe> <Tilvaro.exe> [runs] "
                  L"[scripted seconds]\n");
    return 2;
  }
  const int runs = argc > 3 ? _wtoi(argv[3]) : 5;
  const double scripted = argc > 4 ? _wtof(argv[4]) : 5.9;
  std::vector<double> ratios;
  for (int run = 1; run <= runs; ++run) {
    const double t0 = Seconds();
    PROCESS_INFORMATION minimal = Start(argv[1]);
    WaitForSingleObject(minimal.hProcess, 60000);
    const double t1 = Seconds();
    CloseHandle(minimal.hProcess);

    PROCESS_INFORMATION tilvaro = Start(argv[2]);
    // Looked for every 5 ms, for a minute at most.
    HWND form = nullptr;
    for (int tries = 0; tries < 12000 && !(form = FilledForm(tilvaro.dwProcessId)) &&
                        WaitForSingleObject(tilvaro.hProcess, 5) == WAIT_TIMEOUT;
         ++tries) {
    }
    const double t2 = Seconds();
    if (form) PostMessageW(form, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(tilvaro.hProcess, 10000) != WAIT_OBJECT_0)
      TerminateProcess(tilvaro.hProcess, 1);
    CloseHandle(tilvaro.hProcess);
    if (!form) {
      std::fwprintf(stderr, L"start_bench: no filled report within a minute\n");
      return 1;
    }
    const double minimalTime = t1 - t0;
    const double tilvaroTime = t2 - t1 - scripted;
    ratios.push_back(tilvaroTime / minimalTime);
    std::wprintf(
        L"run %d: minimal window %.3f s; Tilvaro to filled report minus %.1f s of "
        L"scripted waits %.3f s; ratio %.2f\n",
        run, minimalTime, scripted, tilvaroTime, ratios.back());
    std::fflush(stdout);
  }
  std::sort(ratios.begin(), ratios.end());
  std::wprintf(L"median ratio of %d runs: %.2f\n", runs, ratios[ratios.size() / 2]);
  return 0;
}
