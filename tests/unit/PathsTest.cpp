// Path and file routines beyond what the contract tests check on Windows:
// the text helpers, the folders as the platform reports them, and the parts
// of the filter that Windows cannot easily show (volume labels, odd bits).
#include <gtest/gtest.h>

#include "files/Entries.h"
#include "files/Search.h"
#include "support/Paths.h"
#include "tests/fake/Fakes.h"

namespace {

using namespace support;
using namespace files;

TEST(PathsTest, TextHelpers) {
  EXPECT_EQ(L"\\", WithTrailingSlash(L""));
  EXPECT_EQ(L"C:\\PROG\\", WithTrailingSlash(L"C:\\PROG"));
  EXPECT_EQ(L"C:\\PROG\\", WithTrailingSlash(L"C:\\PROG\\"));
  EXPECT_EQ(L"C:\\", WithTrailingSlash(L"C:\\"));

  EXPECT_EQ(L"abc", CutAtNul(L"abc"));
  EXPECT_EQ(L"", CutAtNul(std::wstring(L"\0abc", 4)));
  EXPECT_EQ(L"abc", CutAtNul(std::wstring(L"abc\0def\0", 8)));
  EXPECT_EQ(L"", CutAtNul(L""));
}

// One rule for every path a folder is opened or named by: the trailing
// backslashes go, a drive's root keeps its one.
TEST(PathsTest, WithoutTrailingSlash) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"", L""},
      {L"C:\\", L"C:\\"},
      {L"C:\\\\", L"C:\\"},
      {L"C:\\WINDOWS\\SYSTEM32\\", L"C:\\WINDOWS\\SYSTEM32"},
      {L"C:\\WINDOWS\\SYSTEM32\\\\", L"C:\\WINDOWS\\SYSTEM32"},
      {L"C:\\WINDOWS", L"C:\\WINDOWS"},
      {L"\\\\server\\share\\", L"\\\\server\\share"},
      {L"C:\\x .\\", L"C:\\x ."},
  };
  for (const auto& c : cases) EXPECT_EQ(files::WithoutTrailingSlash(c.in), c.out) << c.in;
}

TEST(PathsTest, FoldersEndInOneBackslash) {
  fake::Fakes fakes;
  fakes.files.SetSystemDir(L"C:\\WINDOWS\\SYSTEM");
  fakes.files.SetProgramDir(L"D:\\Tools\\Tilvaro");
  EXPECT_EQ(L"C:\\WINDOWS\\SYSTEM\\", SystemDirWithSlash());
  EXPECT_EQ(L"D:\\Tools\\Tilvaro\\", AppDirWithSlash());

  fakes.files.SetProgramDir(L"E:\\");  // a program in a drive root
  EXPECT_EQ(L"E:\\", AppDirWithSlash());
}

TEST(PathsTest, FilterIgnoresReadOnlyArchiveAndNewerBits) {
  using namespace platform;
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\f\\LABEL", kAttrVolume);
  fakes.files.AddFile(L"C:\\f\\packed.dll", kAttrReadOnly | kAttrArchive | 0x800 | 0x2000);
  fakes.files.AddFile(L"C:\\f\\hidden-packed.dll", kAttrHidden | 0x800);

  EXPECT_EQ(L"", FirstMatch(L"C:\\f\\LABEL", kFilterAll));  // labels only when asked for
  EXPECT_EQ(L"LABEL", FirstMatch(L"C:\\f\\LABEL", kAttrVolume));
  EXPECT_EQ(L"packed.dll", FirstMatch(L"C:\\f\\packed.dll", kFilterNormal));
  EXPECT_EQ(L"", FirstMatch(L"C:\\f\\hidden-packed.dll", kFilterDirectory));
  EXPECT_EQ(L"hidden-packed.dll", FirstMatch(L"C:\\f\\hidden-packed.dll", kFilterAll));
}

TEST(PathsTest, SearchFailuresAreReportedButFileExistsSwallowsThem) {
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\ok\\file.dll");
  fakes.files.AddFile(L"Q:\\net\\file.dll");
  fakes.files.FailPath(L"Q:\\", 21);  // device not ready

  uint32_t error = 0;
  EXPECT_EQ(L"", FirstMatch(L"Q:\\net\\file.dll", kFilterNormal, &error));
  EXPECT_EQ(21u, error);
  EXPECT_FALSE(FileExists(L"Q:\\net\\file.dll"));

  // Nothing there is no failure.
  for (const wchar_t* pattern : {L"C:\\ok\\other.dll", L"C:\\missing\\file.dll", L"C:\\ok\\"}) {
    error = 99;
    FirstMatch(pattern, kFilterNormal, &error);
    EXPECT_EQ(0u, error) << pattern;
  }
  EXPECT_TRUE(FileExists(L"C:\\ok\\file.dll"));
}

TEST(PathsTest, EmptyPathIsNotSearched) {
  fake::Fakes fakes;
  fakes.files.FailPath(L"", 87);  // any search would fail loudly
  EXPECT_FALSE(FileExists(L""));
}

}  // namespace
