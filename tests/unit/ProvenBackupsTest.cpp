// Backups with a record of their data: whatever happens to a backup or to
// the folders between the deactivation and the restoration, the system
// directory afterwards holds the original file, or what it held before, or
// nothing new; never someone else's bytes, never a part. The message says
// which.
#include <cstdio>
#include <functional>

#include "app/Unattended.h"
#include "removal/BackupRecords.h"
#include "removal/FailureTexts.h"
#include "tests/unit/PrintedRun.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

constexpr wchar_t kRecords[] = L"Software\\Tilvaro\\Backups";
constexpr uint64_t kOriginalTime = 0x01C2000011112222ull;

class ProvenBackups : public World {
 protected:
  // CD_CLINT.DLL and CD_GIF.DLL deactivated by the program.
  void Deactivate() {
    for (const wchar_t* name : {L"CD_CLINT.DLL", L"CD_GIF.DLL"}) {
      fakes.files.AddFile(Sys(name), 0, std::wstring(L"original ") + name);
      fakes.files.SetLastWriteOf(Sys(name), kOriginalTime);
    }
    Scan();
    ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
    ASSERT_TRUE(fakes.desktop.Boxes().empty());
    ASSERT_FALSE(fakes.files.Exists(Sys(L"CD_GIF.DLL")));
  }

  std::wstring GifBackup() const { return Backup(L"CD_GIF.DLL"); }

  // Nothing half-made is left beside the system files.
  void ExpectNoPendingFile() {
    for (const std::wstring& name : fakes.files.Children(kSysFolder))
      EXPECT_EQ(name.find(L".tilvaro"), std::wstring::npos) << name;
  }
};

enum class Outcome { kOriginal, kOldState, kNothingNew };

// What a restoration of CD_GIF.DLL left: with no box, the system file still
// holds what it held; with the box that refused the backup, nothing was put
// back.
void ExpectRestoreRefusedOrKept(const fake::Fakes& f, const std::wstring& sysFile,
                                const std::wstring& kept, const std::wstring& text) {
  if (text.empty()) {
    EXPECT_EQ(f.files.Content(sysFile), kept);
    EXPECT_TRUE(f.desktop.Boxes().empty());
  } else {
    EXPECT_FALSE(f.files.Exists(sysFile));
    ASSERT_EQ(f.desktop.Boxes().size(), 1u);
    EXPECT_EQ(f.desktop.Boxes()[0].text, text);
  }
}

// The name of the record of a backup in the program's UndoDlls: the folder's
// volume serial number and file index, then the backup's name.
std::wstring RecordName(const std::wstring& folder, const std::wstring& name) {
  FileRefHandle opened;
  FileId id;
  if (Fs().OpenPath(folder, OpenAs::kFolder, opened.Receive()) != 0 ||
      Fs().IdOf(opened.get(), &id) != 0)
    return L"<no folder>";
  wchar_t text[40];
  std::swprintf(text, 40, L"%08X-%016llX\\", id.volumeSerial,
                static_cast<unsigned long long>(id.index));
  return text + name;
}

// Deletes the record of a backup name, in whatever form it is kept.
void ForgetRecord(fake::Fakes& f, const std::wstring& name) {
  for (const std::wstring& value : f.registry.ValueNames(kHkeyLocalMachine, kRecords)) {
    if (value != name &&
        (value.size() <= name.size() ||
         value.compare(value.size() - name.size() - 1, std::wstring::npos, L"\\" + name) != 0))
      continue;
    RegKeyHandle key;
    ASSERT_EQ(Reg().Open(kHkeyLocalMachine, kRecords, KeyAccess::kAll, true, key.Receive()), 0);
    ASSERT_EQ(Reg().DeleteValue(key.get(), value), 0);
  }
}

// Every record as it stands: value names and data.
std::vector<std::string> Records(const fake::Fakes& f) {
  std::vector<std::string> records;
  for (const std::wstring& value : f.registry.ValueNames(kHkeyLocalMachine, kRecords))
    records.push_back(std::string(value.begin(), value.end()) + "=" +
                      f.registry.BinaryData(kHkeyLocalMachine, kRecords, value));
  return records;
}

std::wstring Changed(const std::wstring& path) {
  return L"Die Sicherungskopie " + path +
         L" wurde seit der Sicherung verändert und wird deshalb nicht wiederhergestellt.\rSie "
         L"bleibt im Sicherungsordner; im Systemverzeichnis bleibt alles, wie es ist.";
}

std::wstring Refused(const std::wstring& path, const std::wstring& why) {
  return L"Die Sicherungskopie " + path + L" wird nicht wiederhergestellt, weil " + why +
         L".\rSie bleibt unverändert im Sicherungsordner.";
}

const std::wstring kForeign = L"sie nicht von diesem Programm oder einem Administrator stammt";
const std::wstring kOpen = L"auch andere Benutzer den Sicherungsordner ändern dürfen";
const std::wstring kTooLarge =
    L"sie größer als 64 MB ist und deshalb nicht von diesem Programm stammt";

