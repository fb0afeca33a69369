// All users' profiles in the unattended modes: which hives are searched,
// how each profile is named in the report, what is printed for a profile
// that cannot be reached, that every hive loaded is unloaded again, and the
// exit codes.
#include <algorithm>
#include <functional>

#include "app/Unattended.h"
#include "app/UserHives.h"
#include "tests/unit/PrintedRun.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using app::Mode;
using namespace platform;
using namespace testing_world;

constexpr wchar_t kProfiles[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kCydoor[] = L"Software\\Cydoor";
constexpr wchar_t kServices[] = L"Software\\Cydoor Services";

// Signed in: their hives are below HKEY_USERS.
constexpr wchar_t kAnna[] = L"S-1-5-21-7-1001";
constexpr wchar_t kSystem[] = L"S-1-5-18";
// Not signed in: only their hive files.
constexpr wchar_t kBob[] = L"S-1-5-21-7-1002";
constexpr wchar_t kCarl[] = L"S-1-5-21-7-1003";  // hive file in use
constexpr wchar_t kDora[] = L"S-1-5-21-7-1004";  // hive file damaged
constexpr wchar_t kEve[] = L"S-1-5-21-7-1005";   // a link key in her hive

// Records what the run tells: the hives it may hold, each with the number
// of loads and unloads done when it told them. A Ctrl+C comes when a test
// sets requested, and also, with ctrlCWhileHolding, at the first moment
// the run holds a step.
struct TestInterruption final : app::Interruption {
  explicit TestInterruption(const fake::FakeRegistry& registry) : registry(registry) {}
  bool Requested() override { return requested; }
  void HoldingHives(const std::vector<std::wstring>& names) override {
    tells.push_back({registry.HiveLog().size(), names});
  }
  void HoldingStep(bool holding) override {
    steps.push_back(holding);
    requested = requested || (holding && ctrlCWhileHolding);
  }
  struct Tell {
    size_t hiveOps;
    std::vector<std::wstring> names;
  };
  const fake::FakeRegistry& registry;
  bool requested = false;
  bool ctrlCWhileHolding = false;
  std::vector<Tell> tells;
  std::vector<bool> steps;
};

// The machine of these tests: SYSTEM and Anna signed in, Bob, Carl, Dora
// and Eve not, each with a hive file owned by its user, of which Carl's is
// in use and Dora's damaged.
struct Profiles {
  explicit Profiles(fake::Fakes& fakes) : fakes(fakes) {
    Profile(kSystem, L"%SystemRoot%\\system32\\config\\systemprofile");
    Profile(kAnna, L"%SystemDrive%\\Users\\anna");
    fakes.registry.AddKey(kHkeyUsers, std::wstring(kSystem) + L"\\Software");
    fakes.registry.AddKey(kHkeyUsers, std::wstring(kAnna) + L"\\Software");
    // Her classes hive is not a profile, whatever it holds.
    fakes.registry.AddKey(kHkeyUsers, std::wstring(kAnna) + L"_Classes\\" + kCydoor);
    fakes.registry.AddKey(kHkeyUsers, L".DEFAULT\\Software");
    bob = HiveFile(kBob, L"bob");
    carl = HiveFile(kCarl, L"carl");
    fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", fake::kErrorSharingViolation);
    dora = HiveFile(kDora, L"dora");
    fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", fake::kErrorBadDb);
    eve = HiveFile(kEve, L"eve");
    fakes.accounts.SetAccountName(kSystem, L"NT-AUTORITÄT\\SYSTEM");
    fakes.accounts.SetAccountName(kAnna, L"PC042\\anna");
    fakes.accounts.SetAccountName(kBob, L"PC042\\bob");
    // Carl, Dora and Eve are accounts that no longer exist: their SIDs.
  }
  void Profile(const std::wstring& sid, const std::wstring& folder) {
    fakes.registry.SetText(kHkeyLocalMachine, std::wstring(kProfiles) + L"\\" + sid,
                           L"ProfileImagePath", folder, true);
  }
  uint32_t HiveFile(const std::wstring& sid, const std::wstring& user) {
    Profile(sid, L"%SystemDrive%\\Users\\" + user);
    const std::wstring file = L"C:\\Users\\" + user + L"\\NTUSER.DAT";
    fakes.files.AddFile(file);
    fakes.files.SetOwner(file, sid);
    const uint32_t root = fakes.registry.AddHiveFile(file);
    fakes.registry.AddKey(root, L"Software\\Microsoft");
    return root;
  }
  fake::Fakes& fakes;
  uint32_t bob = 0, carl = 0, dora = 0, eve = 0;
};

class AllUsersTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    Profiles profiles(fakes);
    bob = profiles.bob;
    carl = profiles.carl;
    dora = profiles.dora;
    eve = profiles.eve;
  }
  void TearDown() override {
    World::TearDown();
    EXPECT_TRUE(fakes.registry.LoadedUserHives().empty());
    EXPECT_EQ(fakes.accounts.EnabledPrivileges(), 0u);
  }

  // Traces in two signed-in profiles and in one that is not signed in.
  void SeedTraces() {
    fakes.registry.AddKey(kHkeyUsers, std::wstring(kAnna) + L"\\" + kCydoor + L"\\Sub");
    fakes.registry.AddKey(kHkeyUsers, std::wstring(kSystem) + L"\\" + kServices);
    fakes.registry.AddKey(bob, kCydoor);
    fakes.registry.AddKey(bob, kServices);
  }
  int Run(Mode mode, bool allUsers = true, app::Interruption* interruption = nullptr) {
    printed.clear();
    return RunPrinted(fakes, mode, allUsers, &printed, interruption);
  }
  bool Printed(const std::wstring& text) const { return printed.find(text) != std::wstring::npos; }
  // The registry section of the last report printed.
  std::wstring RegistrySection() const {
    const size_t from = printed.find(L"Suche in der Registrierung:");
    const size_t to = printed.find(L"Suche nach Banner-Cache:");
    return from == std::wstring::npos ? L"" : printed.substr(from, to - from);
  }

  uint32_t bob = 0, carl = 0, dora = 0, eve = 0;
  std::wstring printed;
};

