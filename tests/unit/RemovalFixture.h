// What the removal tests share: the five names, the deletion message as
// the user reads it, and the file operations of one kind from the fake's log.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "removal/Removal.h"
#include "tests/unit/ScanFixture.h"

namespace testing_world {

inline const std::wstring kNames[] = {L"CD_CLINT.DLL", L"CD_GIF.DLL", L"CD_HTM.DLL", L"CD_SWF.DLL",
                                      L"CD_LOAD.EXE"};

inline std::wstring DeletionMessage(const std::wstring& path, uint32_t error,
                                    const std::wstring& text) {
  return L"Die Datei " + path +
         L" konnte nicht gelöscht werden.\r\nBitte schließen Sie alle übrigen Programme und "
         L"versuchen Sie es noch einmal.\r\n[" +
         std::to_wstring(error) + L": " + text + L"]";
}

// The file operations of one kind ("delete", "rmdir", "copy") in order.
inline std::vector<std::wstring> Ops(const fake::FakeFiles& files, const std::wstring& kind) {
  std::vector<std::wstring> ops;
  for (const std::wstring& line : files.FileLog())
    if (line.compare(0, kind.size() + 1, kind + L" ") == 0)
      ops.push_back(line.substr(kind.size() + 1));
  return ops;
}

// A run killed at one call of the file system or the registry (their calls
// counted together, from 1 when this is made): that call throws Killed before
// it acts, as the process ends there. atTheKill runs first (a power cut
// with it, a look at what is there). Calls after the kill, of the handles
// closed on the way out, pass unseen. Closing a key changes nothing that
// lasts and happens in destructors: it is no place of its own to be killed
// at (a kill there is one at the next call).
struct Killed {};
class KillAt {
 public:
  KillAt(fake::Fakes& fakes, int at, std::function<void()> atTheKill = nullptr)
      : fakes_(fakes), at_(at), atTheKill_(std::move(atTheKill)) {
    fakes_.files.beforeCall = [this](int) { Count(); };
    fakes_.registry.beforeCall = [this](int) {
      if (!fakes_.registry.Closing()) Count();
    };
  }
  ~KillAt() {
    fakes_.files.beforeCall = nullptr;
    fakes_.registry.beforeCall = nullptr;
  }
  KillAt(const KillAt&) = delete;
  KillAt& operator=(const KillAt&) = delete;

  // Runs a routine; true when the kill ended it.
  bool Run(const std::function<void()>& routine) {
    try {
      routine();
      return false;
    } catch (const Killed&) {
      return true;
    }
  }
  int Calls() const { return calls_; }

 private:
  void Count() {
    if (struck_ || ++calls_ != at_) return;
    struck_ = true;
    if (atTheKill_) atTheKill_();
    throw Killed{};
  }
  fake::Fakes& fakes_;
  const int at_;
  const std::function<void()> atTheKill_;
  int calls_ = 0;
  bool struck_ = false;
};

// How many calls of the fakes a routine makes, to be killed at each.
inline int CallsOf(fake::Fakes& fakes, const std::function<void()>& routine) {
  KillAt never(fakes, INT_MAX);
  never.Run(routine);
  return never.Calls();
}

// A layout in which one file is held open by another program, and the
// user's answer to the first question it brings.
struct HeldLayout {
  std::vector<std::wstring> files;           // planted before the scan
  std::vector<std::wstring> dirs;            // planted before the scan
  std::wstring held;                         // one of files
  std::vector<std::wstring> addedAfterScan;  // files that come after it
  bool firstAnswer = true;                   // OK (true) or Cancel
};

class RemovalWorld : public World {
 protected:
  void PlantAndScan(const HeldLayout& layout) {
    for (const std::wstring& path : layout.files) fakes.files.AddFile(path);
    for (const std::wstring& path : layout.dirs) fakes.files.AddDir(path);
    fakes.files.HoldOpen(layout.held);
    Scan();
    for (const std::wstring& path : layout.addedAfterScan) fakes.files.AddFile(path);
    fakes.desktop.QueueAnswers({layout.firstAnswer});
  }
  // The message of a deletion that the held file refused.
  std::wstring HeldMessage(const std::wstring& path) {
    return DeletionMessage(path, platform::kErrorSharingViolation,
                           fakes.system.ErrorText(platform::kErrorSharingViolation));
  }
};

}  // namespace testing_world
