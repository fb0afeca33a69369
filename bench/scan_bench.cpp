// Scan benchmark: the banner search plus the report against a plain
// recursive listing of the same tree, the time to show a long report, and
// the CPU time that a full scan uses while its waiting windows run.
//   scan_bench search      timings for 1,000 / 10,000 / 100,000 banner files
//   scan_bench cpu         one full scan with its real waiting windows
//   scan_bench wait        waiting windows alone: one short, one long, ten steps
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "bench/Seconds.h"
#include "progress/ProgressBarForm_win.h"
#include "progress/ProgressScript.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"
#include "ui/Desktop_win.h"
#include "win32/Services_win.h"
#include "win32/SystemDlls_win.h"

namespace {

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto value = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return value(kernel) + value(user);
}

struct ReportSink final : scan::MainView {
  std::wstring report;
  void ShowFinding(scan::Finding, bool) override {}
  void SetReport(const std::wstring& text) override { report = text; }
};

void WriteFile(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// A cache of `files` files, 100 to a folder, folders two levels deep.
void MakeTree(const std::wstring& cache, int files) {
  CreateDirectoryW(cache.c_str(), nullptr);
  for (int i = 0; i < files; ++i) {
    const int folder = i / 100;
    std::wstring outer = cache + L"\\G" + std::to_wstring(folder / 10);
    std::wstring inner = outer + L"\\F" + std::to_wstring(folder);
    if (i % 100 == 0) {
      CreateDirectoryW(outer.c_str(), nullptr);
      CreateDirectoryW(inner.c_str(), nullptr);
    }
    WriteFile(inner + L"\\BANNER" + std::to_wstring(i) + L".GIF");
  }
}

void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

// The plain listing to compare with: every entry once, nothing kept, with
// the fastest form of the call (basic information, large fetch; XP lacks
// both and takes the plain call).
long PlainCount(const std::wstring& dir) {
  long count = 0;
  WIN32_FIND_DATAW fd;
  const std::wstring pattern = dir + L"\\*";
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) h = FindFirstFileW(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (fd.cFileName[0] == L'.') continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      count += PlainCount(dir + L"\\" + fd.cFileName);
    } else {
      ++count;
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return count;
}

double ShowInEdit(const std::wstring& text) {
  HWND edit = CreateWindowExW(0, L"EDIT", L"",
                              WS_OVERLAPPEDWINDOW | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0,
                              300, 320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  const double start = Seconds();
  SetWindowTextW(edit, text.c_str());
  const double elapsed = Seconds() - start;
  const int shown = GetWindowTextLengthW(edit);
  DestroyWindow(edit);
  if (shown != static_cast<int>(text.size()))
    std::printf("  (the edit shows only %d of %u characters)\n", shown,
                static_cast<unsigned>(text.size()));
  return elapsed;
}

// The benchmark runs in a throwaway prefix: its cache is the real one in
// the system directory, where the program looks.
std::wstring CachePath() {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system) + L"\\ADCACHE";
}

void Install(progress::ProgressWindowOpener openProgressWindow) {
  platform::Services services = platform::Win32Services();
  services.desktop = &ui::WindowDesktop();
  platform::Install(services);
  progress::InstallOpener(std::move(openProgressWindow));
}

int Search() {
  const std::wstring cache = CachePath();
  RemoveTree(cache);
  // Waiting windows that do not wait, for the timings of the search alone.
  Install(progress::OpenNoWindow);
  scan::InitTargets();
  std::printf("files    plain-listing  search+report  ratio  show-report\n");
  for (int files : {1000, 10000, 100000}) {
    MakeTree(cache, files);
    PlainCount(cache);  // the same warm cache for both

    double start = Seconds();
    const long counted = PlainCount(cache);
    const double plain = Seconds() - start;

    ReportSink sink;
    start = Seconds();
    scan::RunScan(sink);
    const double scanned = Seconds() - start;
    const long listed = static_cast<long>(scan::Catalog().BannerFiles.size()) - 1;
    if (listed != counted)
      std::printf("  (search listed %ld, plain listing %ld)\n", listed, counted);

    const double shown = ShowInEdit(sink.report);
    std::printf("%-8d %10.3f s   %10.3f s   %5.2f  %8.3f s\n", files, plain, scanned,
                scanned / plain, shown);
    RemoveTree(cache);
  }
  return 0;
}

// The program loads the common controls at its start, before any scan, with
// the manifest that this benchmark carries too (scan_bench.rc); so the scan
// here pays only what a scan pays.
void StartAsTheProgramDoes() {
  platform::InitCommonControls95();
  Install(progress::OpenProgressBarForm);
}

int Cpu() {
  StartAsTheProgramDoes();
  scan::InitTargets();
  ReportSink sink;
  const double wall = Seconds();
  const double cpu = CpuSeconds();
  scan::RunScan(sink);
  const double usedCpu = CpuSeconds() - cpu;
  const double usedWall = Seconds() - wall;
  std::printf("full scan: %.2f s wall, %.3f s CPU in the program = %.2f %% of one core\n", usedWall,
              usedCpu, 100.0 * usedCpu / usedWall);
  return 0;
}

// The CPU of waiting alone: a fresh window's short wait (the window's making
// and closing dominate), one long wait, and ten short steps (each value on
// the bar is painted at once).
int Wait() {
  StartAsTheProgramDoes();
  for (const wchar_t* script :
       {L"10,100", L"10,3000",
        L"10,100,20,100,30,100,40,100,50,100,60,100,70,100,80,100,90,100,100,100"}) {
    const double wall = Seconds();
    const double cpu = CpuSeconds();
    progress::RunProgressScript(script);
    const double usedCpu = CpuSeconds() - cpu;
    const double usedWall = Seconds() - wall;
    std::printf("%-12.12ls %.2f s wall, %.3f s CPU = %5.2f %% of one core\n", script, usedWall,
                usedCpu, 100.0 * usedCpu / usedWall);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"search";
  if (mode == L"cpu") return Cpu();
  if (mode == L"wait") return Wait();
  return Search();
}