TEST_F(AllUsersTest, ScanNamesTheProfilesThatHaveTracesAndUnloadsWhatItLoaded) {
  SeedTraces();
  fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
  EXPECT_EQ(Run(Mode::kScan), app::kExitTraces);
  // Signed in first, in the order of HKEY_USERS, then the loaded files;
  // the machine's value once, last.
  EXPECT_EQ(RegistrySection(),
            L"Suche in der Registrierung:\r\n" + std::wstring(50, L'-') +
                L"\r\n"
                L"Folgende Einträge wurden gefunden:\r\n"
                L"[1] HKEY_USERS\\S-1-5-18\\Software\\Cydoor Services (NT-AUTORITÄT\\SYSTEM)\r\n"
                L"[2] HKEY_USERS\\S-1-5-21-7-1001\\Software\\Cydoor (PC042\\anna)\r\n"
                L"[3] HKEY_USERS\\S-1-5-21-7-1002\\Software\\Cydoor (PC042\\bob)\r\n"
                L"[4] HKEY_USERS\\S-1-5-21-7-1002\\Software\\Cydoor Services (PC042\\bob)\r\n"
                L"[5] HKEY_LOCAL_MACHINE\\" +
                kRun + L"\\Cydoor\r\n\r\n");
  // The two that could not be loaded are named, with the reason.
  EXPECT_TRUE(
      Printed(L"Die Registrierung des Benutzers S-1-5-21-7-1003 konnte nicht geladen "
              L"werden (C:\\Users\\carl\\NTUSER.DAT) [Fehler 32: "));
  EXPECT_TRUE(
      Printed(L"Die Registrierung des Benutzers S-1-5-21-7-1004 konnte nicht geladen "
              L"werden (C:\\Users\\dora\\NTUSER.DAT) [Fehler 1009: "));
  // Every file was offered once, and what loaded was unloaded.
  EXPECT_EQ(fakes.registry.HiveLog(),
            (std::vector<std::wstring>{L"load Tilvaro_S-1-5-21-7-1002 C:\\Users\\bob\\NTUSER.DAT",
                                       L"load Tilvaro_S-1-5-21-7-1003 C:\\Users\\carl\\NTUSER.DAT",
                                       L"load Tilvaro_S-1-5-21-7-1004 C:\\Users\\dora\\NTUSER.DAT",
                                       L"load Tilvaro_S-1-5-21-7-1005 C:\\Users\\eve\\NTUSER.DAT",
                                       L"unload Tilvaro_S-1-5-21-7-1002",
                                       L"unload Tilvaro_S-1-5-21-7-1005"}));
  // A scan changes nothing.
  EXPECT_TRUE(fakes.registry.KeyExists(bob, kCydoor));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyUsers, std::wstring(kAnna) + L"\\" + kCydoor));
}

TEST_F(AllUsersTest, CleanDeletesTheTwoKeysInEveryHiveAndNothingElse) {
  SeedTraces();
  fakes.registry.AddKey(bob, L"Software\\Cydoor Extra");
  fakes.registry.AddKey(kHkeyCurrentUser, kCydoor);
  EXPECT_EQ(Run(Mode::kClean), app::kExitCannotRun);  // carl and dora not searched
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyUsers, std::wstring(kAnna) + L"\\" + kCydoor));
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyUsers, std::wstring(kSystem) + L"\\" + kServices));
  EXPECT_FALSE(fakes.registry.KeyExists(bob, kCydoor));
  EXPECT_FALSE(fakes.registry.KeyExists(bob, kServices));
  EXPECT_TRUE(fakes.registry.KeyExists(bob, L"Software\\Cydoor Extra"));
  EXPECT_TRUE(fakes.registry.KeyExists(bob, L"Software\\Microsoft"));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyUsers, std::wstring(kAnna) + L"_Classes\\" + kCydoor));
  // The program's own HKEY_CURRENT_USER is one of the profiles below
  // HKEY_USERS on Windows; it is not a record of its own any more.
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyCurrentUser, kCydoor));
  EXPECT_TRUE(Printed(L"Keine suspekten Einträge gefunden.\r\n"));
}

TEST_F(AllUsersTest, LinkKeysInAUsersHiveAreLeftAloneAndReported) {
  // Eve's key leads to the machine's keys; in Dora's place, a hive whose
  // Software itself leads there.
  fakes.registry.AddKey(kHkeyLocalMachine, L"Software\\Important\\Deep");
  fakes.registry.AddKey(kHkeyLocalMachine, kCydoor);
  fakes.registry.AddRegLink(eve, kCydoor, kHkeyLocalMachine, L"Software\\Important");
  fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
  fakes.registry.RemoveKey(dora, L"Software");
  fakes.registry.AddRegLink(dora, L"Software", kHkeyLocalMachine, L"Software");
  EXPECT_EQ(Run(Mode::kClean), app::kExitTraces);
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyLocalMachine, L"Software\\Important\\Deep"));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyLocalMachine, kCydoor));
  EXPECT_TRUE(fakes.registry.KeyExists(eve, kCydoor));
  EXPECT_TRUE(
      Printed(L"Der Schlüssel HKEY_USERS\\S-1-5-21-7-1005\\Software\\Cydoor "
              L"(S-1-5-21-7-1005) konnte nicht gelöscht werden."));
  EXPECT_TRUE(
      Printed(L"Der Schlüssel HKEY_USERS\\S-1-5-21-7-1004\\Software\\Cydoor "
              L"(S-1-5-21-7-1004) konnte nicht gelöscht werden."));
}

TEST_F(AllUsersTest, ExitCodesOverAllProfiles) {
  const struct {
    const char* name;
    std::function<void()> setUp;
    Mode mode;
    int exitCode;
  } cases[] = {
      {"all reachable, nothing found", [] {}, Mode::kScan, app::kExitClean},
      {"traces in a loaded file", [this] { fakes.registry.AddKey(bob, kServices); }, Mode::kScan,
       app::kExitTraces},
      {"all cleaned", [this] { SeedTraces(); }, Mode::kClean, app::kExitClean},
      {"a standard user loads nothing", [this] { fakes.accounts.SetHivePrivilegesInToken(false); },
       Mode::kScan, app::kExitCannotRun},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Carl and Dora reachable unless a case says otherwise.
    fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
    fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
    fakes.accounts.SetHivePrivilegesInToken(true);
    c.setUp();
    EXPECT_EQ(Run(c.mode), c.exitCode) << printed;
    EXPECT_TRUE(fakes.registry.LoadedUserHives().empty());
  }
  // The standard user's run names the reason for each hive file.
  EXPECT_TRUE(Printed(L"PC042\\bob (S-1-5-21-7-1002) konnte nicht geladen werden"));
  EXPECT_TRUE(Printed(L"[Fehler 1300: "));
}