TEST_F(ProvenBackups, WhatTheSystemDirectoryHoldsAfterTheRestoration) {
  const std::wstring failed = removal::RestoreFailureText(L"CD_GIF.DLL");
  const std::wstring gif = Backup(L"CD_GIF.DLL");
  const struct Case {
    const char* name;
    std::function<void(fake::Fakes&)> before;  // before the deactivation
    std::function<void(fake::Fakes&)> after;   // between it and the restoration
    bool oldFileThere;                         // CD_GIF.DLL back in place meanwhile
    Outcome outcome;
    std::wstring text;  // empty: no message
  } cases[] = {
      {"untouched", nullptr, nullptr, false, Outcome::kOriginal, L""},
      {"changed in place", nullptr,
       [&](fake::Fakes& f) { f.files.Overwrite(gif, L"original CD_GIF.DLX"); }, false,
       Outcome::kNothingNew, Changed(gif)},
      {"replaced by another file of the program's owner", nullptr,
       [&](fake::Fakes& f) {
         f.files.Remove(gif);
         f.files.AddFile(gif, 0, L"planted loader");
       },
       false, Outcome::kNothingNew, Changed(gif)},
      {"truncated", nullptr, [&](fake::Fakes& f) { f.files.Overwrite(gif, L"original"); }, false,
       Outcome::kNothingNew, Changed(gif)},
      {"changed, with the old file in place", nullptr,
       [&](fake::Fakes& f) {
         f.files.Overwrite(gif, L"planted");
         f.files.AddFile(Sys(L"CD_GIF.DLL"), 0, L"old state");
       },
       true, Outcome::kOldState, Changed(gif)},
      {"on FAT: no owners, no rights", [](fake::Fakes& f) { f.files.SetNoRights(kBackupFolder); },
       nullptr, false, Outcome::kOriginal, L""},
      {"on FAT, changed", [](fake::Fakes& f) { f.files.SetNoRights(kBackupFolder); },
       [&](fake::Fakes& f) { f.files.Overwrite(gif, L"planted"); }, false, Outcome::kNothingNew,
       Changed(gif)},
      {"folder inherits Users: Modify",
       [](fake::Fakes& f) { f.files.SetOthersMayWrite(kBackupFolder, true); }, nullptr, false,
       Outcome::kOriginal, L""},
      {"folder owned by another user",
       [](fake::Fakes& f) { f.files.SetOwnerTrusted(kBackupFolder, false); }, nullptr, false,
       Outcome::kOriginal, L""},
      {"folder owned by another user, backup replaced",
       [](fake::Fakes& f) { f.files.SetOwnerTrusted(kBackupFolder, false); },
       [&](fake::Fakes& f) {
         f.files.Remove(gif);
         f.files.AddFile(gif, 0, L"planted");
       },
       false, Outcome::kNothingNew, Changed(gif)},
      {"record deleted, backup as the program left it", nullptr,
       [](fake::Fakes& f) { ForgetRecord(f, L"CD_GIF.DLL"); }, false, Outcome::kOriginal, L""},
      {"record deleted, on FAT", [](fake::Fakes& f) { f.files.SetNoRights(kBackupFolder); },
       [](fake::Fakes& f) { ForgetRecord(f, L"CD_GIF.DLL"); }, false, Outcome::kNothingNew,
       Refused(gif, kForeign)},
      {"record deleted, folder open to others",
       [](fake::Fakes& f) { f.files.SetOthersMayWrite(kBackupFolder, true); },
       [](fake::Fakes& f) { ForgetRecord(f, L"CD_GIF.DLL"); }, false, Outcome::kNothingNew,
       Refused(gif, kOpen)},
      {"record in a key others may change", nullptr,
       [&](fake::Fakes& f) {
         f.registry.SetKeyAdminOnly(kHkeyLocalMachine, kRecords, false);
         f.files.SetOwnerTrusted(gif, false);
       },
       false, Outcome::kNothingNew, Refused(gif, kForeign)},
      {"record key swapped for a link to the user's own", nullptr,
       [&](fake::Fakes& f) {
         const std::string fingerprint = removal::FingerprintOf("planted");
         f.registry.SetBinary(kHkeyCurrentUser, L"Software\\Mine", L"CD_GIF.DLL", fingerprint);
         f.registry.SwapForRegLink(kHkeyLocalMachine, kRecords, kHkeyCurrentUser,
                                   L"Software\\Mine");
         f.files.Remove(gif);
         f.files.AddFile(gif, 0, L"planted");
         f.files.SetOwnerTrusted(gif, false);
       },
       false, Outcome::kNothingNew, Refused(gif, kForeign)},
      {"read fails half way", nullptr, [&](fake::Fakes& f) { f.files.FailRead(gif); }, false,
       Outcome::kNothingNew, failed},
      // A size other than the recorded one is refused before a byte is read.
      {"a byte longer, and unreadable", nullptr,
       [&](fake::Fakes& f) {
         f.files.Overwrite(gif, L"original CD_GIF.DLL!");
         f.files.FailRead(gif);
       },
       false, Outcome::kNothingNew, Changed(gif)},
      {"a byte shorter, and unreadable", nullptr,
       [&](fake::Fakes& f) {
         f.files.Overwrite(gif, L"original CD_GIF.DL");
         f.files.FailRead(gif);
       },
       false, Outcome::kNothingNew, Changed(gif)},
      {"grown by a gigabyte", nullptr, [&](fake::Fakes& f) { f.files.Grow(gif, 1ull << 30); },
       false, Outcome::kNothingNew, Changed(gif)},
      {"read fails half way, old file in place", nullptr,
       [&](fake::Fakes& f) {
         f.files.FailRead(gif);
         f.files.AddFile(Sys(L"CD_GIF.DLL"), kAttrReadOnly, L"old state");
       },
       true, Outcome::kOldState, failed},
      {"someone writes the backup meanwhile", nullptr,
       [&](fake::Fakes& f) { f.files.HoldForWriting(gif); }, false, Outcome::kNothingNew, failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes fresh;
    Prepare(fresh);
    // Each case in a world of its own; the fixture's stays unused.
    fake::Fakes& f = fresh;
    if (c.before) c.before(f);
    for (const wchar_t* name : {L"CD_CLINT.DLL", L"CD_GIF.DLL"}) {
      f.files.AddFile(kSys + std::wstring(name), 0, std::wstring(L"original ") + name);
      f.files.SetLastWriteOf(kSys + std::wstring(name), kOriginalTime);
    }
    RecordingView v;
    scan::RunScan(v);
    ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
    ASSERT_TRUE(f.desktop.Boxes().empty());
    if (c.after) c.after(f);
    EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);

    const std::wstring sysGif = kSys + std::wstring(L"CD_GIF.DLL");
    const std::wstring sysClint = kSys + std::wstring(L"CD_CLINT.DLL");
    // The other backup comes back whole, with its time.
    EXPECT_EQ(f.files.Content(sysClint), L"original CD_CLINT.DLL");
    EXPECT_EQ(f.files.LastWrite(sysClint), kOriginalTime);
    switch (c.outcome) {
      case Outcome::kOriginal:
        EXPECT_EQ(f.files.Content(sysGif), L"original CD_GIF.DLL");
        EXPECT_EQ(f.files.LastWrite(sysGif), kOriginalTime);
        break;
      case Outcome::kOldState:
        EXPECT_EQ(f.files.Content(sysGif), L"old state");
        break;
      case Outcome::kNothingNew:
        EXPECT_FALSE(f.files.Exists(sysGif));
        break;
    }
    EXPECT_TRUE(f.files.Exists(gif));  // a refused backup stays
    for (const std::wstring& name : f.files.Children(kSysFolder))
      EXPECT_EQ(name.find(L".tilvaro"), std::wstring::npos) << name;
    if (c.text.empty()) {
      EXPECT_TRUE(f.desktop.Boxes().empty());
    } else {
      ASSERT_EQ(f.desktop.Boxes().size(), 1u);
      EXPECT_EQ(f.desktop.Boxes()[0].text, c.text);
      EXPECT_EQ(f.desktop.Boxes()[0].kind, fake::BoxKind::kAskToGoOn);
    }
    EXPECT_EQ(f.files.OpenFileCount(), 0);
    EXPECT_EQ(f.registry.OpenKeyCount(), 0);
  }
}

