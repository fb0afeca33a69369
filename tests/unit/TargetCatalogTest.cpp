// The catalogue's fixed entries and the backup folder made at start.
#include <gtest/gtest.h>

#include "scan/TargetCatalog.h"
#include "tests/fake/Fakes.h"

namespace {

using namespace platform;
using scan::Catalog;
using scan::InitTargets;

TEST(InitTargets, FixedEntries) {
  fake::Fakes fakes;
  fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
  ASSERT_EQ(InitTargets(), 0u);
  const scan::TargetCatalog& c = Catalog();
  EXPECT_EQ(c.SeparatorLine, std::wstring(50, L'-') + L"\r\n");
  EXPECT_EQ(c.BackupDir, L"C:\\Programme\\Tilvaro\\UndoDlls\\");
  EXPECT_EQ(c.BannerCacheDir, L"C:\\WINDOWS\\SYSTEM\\ADCACHE\\");
  EXPECT_EQ(c.SuspectFileNames,
            (std::vector<std::wstring>{L"CD_CLINT.DLL", L"CD_GIF.DLL", L"CD_HTM.DLL", L"CD_SWF.DLL",
                                       L"CD_LOAD.EXE"}));
  ASSERT_EQ(c.SuspectFilePaths.size(), 5u);
  EXPECT_EQ(c.SuspectFilePaths[0], L"C:\\WINDOWS\\SYSTEM\\CD_CLINT.DLL");
  EXPECT_EQ(c.SuspectFilePaths[4], L"C:\\WINDOWS\\SYSTEM\\CD_LOAD.EXE");
  EXPECT_EQ(c.SuspectFileFound, std::vector<bool>(5, false));

  struct Row {
    uint32_t hive;
    const wchar_t *key, *value, *display;
    bool whole;
  } rows[] = {
      {kHkeyCurrentUser, L"Software\\Cydoor", L"", L"HKEY_CURRENT_USER\\Software\\Cydoor", true},
      {kHkeyCurrentUser, L"Software\\Cydoor Services", L"",
       L"HKEY_CURRENT_USER\\Software\\Cydoor Services", true},
      {kHkeyLocalMachine, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Cydoor",
       L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Cydoor", false},
  };
  for (int i = 1; i <= 3; ++i) {
    const scan::RegistryTarget& t = c.RegistryTargets[i];
    EXPECT_EQ(t.Hive, rows[i - 1].hive);
    EXPECT_EQ(t.KeyPath, rows[i - 1].key);
    EXPECT_EQ(t.ValueName, rows[i - 1].value);
    EXPECT_EQ(t.DisplayPath, rows[i - 1].display);
    EXPECT_EQ(t.WholeKey, rows[i - 1].whole);
    EXPECT_FALSE(t.Found);
  }
}

TEST(InitTargets, CreatesTheBackupFolderOnlyWhenMissing) {
  {
    fake::Fakes fakes;
    fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
    ASSERT_EQ(InitTargets(), 0u);
    EXPECT_TRUE(fakes.files.IsDir(L"C:\\Programme\\Tilvaro\\UndoDlls"));
    EXPECT_TRUE(fakes.files.Children(L"C:\\Programme\\Tilvaro\\UndoDlls").empty());
  }
  {
    fake::Fakes fakes;
    fakes.files.AddFile(L"C:\\Programme\\Tilvaro\\UndoDlls\\CD_GIF.DLL", 0, L"old");
    ASSERT_EQ(InitTargets(), 0u);
    EXPECT_TRUE(fakes.files.FileLog().empty());
    EXPECT_EQ(fakes.files.Content(L"C:\\Programme\\Tilvaro\\UndoDlls\\CD_GIF.DLL"), L"old");
  }
  {
    fake::Fakes fakes;
    fakes.files.AddDir(L"C:\\Programme\\Tilvaro\\UndoDlls");  // empty but there
    ASSERT_EQ(InitTargets(), 0u);
    EXPECT_TRUE(fakes.files.FileLog().empty());
  }
}

TEST(InitTargets, ProgramInADriveRoot) {
  fake::Fakes fakes;
  fakes.files.SetProgramDir(L"D:\\");
  fakes.files.AddDir(L"D:\\");
  ASSERT_EQ(InitTargets(), 0u);
  EXPECT_EQ(Catalog().BackupDir, L"D:\\UndoDlls\\");
  EXPECT_TRUE(fakes.files.IsDir(L"D:\\UndoDlls"));
}

TEST(InitTargets, ReturnsTheErrorWhenTheFolderCannotBeMade) {
  {
    fake::Fakes fakes;
    fakes.files.AddFile(L"C:\\Programme\\Tilvaro\\UndoDlls");
    EXPECT_EQ(InitTargets(), kErrorAlreadyExists);
  }
  {
    fake::Fakes fakes;
    fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
    fakes.files.FailPath(L"C:\\Programme\\Tilvaro\\UndoDlls", kErrorAccessDenied);
    EXPECT_EQ(InitTargets(), kErrorAccessDenied);
  }
}

}  // namespace