TEST_F(AllUsersTest, AHiveThatStaysOpenIsReportedNotForced) {
  // Another program opens a key in Bob's hive while it is loaded.
  platform::RegKey held = 0;
  bool opening = false;
  fakes.registry.beforeCall = [&](int) {
    if (held || opening || fakes.registry.LoadedUserHives().empty()) return;
    opening = true;
    fakes.registry.Open(kHkeyUsers, L"Tilvaro_S-1-5-21-7-1002\\Software", KeyAccess::kQuery, false,
                        &held);
  };
  EXPECT_EQ(Run(Mode::kScan), app::kExitCannotRun);
  fakes.registry.beforeCall = nullptr;
  EXPECT_TRUE(
      Printed(L"Die Registrierung des Benutzers PC042\\bob (S-1-5-21-7-1002) "
              L"(C:\\Users\\bob\\NTUSER.DAT) konnte nicht wieder entladen werden "
              L"[Fehler 5: Zugriff verweigert]; sie bleibt unter "
              L"HKEY_USERS\\Tilvaro_S-1-5-21-7-1002 geladen.\r\n"));
  // Printed before the report, which ends the output.
  EXPECT_LT(printed.find(L"wieder entladen"), printed.find(L"Untersuchung vom"));
  ASSERT_NE(held, 0u);
  fakes.registry.Close(held);
  // Left as it was: privileges off, the hive loaded until someone unloads it.
  EXPECT_EQ(fakes.registry.UnloadUserHive(L"Tilvaro_S-1-5-21-7-1002"),
            fake::kErrorPrivilegeNotHeld);
  uint32_t enabled = 0;
  fakes.accounts.EnableHivePrivileges(&enabled);
  EXPECT_EQ(fakes.registry.UnloadUserHive(L"Tilvaro_S-1-5-21-7-1002"), 0);
  fakes.accounts.RestorePrivileges(enabled);
}

TEST_F(AllUsersTest, AnEndRequestedMidwayUnloadsBeforeTheRunEnds) {
  SeedTraces();
  // A Ctrl+C while Bob's hive is loaded: no other file is loaded after it,
  // no step runs, and his hive is unloaded before the run ends.
  TestInterruption interruption(fakes.registry);
  fakes.registry.beforeCall = [&](int) {
    if (!fakes.registry.LoadedUserHives().empty()) interruption.requested = true;
  };
  EXPECT_EQ(Run(Mode::kClean, true, &interruption), app::kExitCannotRun);
  fakes.registry.beforeCall = nullptr;
  EXPECT_EQ(fakes.registry.HiveLog(),
            (std::vector<std::wstring>{L"load Tilvaro_S-1-5-21-7-1002 C:\\Users\\bob\\NTUSER.DAT",
                                       L"unload Tilvaro_S-1-5-21-7-1002"}));
  EXPECT_TRUE(fakes.registry.LoadedUserHives().empty());
  EXPECT_TRUE(fakes.registry.KeyExists(bob, kCydoor));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyUsers, std::wstring(kAnna) + L"\\" + kCydoor));
  EXPECT_EQ(printed, L"Abgebrochen. Die geladenen Benutzerprofile wurden wieder entladen.\r\n");
  // Told before the load, and told that nothing is held after the unload.
  ASSERT_FALSE(interruption.tells.empty());
  EXPECT_EQ(interruption.tells.front().hiveOps, 0u);
  EXPECT_EQ(interruption.tells.front().names,
            (std::vector<std::wstring>{L"Tilvaro_S-1-5-21-7-1002"}));
  EXPECT_EQ(interruption.tells.back().hiveOps, 2u);
  EXPECT_TRUE(interruption.tells.back().names.empty());
}

// The hives are loaded for the steps that read or clean them, and for no
// other: the scans' registry parts and the registry cleaning. Each load comes after the run
// told its interruption (and so the crash handler) the name it loads under,
// and that holds until the run tells it otherwise after the unload.
TEST_F(AllUsersTest, HivesAreLoadedOnlyForTheStepsThatReadOrCleanThem) {
  SeedTraces();
  for (const std::wstring& name : kNames) fakes.files.AddFile(Sys(name), 0, L"adware");
  fakes.files.AddFile(Cache(L"BANNER1.GIF"));
  // Every change of a file, with whether a hive was loaded meanwhile.
  std::vector<bool> loadedAtCall;
  std::vector<size_t> logAtCall;
  fakes.files.beforeCall = [&](int) {
    loadedAtCall.push_back(!fakes.registry.LoadedUserHives().empty());
    logAtCall.push_back(fakes.files.FileLog().size());
  };
  // Every folder of the system folder read, with whether a hive was loaded.
  std::vector<std::wstring> readWhileLoaded;
  size_t readsOfSystemFolder = 0;
  fakes.files.onRead = [&](const std::wstring& path) {
    if (path.compare(0, std::wstring(kSys).size(), kSys) != 0) return;
    ++readsOfSystemFolder;
    if (!fakes.registry.LoadedUserHives().empty()) readWhileLoaded.push_back(path);
  };
  TestInterruption interruption(fakes.registry);
  EXPECT_EQ(Run(Mode::kClean, true, &interruption), app::kExitCannotRun);  // carl, dora
  fakes.files.beforeCall = nullptr;
  fakes.files.onRead = nullptr;
  logAtCall.push_back(fakes.files.FileLog().size());
  // The searches for the suspect files and the banner cache, and the
  // steps on them, run with no hive loaded.
  EXPECT_GT(readsOfSystemFolder, 0u);
  EXPECT_EQ(readWhileLoaded, std::vector<std::wstring>{});
  ASSERT_FALSE(fakes.files.Exists(Sys(L"CD_CLINT.DLL")));
  ASSERT_FALSE(fakes.files.Exists(kCache));
  // The run's own log is written as the run goes; it is no step on a file.
  for (size_t call = 0; call < loadedAtCall.size(); ++call)
    EXPECT_FALSE(loadedAtCall[call] && logAtCall[call + 1] > logAtCall[call] &&
                 !IsLogLine(fakes.files.FileLog()[logAtCall[call]]))
        << "a file changed while a hive was loaded: " << fakes.files.FileLog()[logAtCall[call]];
  // Bob's hive, for the scan, the deactivation's scan, the cleaning with
  // its scan, and the banners' scan.
  std::wstring bobs;
  for (const std::wstring& line : fakes.registry.HiveLog())
    if (line.find(L"Tilvaro_S-1-5-21-7-1002") != std::wstring::npos) bobs += line[0];
  EXPECT_EQ(bobs, L"lulululu");
  EXPECT_FALSE(fakes.registry.KeyExists(bob, kCydoor));
  // Before every load, the last word to the interruption named the hive.
  const std::vector<std::wstring>& log = fakes.registry.HiveLog();
  for (size_t op = 0; op < log.size(); ++op) {
    if (log[op].rfind(L"load ", 0) != 0) continue;
    const std::wstring name = log[op].substr(5, log[op].find(L' ', 5) - 5);
    const TestInterruption::Tell* last = nullptr;
    for (const auto& tell : interruption.tells)
      if (tell.hiveOps <= op) last = &tell;
    ASSERT_NE(last, nullptr) << "nobody told before " << log[op];
    EXPECT_NE(std::find(last->names.begin(), last->names.end(), name), last->names.end())
        << log[op];
  }
  EXPECT_TRUE(interruption.tells.back().names.empty());
}

