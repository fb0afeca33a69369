// Scan benchmark: the banner search plus the report against a plain
// recursive listing of the same tree, the time to show a long report, and
// the CPU time that a full scan uses while its waiting windows run.
//   scan_bench search      timings for 1,000 / 10,000 / 100,000 banner files
//   scan_bench cpu         one full scan with its real waiting windows
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/Win32Platform_win.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"

namespace {

double Seconds() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto value = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return value(kernel) + value(user);
}

// The real platform, but with a system directory of the benchmark's own and,
// when asked, waiting windows that do not wait.
class BenchPlatform final : public platform::Platform {
 public:
  BenchPlatform(std::wstring systemDir, bool realWindows)
      : real_(platform::Win32Platform()),
        systemDir_(std::move(systemDir)),
        realWindows_(realWindows) {}

  long RegOpen(uint32_t h, const std::wstring& p, uint32_t o, uint32_t a,
               platform::RegKey* k) override {
    return real_.RegOpen(h, p, o, a, k);
  }
  long RegQueryValue(platform::RegKey k, const std::wstring& n, uint32_t* t) override {
    return real_.RegQueryValue(k, n, t);
  }
  long RegQueryInfo(platform::RegKey k, uint32_t* s, uint32_t* m) override {
    return real_.RegQueryInfo(k, s, m);
  }
  long RegEnumKey(platform::RegKey k, uint32_t i, uint32_t b, std::wstring* n) override {
    return real_.RegEnumKey(k, i, b, n);
  }
  long RegDeleteKey(platform::RegKey k, const std::wstring& s) override {
    return real_.RegDeleteKey(k, s);
  }
  long RegDeleteValue(platform::RegKey k, const std::wstring& n) override {
    return real_.RegDeleteValue(k, n);
  }
  void RegClose(platform::RegKey k) override { real_.RegClose(k); }
  std::wstring SystemDirectoryBuffer(uint32_t size) override {
    std::wstring buffer = systemDir_;
    buffer.resize(size, L' ');
    buffer[systemDir_.size()] = L'\0';
    return buffer;
  }
  std::wstring ProgramDir() override { return real_.ProgramDir(); }
  uint32_t FindEntries(const std::wstring& p,
                       const std::function<bool(const platform::DirEntry&)>& v) override {
    return real_.FindEntries(p, v);
  }
  uint32_t GetAttributes(const std::wstring& p, uint32_t* a) override {
    return real_.GetAttributes(p, a);
  }
  uint32_t SetAttributes(const std::wstring& p, uint32_t a) override {
    return real_.SetAttributes(p, a);
  }
  uint32_t CopyFileOver(const std::wstring& f, const std::wstring& t) override {
    return real_.CopyFileOver(f, t);
  }
  uint32_t DeleteFile(const std::wstring& p) override { return real_.DeleteFile(p); }
  uint32_t CreateDir(const std::wstring& p) override { return real_.CreateDir(p); }
  uint32_t RemoveDir(const std::wstring& p) override { return real_.RemoveDir(p); }
  std::wstring ErrorText(uint32_t c) override { return real_.ErrorText(c); }
  void ShellOpen(const std::wstring& t, int s) override { real_.ShellOpen(t, s); }
  int MessageBox(const std::wstring& t, uint32_t f) override { return real_.MessageBox(t, f); }
  platform::LocalTime Now() override { return real_.Now(); }
  std::wstring DateText(const platform::LocalTime& t) override { return real_.DateText(t); }
  std::wstring TimeText(const platform::LocalTime& t) override { return real_.TimeText(t); }
  bool GetVersion(platform::OsVersion* v) override { return real_.GetVersion(v); }
  void ProcessPendingMessages() override { real_.ProcessPendingMessages(); }
  std::unique_ptr<platform::ProgressWindow> OpenProgressWindow() override {
    if (realWindows_) return real_.OpenProgressWindow();
    return std::make_unique<NoWait>();
  }

 private:
  struct NoWait final : platform::ProgressWindow {
    void SetValue(int) override {}
    void Wait(int) override {}
  };
  platform::Platform& real_;
  std::wstring systemDir_;
  bool realWindows_;
};

struct ReportSink final : scan::MainView {
  std::wstring report;
  void SetButtonEnabled(int, bool) override {}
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

// The plain listing to compare with: every entry once, nothing kept.
long PlainCount(const std::wstring& dir) {
  long count = 0;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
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

std::wstring TempRoot() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"tilvaro-bench";
}

int Search() {
  const std::wstring root = TempRoot();
  RemoveTree(root);
  CreateDirectoryW(root.c_str(), nullptr);
  BenchPlatform bench(root, false);
  platform::SetSys(&bench);
  scan::InitTargets();
  std::printf("files    plain-listing  search+report  ratio  show-report\n");
  for (int files : {1000, 10000, 100000}) {
    const std::wstring cache = root + L"\\ADCACHE";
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
  RemoveTree(root);
  return 0;
}

int Cpu() {
  const std::wstring root = TempRoot();
  CreateDirectoryW(root.c_str(), nullptr);
  BenchPlatform bench(root, true);
  platform::SetSys(&bench);
  scan::InitTargets();
  ReportSink sink;
  const double wall = Seconds();
  const double cpu = CpuSeconds();
  scan::RunScan(sink);
  const double usedCpu = CpuSeconds() - cpu;
  const double usedWall = Seconds() - wall;
  std::printf("full scan: %.2f s wall, %.3f s CPU in the program = %.2f %% of one core\n", usedWall,
              usedCpu, 100.0 * usedCpu / usedWall);
  RemoveTree(root);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"search";
  if (mode == L"cpu") return Cpu();
  return Search();
}
