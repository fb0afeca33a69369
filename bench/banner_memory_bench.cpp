// Banner search memory benchmark: the peak heap a scan takes above what was
// live before it, and its time, on the fakes. Counts the bytes asked of
// operator new, so the figure depends on the code, not on the allocator;
// wchar_t is 4 bytes here and 2 on Windows, so text weighs double. The
// fakes' own work during the scan (listings, handles) counts too, alike
// for any version of the search.
//   banner_memory_bench         deep and flat, each in a process of its own
//   banner_memory_bench deep    a chain of 2,000 folders of 100-character names,
//                               one file at the bottom
//   banner_memory_bench flat    100,000 files in one folder
//   banner_memory_bench each    the chain with one file at every level (the
//                               report names every path: large by nature)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "progress/ProgressWindow.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "tests/fake/Fakes.h"

namespace {

// Live bytes and their peak since the last reset. The scan runs on one
// thread, so plain counters do.
size_t live = 0;
size_t peak = 0;

// Each block carries its size in front, a whole alignment unit so that
// what follows stays aligned as malloc's own blocks are.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  live += size;
  if (live > peak) peak = live;
  return static_cast<char*>(block) + kHeader;
}

void Release(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  live -= size;
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

constexpr wchar_t kSystem[] = L"C:\\WINDOWS\\SYSTEM";
const std::wstring kCache = std::wstring(kSystem) + L"\\" + scan::kBannerCacheName + L"\\";

// The view of a scan that keeps nothing: only the scan's own memory counts.
struct NoView final : scan::MainView {
  void ShowFinding(scan::Finding, bool) override {}
  void SetReport(const std::wstring&) override {}
};

// The program's folders in the fakes, the catalogue filled, and waiting
// windows that do not wait.
void Prepare(fake::Fakes& fakes) {
  fakes.files.SetSystemDir(kSystem);
  fakes.files.AddDir(kSystem);
  fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
  fakes.registry.AddKey(platform::kHkeyLocalMachine,
                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  scan::InitTargets();
  progress::InstallOpener(progress::OpenNoWindow);
}

// A name of exactly `length` characters, different for every number.
std::wstring NameOf(const wchar_t* prefix, int number, size_t length) {
  std::wstring name = prefix + std::to_wstring(number);
  name.resize(length, L'x');
  return name;
}

void PlantChain(fake::FakeFiles& files, int levels, size_t nameLength, bool fileAtEveryLevel) {
  std::wstring path = kCache;
  for (int k = 0; k < levels; ++k) {
    path += NameOf(L"D", k, nameLength) + L"\\";
    if (fileAtEveryLevel) files.AddFile(path + L"BANNER.GIF");
  }
  if (!fileAtEveryLevel) files.AddFile(path + L"BANNER.GIF");
}

void PlantFlat(fake::FakeFiles& files, int count) {
  for (int i = 0; i < count; ++i) {
    std::wstring name = std::to_wstring(i);
    name.insert(0, 10 - name.size(), L'0');
    files.AddFile(kCache + L"BANNER" + name + L".GIF");  // 20 characters
  }
}

// 1234567 as "1,234,567".
std::string Grouped(size_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Builds the world, then measures one scan of it.
void Measure(const char* label, void (*plant)(fake::FakeFiles&)) {
  fake::Fakes fakes;
  Prepare(fakes);
  plant(fakes.files);
  NoView view;
  const size_t before = live;
  peak = live;
  const auto start = std::chrono::steady_clock::now();
  scan::RunScan(view);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const size_t files = scan::Catalog().BannerFiles.size() - 1;
  std::printf("%s: peak %s bytes, %.2f s (%zu files found)\n", label,
              Grouped(peak - before).c_str(), took.count(), files);
  std::fflush(stdout);
}

void Deep() {
  Measure("deep 2000 x 100 chars", [](fake::FakeFiles& f) { PlantChain(f, 2000, 100, false); });
}
void Flat() {
  Measure("flat 100000 files", [](fake::FakeFiles& f) { PlantFlat(f, 100000); });
}
void Each() {
  Measure("deep 2000 x 100 chars, a file at every level",
          [](fake::FakeFiles& f) { PlantChain(f, 2000, 100, true); });
}

// Runs the case in a child process: the catalogue and the run's record are
// the program's own statics, and what one case leaves in them would be
// freed during the next one's scan.
bool InChild(void (*run)()) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    run();
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";
  if (which == "deep") {
    Deep();
  } else if (which == "flat") {
    Flat();
  } else if (which == "each") {
    Each();
  } else if (which.empty()) {
    if (!InChild(Deep) || !InChild(Flat)) return 1;
  } else {
    std::fprintf(stderr, "usage: banner_memory_bench [deep|flat|each]\n");
    return 2;
  }
  return 0;
}