// A run that was killed while it held hives left them loaded: the next run
// with all users unloads them first and says so.
TEST_F(AllUsersTest, HivesThatAKilledRunLeftLoadedAreUnloadedFirst) {
  SeedTraces();
  uint32_t enabled = 0;
  fakes.accounts.EnableHivePrivileges(&enabled);
  ASSERT_EQ(fakes.registry.LoadUserHive(L"Tilvaro_S-1-5-21-7-1002", L"C:\\Users\\bob\\NTUSER.DAT"),
            0);
  ASSERT_EQ(fakes.registry.LoadUserHive(L"Tilvaro_S-1-5-21-7-1005", L"C:\\Users\\eve\\NTUSER.DAT"),
            0);
  fakes.accounts.RestorePrivileges(enabled);
  // Another program holds a key of Eve's open: hers stays.
  RegKey held = 0;
  ASSERT_EQ(fakes.registry.Open(kHkeyUsers, L"Tilvaro_S-1-5-21-7-1005\\Software", KeyAccess::kQuery,
                                false, &held),
            0);
  EXPECT_EQ(Run(Mode::kScan), app::kExitTraces);
  EXPECT_TRUE(
      Printed(L"Die Registrierung HKEY_USERS\\Tilvaro_S-1-5-21-7-1002 war von einem früheren "
              L"Lauf, der vorzeitig endete, noch geladen; sie wurde jetzt entladen.\r\n"));
  EXPECT_TRUE(
      Printed(L"Die Registrierung HKEY_USERS\\Tilvaro_S-1-5-21-7-1005 ist von einem früheren "
              L"Lauf, der vorzeitig endete, noch geladen und konnte nicht entladen werden "
              L"[Fehler 5: Zugriff verweigert].\r\n"));
  // Before anything else; then Bob's hive is loaded again and searched.
  EXPECT_EQ(printed.find(L"Die Registrierung HKEY_USERS\\Tilvaro_S-1-5-21-7-1002"), 0u);
  EXPECT_TRUE(Printed(L"HKEY_USERS\\S-1-5-21-7-1002\\Software\\Cydoor (PC042\\bob)"));
  fakes.registry.Close(held);
  // Without traces the run says by its code that it is not complete.
  fakes.registry.RemoveKey(bob, kCydoor);
  fakes.registry.RemoveKey(bob, kServices);
  fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
  fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
  fakes.registry.RemoveKey(kHkeyUsers, std::wstring(kAnna) + L"\\" + kCydoor);
  fakes.registry.RemoveKey(kHkeyUsers, std::wstring(kSystem) + L"\\" + kServices);
  fakes.accounts.EnableHivePrivileges(&enabled);
  ASSERT_EQ(fakes.registry.LoadUserHive(L"Tilvaro_S-1-5-21-7-1002", L"C:\\Users\\bob\\NTUSER.DAT"),
            0);
  fakes.accounts.RestorePrivileges(enabled);
  ASSERT_EQ(fakes.registry.Open(kHkeyUsers, L"Tilvaro_S-1-5-21-7-1002\\Software", KeyAccess::kQuery,
                                false, &held),
            0);
  EXPECT_EQ(Run(Mode::kScan), app::kExitCannotRun);
  fakes.registry.Close(held);
  fakes.accounts.EnableHivePrivileges(&enabled);
  EXPECT_EQ(fakes.registry.UnloadUserHive(L"Tilvaro_S-1-5-21-7-1002"), 0);
  fakes.accounts.RestorePrivileges(enabled);
}