// Backups made by hand or before records were kept are judged by who made
// them and who may change them.
TEST_F(ProvenBackups, BackupsWithoutARecord) {
  const std::wstring gif = Backup(L"CD_GIF.DLL");
  const struct Case {
    const char* name;
    std::function<void(fake::Fakes&)> plant;
    std::wstring text;  // empty: restored
  } cases[] = {
      {"the program's, in its own folder", [](fake::Fakes&) {}, L""},
      {"owned by another user", [&](fake::Fakes& f) { f.files.SetOwnerTrusted(gif, false); },
       Refused(gif, kForeign)},
      {"others may change the file", [&](fake::Fakes& f) { f.files.SetOthersMayWrite(gif, true); },
       Refused(gif, kForeign)},
      {"folder owned by another user",
       [](fake::Fakes& f) { f.files.SetOwnerTrusted(kBackupFolder, false); }, Refused(gif, kOpen)},
      {"on FAT", [](fake::Fakes& f) { f.files.SetNoRights(kBackupFolder); },
       Refused(gif, kForeign)},
      // Larger than any file the program backs up: refused unread.
      {"a byte over 64 MiB", [&](fake::Fakes& f) { f.files.Grow(gif, (64u << 20) + 1 - 7); },
       Refused(gif, kTooLarge)},
      {"a gigabyte", [&](fake::Fakes& f) { f.files.Grow(gif, 1ull << 30); },
       Refused(gif, kTooLarge)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes f;
    Prepare(f);
    f.files.AddFile(gif, 0, L"by hand");
    c.plant(f);
    EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
    const std::wstring sysGif = kSys + std::wstring(L"CD_GIF.DLL");
    ExpectRestoreRefusedOrKept(f, sysGif, L"by hand", c.text);
  }
}

TEST_F(ProvenBackups, EachBackupHasItsRightsItsTimeAndOneRecord) {
  Deactivate();
  for (const wchar_t* name : {L"CD_CLINT.DLL", L"CD_GIF.DLL"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    EXPECT_TRUE(fakes.files.ProtectedFile(Backup(name)));
    EXPECT_EQ(fakes.files.LastWrite(Backup(name)), kOriginalTime);
    const std::string fingerprint =
        removal::FingerprintOf("original " + std::string(name, name + wcslen(name)));
    EXPECT_EQ(fingerprint.size(), 40u);
    EXPECT_EQ(
        fakes.registry.BinaryData(kHkeyLocalMachine, kRecords, RecordName(kBackupFolder, name)),
        fingerprint);
  }
  // A second deactivation of the same name replaces backup and record.
  fakes.files.AddFile(Sys(L"CD_GIF.DLL"), 0, L"second");
  Scan();
  ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  EXPECT_EQ(fakes.registry.BinaryData(kHkeyLocalMachine, kRecords,
                                      RecordName(kBackupFolder, L"CD_GIF.DLL")),
            removal::FingerprintOf("second"));
  EXPECT_EQ(fakes.registry.ValueNames(kHkeyLocalMachine, kRecords),
            (std::vector<std::wstring>{RecordName(kBackupFolder, L"CD_CLINT.DLL"),
                                       RecordName(kBackupFolder, L"CD_GIF.DLL")}));
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"second");
  ExpectNoPendingFile();
}

TEST_F(ProvenBackups, OnFatTheBackupHasNoRightsAndIsStillRestored) {
  fakes.files.SetNoRights(kBackupFolder);
  Deactivate();
  EXPECT_FALSE(fakes.files.ProtectedFile(GifBackup()));
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"original CD_GIF.DLL");
}

