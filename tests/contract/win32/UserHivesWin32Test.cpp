// The users' hives on the real platform: a hive file saved from a scratch
// key, loaded below HKEY_USERS and unloaded again, with the privileges that
// this needs turned on and off; the profile list and account names as the
// system keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Interrupt_win.h"
#include "app/UserHives.h"
#include "keys/RegistryKeys.h"
#include "win32/Handles_win.h"
#include "win32/Nt_win.h"
#include "win32/Services_win.h"

namespace {

using platform::KeyAccess;
using platform::RegKeyHandle;

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

constexpr wchar_t kScratch[] = L"Software\\TilvaroContractHive";
constexpr wchar_t kLoadedAs[] = L"TilvaroContractLoaded";

class UserHivesWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(platform::Win32Services());
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    file = std::wstring(temp) + L"TilvaroContract.hiv";
    DeleteFileW(file.c_str());
    keys::DeleteRegistryTree(platform::kHkeyCurrentUser, kScratch, L"");
  }
  void TearDown() override {
    uint32_t enabled = 0;
    platform::Acct().EnableHivePrivileges(&enabled);
    platform::Reg().UnloadUserHive(kLoadedAs);
    platform::Acct().RestorePrivileges(enabled);
    // Wine leaves the key of a hive that failed to load.
    if (UnderWine()) RegDeleteKeyW(HKEY_USERS, kLoadedAs);
    keys::DeleteRegistryTree(platform::kHkeyCurrentUser, kScratch, L"");
    DeleteFileW(file.c_str());
  }

  // A hive file holding Software\Cydoor and Software\Keep.
  void SaveHiveFile() {
    for (const wchar_t* below : {L"\\Software\\Cydoor", L"\\Software\\Keep"}) {
      platform::Hkey made;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kScratch) + below).c_str(), 0,
                                nullptr, 0, KEY_ALL_ACCESS, nullptr, made.Receive(), nullptr),
                ERROR_SUCCESS);
    }
    platform::Hkey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kScratch, 0, KEY_ALL_ACCESS, key.Receive()),
              ERROR_SUCCESS);
    uint32_t enabled = 0;
    ASSERT_EQ(platform::Acct().EnableHivePrivileges(&enabled), 0u);
    const LONG saved = RegSaveKeyW(key.get(), file.c_str(), nullptr);
    platform::Acct().RestorePrivileges(enabled);
    ASSERT_EQ(saved, ERROR_SUCCESS);
  }

  std::wstring file;
};

TEST_F(UserHivesWin32, LoadedWithThePrivilegesAndUnloadedOnlyWhenNoKeyIsOpen) {
  SaveHiveFile();
  platform::Registry& reg = platform::Reg();
  uint32_t enabled = 0;
  ASSERT_EQ(platform::Acct().EnableHivePrivileges(&enabled), 0u);
  ASSERT_EQ(reg.LoadUserHive(kLoadedAs, file), ERROR_SUCCESS);
  platform::Acct().RestorePrivileges(enabled);

  const std::wstring cydoor = std::wstring(kLoadedAs) + L"\\Software\\Cydoor";
  EXPECT_TRUE(keys::RegistryKeyExists(platform::kHkeyUsers, cydoor));
  if (!UnderWine()) {
    // Windows refuses to unload a hive while a key in it is open (Wine
    // unloads it).
    RegKeyHandle open;
    ASSERT_EQ(reg.Open(platform::kHkeyUsers, cydoor, KeyAccess::kQuery, false, open.Receive()), 0);
    ASSERT_EQ(platform::Acct().EnableHivePrivileges(&enabled), 0u);
    EXPECT_NE(reg.UnloadUserHive(kLoadedAs), ERROR_SUCCESS);
    platform::Acct().RestorePrivileges(enabled);
  }
  // The deletion below HKEY_USERS takes the key and nothing beside it.
  keys::DeleteRegistryTree(platform::kHkeyUsers, cydoor, L"");
  EXPECT_FALSE(keys::RegistryKeyExists(platform::kHkeyUsers, cydoor));
  EXPECT_TRUE(
      keys::RegistryKeyExists(platform::kHkeyUsers, std::wstring(kLoadedAs) + L"\\Software\\Keep"));

  ASSERT_EQ(platform::Acct().EnableHivePrivileges(&enabled), 0u);
  EXPECT_EQ(reg.UnloadUserHive(kLoadedAs), ERROR_SUCCESS);
  platform::Acct().RestorePrivileges(enabled);
  EXPECT_FALSE(keys::RegistryKeyExists(platform::kHkeyUsers, kLoadedAs));
}