// One run over every profile at a time: a second one waits a bounded time
// for the first, and never unloads the hives of a run that goes on; only
// those of a run that has ended. Where no lock can be relied on, no hive
// left loaded is unloaded.
TEST_F(AllUsersTest, OneRunOverEveryProfileAtATime) {
  const std::wstring kWaiting =
      L"Ein anderer Lauf mit /allusers ist noch nicht fertig; dieser wartet bis zu zwei Minuten "
      L"darauf.\r\n";
  const std::wstring kGaveUp =
      L"Der andere Lauf mit /allusers war nach zwei Minuten noch nicht fertig; dieser Lauf endet, "
      L"ohne etwas durchsucht oder geändert zu haben.\r\n";
  const std::wstring kUnloaded =
      L"Die Registrierung HKEY_USERS\\Tilvaro_S-1-5-21-7-1002 war von einem früheren Lauf, der "
      L"vorzeitig endete, noch geladen; sie wurde jetzt entladen.\r\n";
  const std::wstring kUnguarded =
      L"Die Sperre, die zwei Läufe mit /allusers voneinander fernhält, ließ sich nicht nehmen (ein "
      L"Benutzer ohne Administratorrechte hat ihren Namen belegt, oder Windows verweigerte sie). "
      L"Registrierungen, die unter HKEY_USERS\\Tilvaro_… geladen sind, bleiben deshalb geladen: "
      L"sie könnten einem Lauf gehören, der noch läuft.\r\n"
      L"Die Registrierung HKEY_USERS\\Tilvaro_S-1-5-21-7-1002 ist noch geladen; sie bleibt es.\r\n";
  const std::wstring kBobsHive = L"Tilvaro_S-1-5-21-7-1002";
  const auto loadBobs = [&] {
    uint32_t enabled = 0;
    fakes.accounts.EnableHivePrivileges(&enabled);
    EXPECT_EQ(fakes.registry.LoadUserHive(kBobsHive, L"C:\\Users\\bob\\NTUSER.DAT"), 0);
    fakes.accounts.RestorePrivileges(enabled);
  };
  const auto unloadBobs = [&] {
    uint32_t enabled = 0;
    fakes.accounts.EnableHivePrivileges(&enabled);
    fakes.registry.UnloadUserHive(kBobsHive);
    fakes.accounts.RestorePrivileges(enabled);
  };
  enum class Other { kNone, kGoesOn, kEndsMeanwhile, kNameTakenFirst };
  const struct Case {
    const char* name;
    Other other;
    int exitCode;
    std::wstring printedFirst;  // the lines before anything else
    bool searched;              // a report follows
    bool bobsHiveStays;         // the other run's, or the killed run's
  } cases[] = {
      {"a killed run left its hive", Other::kNone, app::kExitClean, kUnloaded, true, false},
      {"another run goes on", Other::kGoesOn, app::kExitCannotRun, kWaiting + kGaveUp, false, true},
      {"another run ends meanwhile", Other::kEndsMeanwhile, app::kExitClean, kWaiting, true, false},
      {"the lock's name taken first by a standard user", Other::kNameTakenFirst,
       app::kExitCannotRun, kUnguarded, true, true},
  };
  fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
  fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::FakeSystem& lock = fakes.system;
    lock = fake::FakeSystem();
    loadBobs();
    const size_t hiveOps = fakes.registry.HiveLog().size();
    switch (c.other) {
      case Other::kNone:
        break;
      case Other::kGoesOn:
        lock.LetAnotherRunHoldTheLock();
        break;
      case Other::kEndsMeanwhile:
        lock.LetAnotherRunHoldTheLock(unloadBobs);
        break;
      case Other::kNameTakenFirst:
        lock.TakeTheLocksNameFirst();
        break;
    }
    EXPECT_EQ(Run(Mode::kScan), c.exitCode) << printed;
    EXPECT_EQ(printed.substr(0, c.printedFirst.size()), c.printedFirst) << printed;
    EXPECT_EQ(Printed(L"Untersuchung vom"), c.searched) << printed;
    const std::vector<std::wstring> loaded = fakes.registry.LoadedUserHives();
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), kBobsHive) != loaded.end(), c.bobsHiveStays);
    // Every wait is bounded, and the lock is let go of at the end.
    for (uint32_t wait : lock.LockWaits()) EXPECT_LT(wait, 0xFFFFFFFFu);
    EXPECT_FALSE(lock.LockHeld());
    if (!c.searched) {
      // Nothing loaded or unloaded: the other run's hive is its own.
      EXPECT_EQ(fakes.registry.HiveLog().size(), hiveOps);
    }
    unloadBobs();
  }
}

// HKEY_USERS\.DEFAULT is what services running as SYSTEM write to as their
// HKEY_CURRENT_USER. Windows makes HKEY_USERS\S-1-5-18 a link to it: then
// the one search goes by SYSTEM's name. Wine has no S-1-5-18 at all.
TEST_F(AllUsersTest, TheDefaultHiveIsSearchedOnce) {
  const std::wstring kSystemLine =
      L"HKEY_USERS\\S-1-5-18\\Software\\Cydoor (NT-AUTORITÄT\\SYSTEM)\r\n";
  const std::wstring kDefaultLine = L"HKEY_USERS\\.DEFAULT\\Software\\Cydoor (.DEFAULT)\r\n";
  const struct {
    const char* name;
    std::function<void()> system;  // what S-1-5-18 is
    std::vector<std::wstring> found;
  } cases[] = {
      {"a link to .DEFAULT, as on Windows",
       [&] { fakes.registry.AddRegLink(kHkeyUsers, kSystem, kHkeyUsers, L".DEFAULT"); },
       {kSystemLine}},
      {"missing, as under Wine",
       [&] {
         fakes.registry.RemoveKey(kHkeyLocalMachine, std::wstring(kProfiles) + L"\\" + kSystem);
       },
       {kDefaultLine}},
      {"a hive of its own", [&] { fakes.registry.AddKey(kHkeyUsers, kSystem); }, {kDefaultLine}},
      {"a link elsewhere",
       [&] { fakes.registry.AddRegLink(kHkeyUsers, kSystem, kHkeyUsers, kAnna); },
       {kDefaultLine}},
  };
  fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
  fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
  fakes.registry.AddKey(kHkeyUsers, std::wstring(L".DEFAULT\\") + kCydoor);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.registry.RemoveKey(kHkeyUsers, kSystem);
    fakes.registry.SetText(kHkeyLocalMachine, std::wstring(kProfiles) + L"\\" + kSystem,
                           L"ProfileImagePath", L"%SystemRoot%\\system32\\config\\systemprofile");
    c.system();
    EXPECT_EQ(Run(Mode::kScan), app::kExitTraces) << printed;
    std::wstring expected = L"Folgende Einträge wurden gefunden:\r\n";
    for (size_t i = 0; i < c.found.size(); ++i)
      expected += L"[" + std::to_wstring(i + 1) + L"] " + c.found[i];
    const std::wstring section = RegistrySection();
    EXPECT_NE(section.find(expected + L"\r\n"), std::wstring::npos) << section;
  }
}