// A backup that cannot be made whole, with its record, keeps the file in
// the system directory and leaves no backup that no record speaks for.
TEST_F(ProvenBackups, AFailedBackupKeepsTheFile) {
  const struct Case {
    const char* name;
    std::function<void(fake::Fakes&)> fail;
  } cases[] = {
      {"write fails half way", [](fake::Fakes& f) { f.files.FailWritesIn(kBackupFolder); }},
      {"record cannot be written", [](fake::Fakes& f) { f.registry.FailNextWrite(5); }},
      {"record key that others may change",
       [](fake::Fakes& f) { f.registry.SetKeyAdminOnly(kHkeyLocalMachine, kRecords, false); }},
      {"a file of a gigabyte",
       [](fake::Fakes& f) { f.files.Grow(kSys + std::wstring(L"CD_GIF.DLL"), 1ull << 30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes f;
    Prepare(f);
    const std::wstring sysGif = kSys + std::wstring(L"CD_GIF.DLL");
    f.files.AddFile(sysGif, 0, L"original");
    c.fail(f);
    RecordingView v;
    scan::RunScan(v);
    EXPECT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
    EXPECT_EQ(f.files.Content(sysGif), L"original");
    EXPECT_FALSE(f.files.Exists(kBackup + std::wstring(L"CD_GIF.DLL")));
    ASSERT_EQ(f.desktop.Boxes().size(), 1u);
    EXPECT_EQ(f.desktop.Boxes()[0].text, removal::DeactivationFailureText(L"CD_GIF.DLL", true));
  }
}

// A failed write in the system directory leaves what was there.
TEST_F(ProvenBackups, AWriteFailingHalfWayLeavesTheSystemDirectoryAsItWas) {
  Deactivate();
  fakes.files.AddFile(Sys(L"CD_GIF.DLL"), kAttrReadOnly | kAttrHidden, L"old state");
  fakes.files.FailWritesIn(kSysFolder);
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"old state");
  EXPECT_EQ(fakes.files.Attributes(Sys(L"CD_GIF.DLL")), kAttrReadOnly | kAttrHidden);
  EXPECT_FALSE(fakes.files.Exists(Sys(L"CD_CLINT.DLL")));
  ExpectNoPendingFile();
  ASSERT_EQ(fakes.desktop.Boxes().size(), 2u);
  EXPECT_EQ(fakes.desktop.Boxes()[0].text, removal::RestoreFailureText(L"CD_CLINT.DLL"));
  EXPECT_EQ(fakes.desktop.Boxes()[1].text, removal::RestoreFailureText(L"CD_GIF.DLL"));
}

// A leftover of an earlier, interrupted run does not stop the next one.
TEST_F(ProvenBackups, ALeftoverPendingFileIsReplaced) {
  Deactivate();
  fakes.files.AddFile(Sys(L"CD_GIF.DLL.tilvaro-neu"), kAttrReadOnly, L"half");
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  EXPECT_TRUE(fakes.desktop.Boxes().empty());
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"original CD_GIF.DLL");
  ExpectNoPendingFile();
}

// A Ctrl+C during a printed restoration waits until it has ended: the hold
// starts before the first file goes back and ends after the last.
TEST_F(ProvenBackups, UnattendedRestorationHoldsTheConsoleBreaks) {
  struct Holds final : app::Interruption {
    Holds(fake::FakeFiles& files, std::wstring file) : files(files), file(std::move(file)) {}
    // Asked for once the restoration holds the breaks.
    bool Requested() override { return requested && !told.empty(); }
    void HoldingHives(const std::vector<std::wstring>&) override {
      ADD_FAILURE() << "no hive in a run for this user";
    }
    void HoldingStep(bool holding) override {
      told.push_back(holding);
      backAtEachCall.push_back(files.Exists(file));
    }
    fake::FakeFiles& files;
    const std::wstring file;
    bool requested = false;
    std::vector<bool> told;
    std::vector<bool> backAtEachCall;
  } holds(fakes.files, Sys(L"CD_GIF.DLL"));
  Deactivate();
  std::wstring printed;
  EXPECT_EQ(RunPrinted(fakes, app::Mode::kRestore, false, &printed, &holds), app::kExitClean);
  EXPECT_EQ(holds.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(holds.backAtEachCall, (std::vector<bool>{false, true}));
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"original CD_GIF.DLL");
  EXPECT_NE(printed.find(L"Suche nach suspekten DLLs"), std::wstring::npos);

  // A Ctrl+C that came during the restoration ends the run right after it:
  // every file back, and no report, only why.
  Deactivate();
  holds.told.clear();
  holds.backAtEachCall.clear();
  holds.requested = true;
  printed.clear();
  EXPECT_EQ(RunPrinted(fakes, app::Mode::kRestore, false, &printed, &holds), app::kExitCannotRun);
  EXPECT_EQ(holds.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"original CD_GIF.DLL");
  // What was put back, and why the run ended there; no report.
  EXPECT_NE(printed.find(L"Wiederhergestellt: " + Sys(L"CD_GIF.DLL")), std::wstring::npos);
  EXPECT_TRUE(printed.ends_with(L")\r\nAbgebrochen.\r\n")) << printed;
}

// Backups that an earlier version recorded by their name alone: that
// record may be another copy's, so it proves nothing, and the backup is
// judged by who made it and who may change it.
TEST_F(ProvenBackups, RecordsOfEarlierVersionsProveNothing) {
  const std::wstring gif = Backup(L"CD_GIF.DLL");
  const struct Case {
    const char* name;
    std::string recorded;  // the data the old record speaks for
    bool ownerTrusted;
    std::wstring text;  // empty: restored
  } cases[] = {
      {"matching, the program's", "by hand", true, L""},
      {"matching, another user's", "by hand", false, Refused(gif, kForeign)},
      {"another copy's data, the program's", "another copy", true, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes f;
    Prepare(f);
    f.files.AddFile(gif, 0, L"by hand");
    f.files.SetOwnerTrusted(gif, c.ownerTrusted);
    f.registry.SetBinary(kHkeyLocalMachine, kRecords, L"CD_GIF.DLL",
                         removal::FingerprintOf(c.recorded));
    EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
    const std::wstring sysGif = kSys + std::wstring(L"CD_GIF.DLL");
    ExpectRestoreRefusedOrKept(f, sysGif, L"by hand", c.text);
  }
}

// Two copies of the program on one machine (one on a stick, one in the
// Windows folder), each with its own UndoDlls: a backup of the one never
// makes the other's honest backup look changed.
TEST(BackupRecords, TwoCopiesOfTheProgramKeepRecordsOfTheirOwn) {
  fake::Fakes f;
  Prepare(f);
  const std::wstring sysGif = kSys + std::wstring(L"CD_GIF.DLL");
  const struct Copy {
    const wchar_t* dir;
    const wchar_t* data;
  } copies[] = {{L"C:\\Programme\\Tilvaro", L"as the first found it"},
                {L"E:\\Tilvaro", L"as the second found it, longer"}};
  auto use = [&](const Copy& copy) {
    f.files.SetProgramDir(copy.dir);
    f.files.AddDir(copy.dir);
    ASSERT_EQ(scan::InitTargets(), 0u);
  };
  RecordingView view;
  for (const Copy& copy : copies) {
    use(copy);
    f.files.AddFile(sysGif, 0, copy.data);
    scan::RunScan(view);
    ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
    ASSERT_FALSE(f.files.Exists(sysGif));
  }
  for (const Copy& copy : copies) {
    SCOPED_TRACE(testing::Message() << "restored by the copy in " << copy.dir);
    use(copy);
    EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
    EXPECT_TRUE(f.desktop.Boxes().empty());
    EXPECT_EQ(f.files.Content(sysGif), copy.data);
  }
}

// A standard user reads the records as an administrator does, and a
// backup is judged the same way by both.
TEST(BackupRecords, ABackupIsJudgedAlikeElevatedOrNot) {
  const std::wstring gif = Backup(L"CD_GIF.DLL");
  const struct Case {
    const char* name;
    std::function<void(fake::Fakes&)> after;  // after the deactivation
    std::wstring text;                        // empty: restored
  } cases[] = {
      {"as the program left it", [](fake::Fakes&) {}, L""},
      {"changed in place", [&](fake::Fakes& f) { f.files.Overwrite(gif, L"original CD_GIF.DLX"); },
       Changed(gif)},
      {"no record, another user's",
       [&](fake::Fakes& f) {
         ForgetRecord(f, L"CD_GIF.DLL");
         f.files.SetOwnerTrusted(gif, false);
       },
       Refused(gif, kForeign)},
  };
  for (const Case& c : cases) {
    for (bool elevated : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (elevated ? ", elevated" : ", not elevated"));
      fake::Fakes f;
      Prepare(f);
      const std::wstring sysGif = kSys + std::wstring(L"CD_GIF.DLL");
      f.files.AddFile(sysGif, 0, L"original CD_GIF.DLL");
      RecordingView view;
      scan::RunScan(view);
      ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
      c.after(f);
      f.system.SetElevated(elevated);
      // What a standard user may do with the records: read them.
      if (!elevated) f.registry.MakeKeyUnwritable(kHkeyLocalMachine, kRecords);
      EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
      ExpectRestoreRefusedOrKept(f, sysGif, L"original CD_GIF.DLL", c.text);
      EXPECT_EQ(f.registry.OpenKeyCount(), 0);
    }
  }
}

// What a backup or a restoration interrupted half way leaves in UndoDlls or
// in the system directory goes at the next deactivation or restoration,
// when it is a file the program could have made there; anything else under
// such a name stays as it is. A read-only one is the note that the read-only
// bit of the file it was to replace was cleared: that file gets it back,
// when it is a real file with one name.
TEST(BackupRecords, LeftoversOfAnInterruptedReplacementGoAtTheNextRun) {
  const std::wstring outside = L"C:\\Dokumente\\precious.doc";
  const auto realFile = [](fake::FakeFiles& f, const std::wstring& old) {
    f.AddFile(old, kAttrHidden, L"old");
  };
  const struct Case {
    const char* name;
    std::function<void(fake::FakeFiles&, const std::wstring& leftover)> plant;
    bool goes;
    std::function<void(fake::FakeFiles&, const std::wstring& old)> plantOld;
    uint32_t oldAfter;  // of a real file planted as the old one
  } cases[] = {
      {"half written", [](fake::FakeFiles& f, const std::wstring& l) { f.AddFile(l, kAttrHidden); },
       true, realFile, kAttrHidden},
      {"whole and shown", [](fake::FakeFiles& f, const std::wstring& l) { f.AddFile(l, 0); }, true,
       realFile, kAttrHidden},
      {"read-only: the old file's read-only bit was cleared",
       [](fake::FakeFiles& f, const std::wstring& l) { f.AddFile(l, kAttrReadOnly); }, true,
       realFile, kAttrHidden | kAttrReadOnly},
      {"read-only, the old name a link",
       [](fake::FakeFiles& f, const std::wstring& l) { f.AddFile(l, kAttrReadOnly); }, true,
       [&](fake::FakeFiles& f, const std::wstring& old) { f.AddFileLink(old, outside); }, 0},
      {"read-only, the old name a second name of a file",
       [](fake::FakeFiles& f, const std::wstring& l) { f.AddFile(l, kAttrReadOnly); }, true,
       [&](fake::FakeFiles& f, const std::wstring& old) { f.AddHardLink(old, outside); }, 0},
      {"a link", [&](fake::FakeFiles& f, const std::wstring& l) { f.AddFileLink(l, outside); },
       false, realFile, kAttrHidden},
      {"a second name of a file",
       [&](fake::FakeFiles& f, const std::wstring& l) { f.AddHardLink(l, outside); }, false,
       realFile, kAttrHidden},
      {"a folder", [](fake::FakeFiles& f, const std::wstring& l) { f.AddDir(l); }, false, realFile,
       kAttrHidden},
  };
  const struct Routine {
    const char* name;
    removal::Next (*run)();
  } routines[] = {{"deactivation", removal::DeactivateDlls}, {"restoration", removal::RestoreDlls}};
  for (const wchar_t* folder : {kBackup, kSys}) {
    // CD_GIF.DLL is neither backed up nor restored: the scan before did not
    // find it, and it has no backup that a search for normal files sees.
    const std::wstring old = folder + std::wstring(L"CD_GIF.DLL");
    const std::wstring leftover = old + L".tilvaro-neu";
    for (const Routine& r : routines) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << r.name << ", in " << (folder == kSys ? "the system directory" : "UndoDlls")
                     << ", " << c.name);
        fake::Fakes f;
        Prepare(f);
        f.files.AddFile(outside, 0, L"precious");
        f.files.AddFile(kSys + std::wstring(L"CD_CLINT.DLL"), 0, L"clint");
        f.files.AddFile(folder + std::wstring(L"OTHER.DLL.tilvaro-neu"), kAttrHidden, L"not ours");
        RecordingView view;
        scan::RunScan(view);
        if (r.run == removal::RestoreDlls) {
          ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
          scan::RunScan(view);
        }
        c.plantOld(f.files, old);
        c.plant(f.files, leftover);
        EXPECT_EQ(r.run(), removal::Next::kGoOn);
        // A link or a second name as a backup is refused, with its box.
        const bool refused = r.run == removal::RestoreDlls && folder == kBackup &&
                             (f.files.IsLink(old) || c.oldAfter == 0);
        EXPECT_EQ(f.desktop.Boxes().size(), refused ? 1u : 0u);
        EXPECT_EQ(f.files.Exists(leftover), !c.goes);
        EXPECT_TRUE(f.files.Exists(old));
        if (!f.files.IsLink(old)) {
          EXPECT_EQ(f.files.Attributes(old), c.oldAfter);
        }
        EXPECT_TRUE(f.files.Exists(folder + std::wstring(L"OTHER.DLL.tilvaro-neu")));
        EXPECT_EQ(f.files.Content(outside), L"precious");
        EXPECT_EQ(f.files.Attributes(outside), 0u);
        EXPECT_EQ(f.files.Content(kBackup + std::wstring(L"CD_CLINT.DLL")), L"clint");
        EXPECT_EQ(f.files.OpenFileCount(), 0);
      }
    }
  }
}

