// What the removal tests share: the five names, the deletion message as
// the user reads it, and the file operations of one kind from the fake's log.
#pragma once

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