// Right before SYSTEM loads a profile's hive file, the file and the profile
// folder are checked through handles: a link there, or a second name of the
// file, would make SYSTEM load and write a file of someone else's choice.
TEST_F(AllUsersTest, AHiveFileIsLoadedOnlyWhenItAndItsFolderAreTheProfilesOwn) {
  const std::wstring kFolder = L"C:\\Users\\bob";
  const std::wstring kFile = L"C:\\Users\\bob\\NTUSER.DAT";
  const std::wstring kNotLoaded =
      L"Die Registrierung des Benutzers PC042\\bob (S-1-5-21-7-1002) wurde nicht geladen "
      L"(C:\\Users\\bob\\NTUSER.DAT): ";
  const std::wstring kNotSearched = L"; sie wurde nicht durchsucht.\r\n";
  const struct {
    const char* name;
    std::function<void()> layout;
    const wchar_t* refusal;  // nullptr: loaded
  } cases[] = {
      {"owned by Bob", [] {}, nullptr},
      {"owned by SYSTEM", [&] { fakes.files.SetOwner(kFile, L"S-1-5-18"); }, nullptr},
      {"owned by Administrators", [&] { fakes.files.SetOwner(kFile, L"S-1-5-32-544"); }, nullptr},
      {"owned by the account that runs the program",
       [&] {
         fakes.accounts.SetOwnSid(L"S-1-5-21-7-500");
         fakes.files.SetOwner(kFile, L"S-1-5-21-7-500");
       },
       nullptr},
      {"the folder a cloud placeholder, no link",
       [&] {
         fakes.files.Remove(kFolder);
         fakes.files.AddReparseDir(kFolder, fake::FakeFiles::kTagCloud);
         fakes.files.AddFile(kFile);
       },
       nullptr},
      {"owned by Carl", [&] { fakes.files.SetOwner(kFile, kCarl); },
       L"NTUSER.DAT gehört weder dem Benutzer noch SYSTEM oder den Administratoren, sondern "
       L"S-1-5-21-7-1003"},
      {"on a volume without owners", [&] { fakes.files.SetNoRights(kFolder); },
       L"NTUSER.DAT hat keinen Besitzer (ein Laufwerk ohne Rechte)"},
      {"a second name of a system file",
       [&] {
         fakes.files.AddFile(L"C:\\WINDOWS\\SYSTEM\\config\\SAM");
         fakes.files.Remove(kFile);
         fakes.files.AddHardLink(kFile, L"C:\\WINDOWS\\SYSTEM\\config\\SAM");
       },
       L"NTUSER.DAT hat mehrere Namen (feste Verknüpfungen)"},
      {"NTUSER.DAT a symbolic link",
       [&] {
         fakes.files.AddFile(L"C:\\WINDOWS\\SYSTEM\\config\\SAM");
         fakes.files.Remove(kFile);
         fakes.files.AddFileLink(kFile, L"C:\\WINDOWS\\SYSTEM\\config\\SAM");
       },
       L"der Profilordner oder NTUSER.DAT ist eine Verknüpfung (Verzeichnisverbindung, "
       L"Bereitstellungspunkt oder symbolische Verknüpfung)"},
      {"the folder a mount point",
       [&] {
         fakes.files.AddFile(L"C:\\Elsewhere\\NTUSER.DAT");
         fakes.files.SetOwner(L"C:\\Elsewhere\\NTUSER.DAT", kBob);
         fakes.files.Remove(kFolder);
         fakes.files.AddLink(kFolder, L"C:\\Elsewhere");
       },
       L"der Profilordner oder NTUSER.DAT ist eine Verknüpfung (Verzeichnisverbindung, "
       L"Bereitstellungspunkt oder symbolische Verknüpfung)"},
  };
  fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
  fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.files.Remove(kFolder);
    fakes.files.Remove(L"C:\\Elsewhere");
    fakes.files.Remove(L"C:\\WINDOWS\\SYSTEM\\config");
    fakes.files.AddFile(kFile);
    fakes.files.SetOwner(kFile, kBob);
    fakes.accounts.SetOwnSid(L"S-1-5-18");
    c.layout();
    const size_t before = fakes.registry.HiveLog().size();
    const int exitCode = Run(Mode::kScan);
    const std::vector<std::wstring>& log = fakes.registry.HiveLog();
    const bool loaded =
        std::find(log.begin() + static_cast<std::ptrdiff_t>(before), log.end(),
                  L"load Tilvaro_S-1-5-21-7-1002 C:\\Users\\bob\\NTUSER.DAT") != log.end();
    if (c.refusal) {
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(Printed(kNotLoaded + c.refusal + kNotSearched)) << printed;
      EXPECT_EQ(exitCode, app::kExitCannotRun);
    } else {
      EXPECT_TRUE(loaded);
      EXPECT_FALSE(Printed(L"PC042\\bob")) << printed;
      EXPECT_EQ(exitCode, app::kExitClean);
    }
  }
}