// ---- Interruptions: a run killed at any call, with or without the power
// failing then.

const std::wstring kSysGif = Sys(L"CD_GIF.DLL");
const std::wstring kGifBackup = Backup(L"CD_GIF.DLL");
const std::wstring kOldGif = L"old CD_GIF.DLL";
const std::wstring kNewGif = L"new CD_GIF.DLL, longer than the old";

// Kills the routine that plant prepares at each of its calls in turn, and
// checks what each kill leaves with check. Nothing the routine does after
// the kill may count: neither a file nor a record changes on its way out.
void KillAtEveryCall(const std::function<void(fake::Fakes&)>& plant, removal::Next (*routine)(),
                     const std::function<void(fake::Fakes&)>& check) {
  int total = 0;
  {
    fake::Fakes f;
    plant(f);
    total = CallsOf(f, [&] { routine(); });
  }
  ASSERT_GT(total, 5);
  for (bool powerCut : {false, true}) {
    for (int at = 1; at <= total; ++at) {
      SCOPED_TRACE(testing::Message() << "killed at call " << at << " of " << total
                                      << (powerCut ? ", with a power cut" : ""));
      fake::Fakes f;
      plant(f);
      size_t logAtKill = 0;
      std::vector<std::string> recordsAtKill;
      {
        KillAt kill(f, at, [&] {
          if (powerCut) f.files.PowerCut();
          logAtKill = f.files.FileLog().size();
          recordsAtKill = Records(f);
        });
        ASSERT_TRUE(kill.Run([&] { routine(); }));
      }
      EXPECT_EQ(f.files.FileLog().size(), logAtKill);
      EXPECT_EQ(Records(f), recordsAtKill);
      EXPECT_EQ(f.files.OpenFileCount(), 0);
      EXPECT_TRUE(f.desktop.Boxes().empty());
      check(f);
    }
  }
}