TEST_F(UserHivesWin32, AFileThatIsNoHiveIsRefused) {
  {
    platform::FileHandle out(
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(out);
    DWORD written = 0;
    WriteFile(out.get(), "not a hive\r\n", 12, &written, nullptr);
  }
  uint32_t enabled = 0;
  ASSERT_EQ(platform::Acct().EnableHivePrivileges(&enabled), 0u);
  EXPECT_NE(platform::Reg().LoadUserHive(kLoadedAs, file), ERROR_SUCCESS);
  EXPECT_NE(platform::Reg().LoadUserHive(kLoadedAs, file + L".missing"), ERROR_SUCCESS);
  platform::Acct().RestorePrivileges(enabled);
  // Windows leaves nothing behind; Wine an empty key of that name.
  if (!UnderWine()) {
    EXPECT_FALSE(keys::RegistryKeyExists(platform::kHkeyUsers, kLoadedAs));
  }
}

TEST_F(UserHivesWin32, ProfilesAndAccounts) {
  // The signed-in user's own hive is one of those below HKEY_USERS, and
  // its profile is in the machine's list with a folder.
  app::UserHives hives;
  hives.Open();
  wchar_t user[256] = {};
  DWORD size = 256;
  GetUserNameW(user, &size);
  bool own = false;
  for (const app::UserHive& hive : hives.Hives()) {
    EXPECT_FALSE(hive.LoadedHere) << "the signed-in user's hive is loaded already";
    const size_t slash = hive.Account.find(L'\\');
    own = own || hive.Account.substr(slash == std::wstring::npos ? 0 : slash + 1) == user;
  }
  EXPECT_TRUE(own) << "no hive of " << std::string(user, user + wcslen(user));
  hives.Close();
  EXPECT_TRUE(hives.NotUnloaded().empty());
}

// ---- Every way out of a run that holds hives.

constexpr wchar_t kCrashedAs[] = L"TilvaroContractCrash";

bool HiveLoadedAs(const wchar_t* name) {
  return keys::RegistryKeyExists(platform::kHkeyUsers, name);
}

void UnloadIfLoaded(const wchar_t* name) {
  if (!HiveLoadedAs(name)) return;
  uint32_t enabled = 0;
  platform::Acct().EnableHivePrivileges(&enabled);
  platform::Reg().UnloadUserHive(name);
  platform::Acct().RestorePrivileges(enabled);
}

volatile int deepest = 1 << 30;

// Recurses until the stack is gone.
int Deeper(int depth) {
  volatile char room[1024];
  room[0] = static_cast<char>(depth);
  return depth < deepest ? Deeper(depth + 1) + room[0] : room[0];
}

enum class Crash { kAccessViolation, kStackOverflow, kAbort };

// The unattended run's holder of the console's breaks told of a loaded hive
// with a key of it open, as a walk inside it would hold one, then a crash.
void LoadAndCrash(const std::wstring& file, Crash crash) {
  app::ConsoleInterruption interruption;
  uint32_t enabled = 0;
  platform::Acct().EnableHivePrivileges(&enabled);
  interruption.HoldingHives({kCrashedAs});
  const long loaded = platform::Reg().LoadUserHive(kCrashedAs, file);
  platform::Acct().RestorePrivileges(enabled);
  if (loaded != ERROR_SUCCESS) std::_Exit(101);
  HKEY open = nullptr;
  RegOpenKeyExW(HKEY_USERS, (std::wstring(kCrashedAs) + L"\\Software\\Cydoor").c_str(), 0, KEY_READ,
                &open);
  switch (crash) {
    case Crash::kAccessViolation:
      *static_cast<volatile int*>(nullptr) = 1;
      break;
    case Crash::kStackOverflow:
      Deeper(0);
      break;
    case Crash::kAbort:
      std::abort();
  }
  std::_Exit(102);
}

TEST_F(UserHivesWin32, ACrashUnloadsTheHivesTheRunHolds) {
  const struct {
    const char* name;
    Crash crash;
  } cases[] = {{"access violation", Crash::kAccessViolation},
               {"stack overflow", Crash::kStackOverflow},
               {"abort", Crash::kAbort}};
  SaveHiveFile();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Wine 8 cannot handle an exception after a stack overflow: its own
    // handling overflows the one page left, and the process hangs. Only the
    // next run unloads then (tests/e2e/all_users.sh shows that for a kill).
    if (c.crash == Crash::kStackOverflow && UnderWine()) continue;
    UnloadIfLoaded(kCrashedAs);
    EXPECT_EXIT(
        LoadAndCrash(file, c.crash), [](int code) { return code != 101 && code != 102; }, "");
    EXPECT_FALSE(HiveLoadedAs(kCrashedAs)) << "left loaded after a crash";
    UnloadIfLoaded(kCrashedAs);
  }
}

