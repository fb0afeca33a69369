// Backups with a record of their data: whatever happens to a backup or to
// the folders between the deactivation and the restoration, the system
// directory afterwards holds the original file, or what it held before, or
// nothing new; never someone else's bytes, never a part. The message says
// which.
#include <functional>

#include "app/Unattended.h"
#include "removal/BackupRecords.h"
#include "removal/FailureTexts.h"
#include "tests/unit/PrintedRun.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using namespace platform;
using namespace testing_world;

constexpr wchar_t kBackupFolder[] = L"C:\\Programme\\Tilvaro\\UndoDlls";
constexpr wchar_t kSysFolder[] = L"C:\\WINDOWS\\SYSTEM";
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

TEST_F(ProvenBackups, WhatTheSystemDirectoryHoldsAfterTheRestoration) {
  const std::wstring failed = removal::RestoreFailureText(L"CD_GIF.DLL");
  const std::wstring gif = kBackup + std::wstring(L"CD_GIF.DLL");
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
       [](fake::Fakes&) { ASSERT_EQ(removal::ForgetRecord(L"CD_GIF.DLL"), 0); }, false,
       Outcome::kOriginal, L""},
      {"record deleted, on FAT", [](fake::Fakes& f) { f.files.SetNoRights(kBackupFolder); },
       [](fake::Fakes&) { ASSERT_EQ(removal::ForgetRecord(L"CD_GIF.DLL"), 0); }, false,
       Outcome::kNothingNew, Refused(gif, kForeign)},
      {"record deleted, folder open to others",
       [](fake::Fakes& f) { f.files.SetOthersMayWrite(kBackupFolder, true); },
       [](fake::Fakes&) { ASSERT_EQ(removal::ForgetRecord(L"CD_GIF.DLL"), 0); }, false,
       Outcome::kNothingNew, Refused(gif, kOpen)},
      {"record in a key others may change", nullptr,
       [&](fake::Fakes& f) {
         f.registry.SetKeyAdminOnly(kHkeyLocalMachine, kRecords, false);
         f.files.SetOwnerTrusted(gif, false);
       },
       false, Outcome::kNothingNew, Refused(gif, kForeign)},
      {"record key swapped for a link to the user's own", nullptr,
       [&](fake::Fakes& f) {
         std::string fingerprint;
         ASSERT_EQ(removal::FingerprintOf("planted", &fingerprint), 0u);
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
  const std::wstring gif = kBackup + std::wstring(L"CD_GIF.DLL");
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes f;
    Prepare(f);
    f.files.AddFile(gif, 0, L"by hand");
    c.plant(f);
    EXPECT_EQ(removal::RestoreDlls(), removal::Next::kGoOn);
    const std::wstring sysGif = kSys + std::wstring(L"CD_GIF.DLL");
    if (c.text.empty()) {
      EXPECT_EQ(f.files.Content(sysGif), L"by hand");
      EXPECT_TRUE(f.desktop.Boxes().empty());
    } else {
      EXPECT_FALSE(f.files.Exists(sysGif));
      ASSERT_EQ(f.desktop.Boxes().size(), 1u);
      EXPECT_EQ(f.desktop.Boxes()[0].text, c.text);
    }
  }
}

TEST_F(ProvenBackups, EachBackupHasItsRightsItsTimeAndOneRecord) {
  Deactivate();
  for (const wchar_t* name : {L"CD_CLINT.DLL", L"CD_GIF.DLL"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    EXPECT_TRUE(fakes.files.ProtectedFile(Backup(name)));
    EXPECT_EQ(fakes.files.LastWrite(Backup(name)), kOriginalTime);
    std::string fingerprint;
    ASSERT_EQ(
        removal::FingerprintOf("original " + std::string(name, name + wcslen(name)), &fingerprint),
        0u);
    EXPECT_EQ(fingerprint.size(), 40u);
    EXPECT_EQ(fakes.registry.BinaryData(kHkeyLocalMachine, kRecords, name), fingerprint);
  }
  // A second deactivation of the same name replaces backup and record.
  fakes.files.AddFile(Sys(L"CD_GIF.DLL"), 0, L"second");
  Scan();
  ASSERT_EQ(removal::DeactivateDlls(), removal::Next::kGoOn);
  std::string fingerprint;
  ASSERT_EQ(removal::FingerprintOf("second", &fingerprint), 0u);
  EXPECT_EQ(fakes.registry.BinaryData(kHkeyLocalMachine, kRecords, L"CD_GIF.DLL"), fingerprint);
  EXPECT_EQ(fakes.registry.ValueNames(kHkeyLocalMachine, kRecords),
            (std::vector<std::wstring>{L"CD_CLINT.DLL", L"CD_GIF.DLL"}));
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
      {"no SHA-256 on this system", [](fake::Fakes& f) { f.system.FailDigest(0x80090008); }},
      {"record key that others may change",
       [](fake::Fakes& f) { f.registry.SetKeyAdminOnly(kHkeyLocalMachine, kRecords, false); }},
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
    void HoldingHives(bool) override { ADD_FAILURE() << "no hive in a run for this user"; }
    void HoldingRestoration(bool holding) override {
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
  // every file back, and no report.
  Deactivate();
  holds.told.clear();
  holds.backAtEachCall.clear();
  holds.requested = true;
  printed.clear();
  EXPECT_EQ(RunPrinted(fakes, app::Mode::kRestore, false, &printed, &holds), app::kExitCannotRun);
  EXPECT_EQ(holds.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(fakes.files.Content(Sys(L"CD_GIF.DLL")), L"original CD_GIF.DLL");
  EXPECT_EQ(printed, L"");
}

}  // namespace