// The run after a kill: a restoration, which must put back what stands in
// UndoDlls without a word, and leave nothing half-made anywhere.
void RestoreAfterTheKill(fake::Fakes& f, const std::wstring& expected) {
  ASSERT_EQ(scan::InitTargets(), 0u);
  RecordingView view;
  scan::RunScan(view);
  EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
  for (const auto& box : f.desktop.Boxes()) ADD_FAILURE() << "a box: " << box.text;
  EXPECT_EQ(f.files.Content(kSysGif), expected);
  for (const wchar_t* folder : {kSysFolder, kBackupFolder})
    for (const std::wstring& name : f.files.Children(folder))
      EXPECT_EQ(name.find(L".tilvaro"), std::wstring::npos) << name;
}

// A deactivation killed anywhere: the system file is whole, or gone with
// the new backup whole in UndoDlls; the backup there is the earlier one or
// the new one, and its record speaks for it; the restoration that follows
// puts back one of the two whole, never a part.
TEST(Interruptions, ADeactivationKilledAnywhereLeavesTheOldBackupOrTheNew) {
  const struct Variant {
    const char* name;
    bool earlier;
    uint32_t earlierAttributes;
    bool recorded;  // the earlier backup: made by the program, or by hand
  } variants[] = {{"no earlier backup", false, 0, false},
                  {"an earlier backup", true, 0, true},
                  {"an earlier read-only backup", true, kAttrReadOnly, true},
                  {"an earlier backup without a record", true, 0, false}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const auto plant = [&](fake::Fakes& f) {
      Prepare(f);
      RecordingView view;
      if (v.earlier && v.recorded) {
        f.files.AddFile(kSysGif, v.earlierAttributes, kOldGif);
        scan::RunScan(view);
        ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
        ASSERT_EQ(f.files.Content(kGifBackup), kOldGif);
      } else if (v.earlier) {
        f.files.AddFile(kGifBackup, v.earlierAttributes, kOldGif);
      }
      f.files.AddFile(kSysGif, 0, kNewGif);
      f.files.SetLastWriteOf(kSysGif, kOriginalTime);
      scan::RunScan(view);
    };
    KillAtEveryCall(plant, removal::DeactivateDlls, [&](fake::Fakes& f) {
      const bool backedUp = f.files.Exists(kGifBackup);
      const std::wstring backup = f.files.Content(kGifBackup);
      if (f.files.Exists(kSysGif)) {
        EXPECT_EQ(f.files.Content(kSysGif), kNewGif);
        const bool oldOrNew = backup == kNewGif || (v.earlier ? backup == kOldGif : !backedUp);
        EXPECT_TRUE(oldOrNew) << backup;
      } else {
        EXPECT_EQ(backup, kNewGif);
      }
      RestoreAfterTheKill(f, backedUp ? backup : kNewGif);
    });
  }
}