// The load opens the log files beside NTUSER.DAT too, by path, as SYSTEM,
// and writes them: each that is there is checked as NTUSER.DAT is. The
// folder is held from the check to the load, so it cannot be swapped
// meanwhile; what can be swapped in that moment (a file in it) is found by
// the look right after the load, and the hive unloaded at once.
TEST_F(AllUsersTest, EveryFileTheLoadOpensIsChecked) {
  const std::wstring kFolder = L"C:\\Users\\bob";
  const std::wstring kFile = kFolder + L"\\NTUSER.DAT";
  const std::wstring kSam = L"C:\\WINDOWS\\SYSTEM\\config\\SAM";
  const std::wstring kNotLoaded =
      L"Die Registrierung des Benutzers PC042\\bob (S-1-5-21-7-1002) wurde nicht geladen "
      L"(C:\\Users\\bob\\NTUSER.DAT): ";
  const std::wstring kUnloaded =
      L"Die Registrierung des Benutzers PC042\\bob (S-1-5-21-7-1002) wurde gleich nach dem "
      L"Laden wieder entladen (C:\\Users\\bob\\NTUSER.DAT): ";
  const std::wstring kNotSearched = L"; sie wurde nicht durchsucht.\r\n";
  const std::wstring kLink =
      L" ist eine Verknüpfung (Verzeichnisverbindung, Bereitstellungspunkt oder symbolische "
      L"Verknüpfung)";
  const std::wstring kNames = L" hat mehrere Namen (feste Verknüpfungen)";
  // Elsewhere, a hive file with a trace, of Bob's: what a swap would load.
  const std::wstring kElsewhere = L"C:\\Elsewhere\\NTUSER.DAT";
  const struct Case {
    const char* name;
    std::function<void()> layout;  // before the run
    std::function<void()> race;    // between the check and the load
    std::wstring refusal;          // empty: Bob's own hive loaded and searched
    bool systemFileKept;           // what SYSTEM would write through a link stays
  } cases[] = {
      {"log files as Windows leaves them",
       [&] {
         fakes.files.AddFile(kFile + L".LOG1");
         fakes.files.SetOwner(kFile + L".LOG1", kBob);
         fakes.files.AddFile(kFile + L".LOG2");
         fakes.files.SetOwner(kFile + L".LOG2", L"S-1-5-18");
       },
       nullptr, L"", true},
      {"NTUSER.DAT.LOG1 a second name of a system file",
       [&] { fakes.files.AddHardLink(kFile + L".LOG1", kSam); }, nullptr,
       kNotLoaded + L"NTUSER.DAT.LOG1" + kNames, true},
      {"NTUSER.DAT.LOG2 a symbolic link to a system file",
       [&] { fakes.files.AddFileLink(kFile + L".LOG2", kSam); }, nullptr,
       kNotLoaded + L"NTUSER.DAT.LOG2" + kLink, true},
      {"NTUSER.DAT.LOG (XP) owned by Carl",
       [&] {
         fakes.files.AddFile(kFile + L".LOG");
         fakes.files.SetOwner(kFile + L".LOG", kCarl);
       },
       nullptr,
       kNotLoaded +
           L"NTUSER.DAT.LOG gehört weder dem Benutzer noch SYSTEM oder den Administratoren, "
           L"sondern S-1-5-21-7-1003",
       true},
      {"NTUSER.DAT.LOG1 made a second name of a system file after the check", nullptr,
       [&] { fakes.files.AddHardLink(kFile + L".LOG1", kSam); },
       kUnloaded + L"NTUSER.DAT.LOG1" + kNames, false},
      {"NTUSER.DAT.LOG2 put in place as a link after the check",
       [&] { fakes.files.AddFile(kFile + L".LOG2"); },
       [&] {
         fakes.files.Remove(kFile + L".LOG2");
         fakes.files.AddFileLink(kFile + L".LOG2", kSam);
       },
       kUnloaded + L"NTUSER.DAT.LOG2" + kLink, false},
      {"NTUSER.DAT swapped for another file after the check", nullptr,
       [&] {
         fakes.files.Remove(kFile);
         fakes.files.AddHardLink(kFile, kElsewhere);
         fakes.files.Remove(kElsewhere);
       },
       kUnloaded +
           L"NTUSER.DAT war nicht mehr die Datei, die vor dem Laden geprüft wurde (eine andere "
           L"Datei oder eine Verknüpfung an ihrer Stelle)",
       true},
      // Held: Windows lets nobody rename it, so the swap fails.
      {"the folder swapped for a mount point after the check", nullptr,
       [&] {
         EXPECT_FALSE(fakes.files.SwapForLink(kFolder, L"C:\\Elsewhere"));
         fakes.files.AddFile(kFolder + L"\\NTUSER.DAT");
       },
       L"", true},
  };
  fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
  fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const wchar_t* log : {L".LOG", L".LOG1", L".LOG2"}) fakes.files.Remove(kFile + log);
    fakes.files.Remove(L"C:\\Elsewhere");
    fakes.files.Remove(kSam);
    fakes.files.AddFile(kSam, 0, L"the machine's accounts");
    fakes.files.AddFile(kElsewhere);
    fakes.files.SetOwner(kElsewhere, kBob);
    const uint32_t elsewhere = fakes.registry.AddHiveFile(kElsewhere);
    fakes.registry.AddKey(elsewhere, kCydoor);
    if (c.layout) c.layout();
    bool raced = false;
    fakes.registry.beforeHiveLoad = [&](const std::wstring& file) {
      if (raced || file != kFile || !c.race) return;
      raced = true;
      c.race();
    };
    const int exitCode = Run(Mode::kScan);
    fakes.registry.beforeHiveLoad = nullptr;
    if (c.refusal.empty()) {
      EXPECT_FALSE(Printed(L"PC042\\bob")) << printed;
      EXPECT_EQ(exitCode, app::kExitClean) << printed;
    } else {
      EXPECT_TRUE(Printed(c.refusal + kNotSearched)) << printed;
      EXPECT_EQ(exitCode, app::kExitCannotRun) << printed;
    }
    // Nothing of the other file was searched as Bob's.
    EXPECT_FALSE(Printed(L"HKEY_USERS\\S-1-5-21-7-1002\\Software\\Cydoor")) << printed;
    if (c.systemFileKept) {
      EXPECT_EQ(fakes.files.Content(kSam), L"the machine's accounts");
    }
    // Whatever was loaded is unloaded again.
    EXPECT_TRUE(fakes.registry.LoadedUserHives().empty());
  }
}

// A hive refused by the look after its load that another program keeps
// from being unloaded (it opened a key in it) is never searched, stays
// known as loaded to the run's interruption, and is tried again at the end.
TEST_F(AllUsersTest, AHiveRefusedAfterItsLoadIsNotSearchedWhileItStaysLoaded) {
  const std::wstring kFile = L"C:\\Users\\bob\\NTUSER.DAT";
  fakes.files.AddFile(L"C:\\Dokumente\\precious.doc");
  fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
  fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
  fakes.registry.AddKey(bob, kCydoor);
  fakes.registry.beforeHiveLoad = [&](const std::wstring& file) {
    if (file == kFile && !fakes.files.Exists(kFile + L".LOG1"))
      fakes.files.AddHardLink(kFile + L".LOG1", L"C:\\Dokumente\\precious.doc");
  };
  platform::RegKey held = 0;
  fakes.registry.beforeCall = [&](int) {
    if (held || fakes.registry.LoadedUserHives().empty()) return;
    fakes.registry.beforeCall = nullptr;
    fakes.registry.Open(kHkeyUsers, L"Tilvaro_S-1-5-21-7-1002\\Software", KeyAccess::kQuery, false,
                        &held);
  };
  TestInterruption interruption(fakes.registry);
  EXPECT_EQ(Run(Mode::kClean, true, &interruption), app::kExitCannotRun);
  fakes.registry.beforeHiveLoad = nullptr;
  fakes.registry.beforeCall = nullptr;
  EXPECT_TRUE(
      Printed(L"Die Registrierung des Benutzers PC042\\bob (S-1-5-21-7-1002) wurde nach dem "
              L"Laden abgelehnt (C:\\Users\\bob\\NTUSER.DAT): NTUSER.DAT.LOG1 hat mehrere Namen "
              L"(feste Verknüpfungen); sie wurde nicht durchsucht.\r\n"))
      << printed;
  EXPECT_TRUE(Printed(L"(C:\\Users\\bob\\NTUSER.DAT) konnte nicht wieder entladen werden"))
      << printed;
  EXPECT_TRUE(fakes.registry.KeyExists(bob, kCydoor));
  EXPECT_FALSE(Printed(L"HKEY_USERS\\S-1-5-21-7-1002\\Software\\Cydoor")) << printed;
  ASSERT_FALSE(interruption.tells.empty());
  EXPECT_EQ(interruption.tells.back().names,
            (std::vector<std::wstring>{L"Tilvaro_S-1-5-21-7-1002"}));
  ASSERT_NE(held, 0u);
  fakes.registry.Close(held);
  uint32_t enabled = 0;
  fakes.accounts.EnableHivePrivileges(&enabled);
  EXPECT_EQ(fakes.registry.UnloadUserHive(L"Tilvaro_S-1-5-21-7-1002"), 0);
  fakes.accounts.RestorePrivileges(enabled);
}