// A run killed while it held hives leaves them loaded: the next run with
// all users unloads every hive named as one of the program's.
TEST_F(UserHivesWin32, HivesThatAKilledRunLeftAreUnloadedByTheNext) {
  SaveHiveFile();
  const std::wstring left = app::TemporaryHiveName(L"S-1-5-21-0-0-0-4249");
  uint32_t enabled = 0;
  ASSERT_EQ(platform::Acct().EnableHivePrivileges(&enabled), 0u);
  ASSERT_EQ(platform::Reg().LoadUserHive(left, file), ERROR_SUCCESS);
  platform::Acct().RestorePrivileges(enabled);
  const std::vector<app::LeftHive> unloaded = app::UnloadLeftHives();
  bool found = false;
  for (const app::LeftHive& hive : unloaded) {
    if (hive.KeyName != left) continue;
    found = true;
    EXPECT_EQ(hive.Error, 0u);
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(HiveLoadedAs(left.c_str()));
  UnloadIfLoaded(left.c_str());
}

// What the checks of the profiles read: the target of a link key, as
// Windows keeps it, and the owner of a file, as its SID.
TEST_F(UserHivesWin32, TheTargetOfALinkKeyAndTheOwnerOfAFile) {
  const std::wstring link = std::wstring(kScratch) + L"\\Link";
  platform::Hkey made;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, link.c_str(), 0, nullptr,
                            REG_OPTION_VOLATILE | REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS, nullptr,
                            made.Receive(), nullptr),
            ERROR_SUCCESS);
  const std::wstring target = L"\\REGISTRY\\USER\\.DEFAULT";
  ASSERT_EQ(RegSetValueExW(made.get(), L"SymbolicLinkValue", 0, REG_LINK,
                           reinterpret_cast<const BYTE*>(target.data()),
                           static_cast<DWORD>(target.size() * sizeof(wchar_t))),
            ERROR_SUCCESS);
  made.Reset();
  RegKeyHandle key;
  ASSERT_EQ(platform::Reg().Open(platform::kHkeyCurrentUser, link, KeyAccess::kQuery, true,
                                 key.Receive()),
            0);
  std::wstring read;
  EXPECT_EQ(platform::Reg().QueryLinkTarget(key.get(), &read), 0);
  EXPECT_EQ(read, target);
  RegKeyHandle plain;
  ASSERT_EQ(platform::Reg().Open(platform::kHkeyCurrentUser, kScratch, KeyAccess::kQuery, false,
                                 plain.Receive()),
            0);
  EXPECT_EQ(platform::Reg().QueryLinkTarget(plain.get(), &read), platform::kRegNotFound);
  EXPECT_EQ(read, L"");
  // The link is deleted as a link, never what it leads to.
  HKEY self = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, link.c_str(), REG_OPTION_OPEN_LINK, DELETE, &self) ==
      ERROR_SUCCESS) {
    NtDeleteKey(self);
    RegCloseKey(self);
  }
  if (!UnderWine()) {
    // Windows makes SYSTEM's hive a link to the default one.
    RegKeyHandle system;
    ASSERT_EQ(platform::Reg().Open(platform::kHkeyUsers, L"S-1-5-18", KeyAccess::kQuery, true,
                                   system.Receive()),
              0);
    EXPECT_EQ(platform::Reg().QueryLinkTarget(system.get(), &read), 0);
    EXPECT_EQ(_wcsicmp(read.c_str(), target.c_str()), 0);
  }

  // A file the test makes belongs to the account that runs it, or, for an
  // elevated administrator, to Administrators.
  {
    platform::FileHandle out(
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(out);
  }
  platform::FileRefHandle opened;
  ASSERT_EQ(platform::Fs().OpenPath(file, platform::OpenAs::kReadFile, opened.Receive()), 0u);
  std::wstring owner;
  ASSERT_EQ(platform::Fs().OwnerOf(opened.get(), &owner), 0u);
  const std::wstring own = platform::Acct().OwnSid();
  EXPECT_EQ(own.rfind(L"S-1-5-", 0), 0u) << std::string(own.begin(), own.end());
  EXPECT_TRUE(owner == own || owner == L"S-1-5-32-544") << std::string(owner.begin(), owner.end());
}

}  // namespace