// The machine of a restoration: the suspect file backed up and deleted,
// then, when before is given, another file of its name in the system
// folder, with those attributes; searched, as the window would be.
void DeactivateThenPlant(fake::Fakes& f, const wchar_t* before, uint32_t attributes) {
  Prepare(f);
  f.files.AddFile(kSysGif, 0, kNewGif);
  RecordingView view;
  scan::RunScan(view);
  ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  if (before) f.files.AddFile(kSysGif, attributes, before);
  scan::RunScan(view);
}

// A restoration killed anywhere: the system file is as it was or the
// backup's whole data, and the backup stays as it was; the restoration that
// follows ends it.
TEST(Interruptions, ARestorationKilledAnywhereLeavesTheOldFileOrTheBackup) {
  const struct Variant {
    const char* name;
    const wchar_t* before;  // in the system directory; nullptr: nothing
    uint32_t attributes;
  } variants[] = {{"nothing in its place", nullptr, 0},
                  {"an old file in its place", L"old", kAttrReadOnly | kAttrHidden}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const auto plant = [&](fake::Fakes& f) { DeactivateThenPlant(f, v.before, v.attributes); };
    KillAtEveryCall(plant, removal::RestoreDlls, [&](fake::Fakes& f) {
      EXPECT_EQ(f.files.Content(kGifBackup), kNewGif);
      if (f.files.Exists(kSysGif)) {
        const std::wstring now = f.files.Content(kSysGif);
        EXPECT_TRUE(now == kNewGif || (v.before && now == v.before)) << now;
      } else {
        EXPECT_FALSE(v.before);
      }
      RestoreAfterTheKill(f, kNewGif);
    });
  }
}

