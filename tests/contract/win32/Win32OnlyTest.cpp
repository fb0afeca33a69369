// Contract cases that only the real platform can answer: the predefined
// root handles and the folders Windows reports.
#include <gtest/gtest.h>

#include "files/Search.h"
#include "keys/RegistryKeys.h"
#include "support/Paths.h"
#include "win32/Services_win.h"

namespace {

TEST(Win32Platform, HiveValuesAreThePredefinedKeys) {
  EXPECT_EQ(HKEY_CLASSES_ROOT, platform::HiveKey(platform::kHkeyClassesRoot));
  EXPECT_EQ(HKEY_CURRENT_USER, platform::HiveKey(platform::kHkeyCurrentUser));
  EXPECT_EQ(HKEY_LOCAL_MACHINE, platform::HiveKey(platform::kHkeyLocalMachine));
  EXPECT_EQ(HKEY_USERS, platform::HiveKey(platform::kHkeyUsers));
}

TEST(Win32Platform, SystemAndProgramFolders) {
  platform::Install(platform::Win32Services());
  wchar_t expected[MAX_PATH] = {};
  GetSystemDirectoryW(expected, MAX_PATH);
  EXPECT_EQ(std::wstring(expected) + L"\\", support::SystemDirWithSlash());
  EXPECT_EQ(L"kernel32.dll", files::FirstMatch(support::SystemDirWithSlash() + L"kernel32.dll", 0));

  const std::wstring app = support::AppDirWithSlash();
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(L'\\', app.back());
  EXPECT_NE(L'\\', app[app.size() - 2]);
  EXPECT_EQ(L"contract_win32.exe", files::FirstMatch(app + L"contract_win32.exe", 0));
}

TEST(Win32Platform, HiveRootIsOpenedForAnEmptyPath) {
  platform::Install(platform::Win32Services());
  EXPECT_TRUE(keys::RegistryKeyExists(platform::kHkeyCurrentUser, L""));
  EXPECT_TRUE(keys::RegistryKeyExists(platform::kHkeyLocalMachine, L"Software"));
}

}  // namespace

namespace {

// The about dialog reads these four fields; a 64-bit prefix reports
// Windows 7 SP1 of the NT family unless told otherwise.
TEST(Win32Platform, VersionOfTheNtFamily) {
  platform::OsVersion version;
  ASSERT_TRUE(platform::Win32System().GetVersion(&version));
  EXPECT_EQ(2u, version.platformId);
  EXPECT_GE(version.major, 5u);
  EXPECT_GT(version.build, 0u);
}

}  // namespace

namespace {

// Wine runs every program as an elevated administrator.
TEST(Win32Platform, ElevatedUnderWine) {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
    GTEST_SKIP() << "whether Windows runs this elevated depends on how it was started";
  EXPECT_TRUE(platform::Win32System().Elevated());
}

}  // namespace