// What a run prints and ends with, by mode, by whether it takes every
// profile and whether a profile's hive cannot be loaded, and by a Ctrl+C
// that comes at the first moment the run holds something that an end waits
// for: a loaded hive, or a step under way. (A Ctrl+C while the run holds
// nothing ends the program at once; no run of the table holds nothing
// throughout but the scan of the program's own user.) The machine has a
// suspect file, a backup of another and a key in Bob's hive file.
TEST(AllUsersRuns, ExitCodesAndLinesByModeProfilesAndCtrlC) {
  enum Unreachable { kNone, kCarl, kAll };
  const struct {
    Mode mode;
    bool allUsers;
    Unreachable unreachable;
    bool ctrlC;
    int exitCode;
    bool stopped, unloaded, carl, report;  // the lines printed
  } cases[] = {
      // mode        all    unreachable ctrlC  exit  stop  unl.   carl   report
      // (The hives are loaded for the registry part alone: a Ctrl+C as they
      // are loaded comes after the suspect file was found, which is left.)
      {Mode::kScan, false, kNone, false, app::kExitTraces, false, false, false, true},
      {Mode::kScan, false, kNone, true, app::kExitTraces, false, false, false, true},
      {Mode::kScan, true, kNone, false, app::kExitTraces, false, false, false, true},
      {Mode::kScan, true, kNone, true, app::kExitTraces, true, true, false, false},
      {Mode::kScan, true, kCarl, false, app::kExitTraces, false, false, true, true},
      {Mode::kScan, true, kCarl, true, app::kExitTraces, true, true, false, false},
      {Mode::kScan, true, kAll, false, app::kExitTraces, false, false, true, true},
      {Mode::kScan, true, kAll, true, app::kExitTraces, false, false, true, true},
      {Mode::kClean, false, kNone, false, app::kExitClean, false, false, false, true},
      // A Ctrl+C after the first search found traces: they are left.
      {Mode::kClean, false, kNone, true, app::kExitTraces, true, false, false, false},
      {Mode::kClean, true, kNone, false, app::kExitClean, false, false, false, true},
      {Mode::kClean, true, kNone, true, app::kExitTraces, true, true, false, false},
      {Mode::kClean, true, kCarl, false, app::kExitCannotRun, false, false, true, true},
      {Mode::kClean, true, kCarl, true, app::kExitTraces, true, true, false, false},
      {Mode::kClean, true, kAll, false, app::kExitCannotRun, false, false, true, true},
      {Mode::kClean, true, kAll, true, app::kExitTraces, true, false, true, false},
      {Mode::kRestore, false, kNone, false, app::kExitClean, false, false, false, true},
      {Mode::kRestore, false, kNone, true, app::kExitCannotRun, true, false, false, false},
      {Mode::kRestore, true, kNone, false, app::kExitClean, false, false, false, true},
      {Mode::kRestore, true, kNone, true, app::kExitCannotRun, true, true, false, false},
      {Mode::kRestore, true, kCarl, false, app::kExitCannotRun, false, false, true, true},
      {Mode::kRestore, true, kCarl, true, app::kExitCannotRun, true, true, false, false},
      {Mode::kRestore, true, kAll, false, app::kExitCannotRun, false, false, true, true},
      {Mode::kRestore, true, kAll, true, app::kExitCannotRun, true, false, true, false},
  };
  const char* const kModes[] = {"", "/scan", "/clean", "/restore"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << kModes[static_cast<int>(c.mode)] << (c.allUsers ? " /allusers" : "")
                 << " unreachable " << c.unreachable << (c.ctrlC ? " Ctrl+C" : ""));
    fake::Fakes fakes;
    Prepare(fakes);
    const Profiles profiles(fakes);
    fakes.registry.FailHiveLoad(L"C:\\Users\\dora\\NTUSER.DAT", 0);
    if (c.unreachable == kNone) fakes.registry.FailHiveLoad(L"C:\\Users\\carl\\NTUSER.DAT", 0);
    if (c.unreachable == kAll) fakes.accounts.SetHivePrivilegesInToken(false);
    fakes.registry.AddKey(profiles.bob, kCydoor);
    fakes.files.AddFile(std::wstring(kSys) + L"CD_GIF.DLL", 0, L"adware");
    fakes.files.AddFile(std::wstring(kBackup) + L"CD_CLINT.DLL", 0, L"backup");
    TestInterruption interruption(fakes.registry);
    interruption.ctrlCWhileHolding = c.ctrlC;
    fakes.registry.beforeCall = [&](int) {
      if (c.ctrlC && !fakes.registry.LoadedUserHives().empty()) interruption.requested = true;
    };
    std::wstring printed;
    EXPECT_EQ(RunPrinted(fakes, c.mode, c.allUsers, &printed, &interruption), c.exitCode)
        << printed;
    fakes.registry.beforeCall = nullptr;
    const auto has = [&](const wchar_t* text) { return printed.find(text) != std::wstring::npos; };
    EXPECT_EQ(has(L"Abgebrochen."), c.stopped) << printed;
    EXPECT_EQ(has(L"Die geladenen Benutzerprofile wurden wieder entladen."), c.unloaded) << printed;
    EXPECT_EQ(has(L"Die Registrierung des Benutzers S-1-5-21-7-1003 konnte nicht geladen werden"),
              c.carl)
        << printed;
    EXPECT_EQ(has(L"Untersuchung vom"), c.report) << printed;
    EXPECT_TRUE(fakes.registry.LoadedUserHives().empty());
  }
}

TEST_F(AllUsersTest, WithoutAllUsersOnlyTheProgramsOwnUserCounts) {
  SeedTraces();
  fakes.registry.AddKey(kHkeyCurrentUser, kCydoor);
  EXPECT_EQ(Run(Mode::kClean, false), app::kExitClean);
  EXPECT_TRUE(fakes.registry.HiveLog().empty());
  EXPECT_FALSE(fakes.registry.KeyExists(kHkeyCurrentUser, kCydoor));
  EXPECT_TRUE(fakes.registry.KeyExists(bob, kCydoor));
  EXPECT_TRUE(fakes.registry.KeyExists(kHkeyUsers, std::wstring(kAnna) + L"\\" + kCydoor));
  EXPECT_FALSE(Printed(L"HKEY_USERS"));
}

}  // namespace