// A restoration cut at any call, with or without the power failing then,
// and the next start (its backup gone meanwhile, so that it restores
// nothing): the system directory holds the old file as it was, its
// attributes too, or the backup's data, and nothing half-made. A cut right
// after the new file took the name leaves it read-only when the old one was.
TEST(Interruptions, ARestorationCutAnywhereLeavesTheSystemDirectoryWhole) {
  const struct Variant {
    const char* name;
    const wchar_t* before;  // in the system directory; nullptr: nothing
    uint32_t attributes;
  } variants[] = {{"nothing in its place", nullptr, 0},
                  {"a plain old file in its place", L"old", 0},
                  {"a read-only old file in its place", L"old", kAttrReadOnly},
                  {"a read-only hidden system file in its place", L"old",
                   kAttrReadOnly | kAttrHidden | kAttrSystem}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const auto plant = [&](fake::Fakes& f) { DeactivateThenPlant(f, v.before, v.attributes); };
    KillAtEveryCall(plant, removal::RestoreDlls, [&](fake::Fakes& f) {
      f.files.Remove(kGifBackup);
      ASSERT_EQ(scan::InitTargets(), 0u);
      EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
      for (const auto& box : f.desktop.Boxes()) ADD_FAILURE() << "a box: " << box.text;
      std::vector<std::wstring> gifs;
      for (const std::wstring& name : f.files.Children(kSysFolder))
        if (name.find(L"CD_GIF") != std::wstring::npos) gifs.push_back(name);
      if (!f.files.Exists(kSysGif)) {
        EXPECT_FALSE(v.before);
        EXPECT_TRUE(gifs.empty());
        return;
      }
      EXPECT_EQ(gifs, std::vector<std::wstring>{L"CD_GIF.DLL"});
      const std::wstring now = f.files.Content(kSysGif);
      const uint32_t attributes = f.files.Attributes(kSysGif);
      if (v.before && now == v.before) {
        EXPECT_EQ(attributes, v.attributes);
      } else {
        EXPECT_EQ(now, kNewGif);
        EXPECT_TRUE(attributes == 0 || attributes == (v.attributes & kAttrReadOnly)) << attributes;
      }
      EXPECT_EQ(f.files.OpenFileCount(), 0);
    });
  }
}

}  // namespace
