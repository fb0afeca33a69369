// File contract: the folders the program starts from, the first-match
// search with its filters, FileExists, and names as Windows reads them:
// German letters, and blanks and dots at the end of a name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ContractWorld.h"
#include "files/Entries.h"
#include "files/Places.h"
#include "files/Search.h"
#include "platform/Platform.h"
#include "support/Paths.h"

namespace {

using files::FirstMatch;
using platform::Fs;
using support::FileExists;

class FileContract : public ::testing::Test {
 protected:
  std::wstring At(const std::wstring& name) const { return root + L"\\" + name; }

  // Every name that a FindFirstFile pattern lists.
  std::set<std::wstring> Listing(const std::wstring& pattern) {
    std::set<std::wstring> names;
    EXPECT_EQ(0u, Fs().FindEntries(pattern, [&](const platform::DirEntry& e) {
      names.insert(e.name);
      return true;
    }));
    return names;
  }

  std::unique_ptr<contract::World> world = contract::MakeWorld();
  std::wstring root = world->Root();
};

// A folder with one entry of each kind, each searched for by its own name.
TEST_F(FileContract, FilterDecidesWhichEntriesCount) {
  using namespace platform;
  world->MakeDir(At(L"mix"));
  world->MakeFile(At(L"mix\\plain.dll"));
  world->MakeFile(At(L"mix\\readonly.dll"), kAttrReadOnly);
  world->MakeFile(At(L"mix\\archive.dll"), kAttrArchive);
  world->MakeFile(At(L"mix\\readonly-archive.dll"), kAttrReadOnly | kAttrArchive);
  world->MakeFile(At(L"mix\\hidden.dll"), kAttrHidden);
  world->MakeFile(At(L"mix\\system.dll"), kAttrSystem);
  world->MakeDir(At(L"mix\\folder"));
  world->MakeDir(At(L"mix\\hidden-folder"), kAttrHidden);

  struct Case {
    const wchar_t* name;
    bool normal, directory, all;  // found with filter 0, 16, 55
  };
  const Case cases[] = {
      {L"plain.dll", true, true, true},    {L"readonly.dll", true, true, true},
      {L"archive.dll", true, true, true},  {L"readonly-archive.dll", true, true, true},
      {L"hidden.dll", false, false, true}, {L"system.dll", false, false, true},
      {L"folder", false, true, true},      {L"hidden-folder", false, false, true},
  };
  for (const Case& c : cases) {
    const std::wstring path = At(L"mix\\") + c.name;
    const std::wstring name = c.name;
    EXPECT_EQ(c.normal ? name : L"", FirstMatch(path, files::kFilterNormal)) << path.c_str();
    EXPECT_EQ(c.directory ? name : L"", FirstMatch(path, files::kFilterDirectory)) << path.c_str();
    EXPECT_EQ(c.all ? name : L"", FirstMatch(path, files::kFilterAll)) << path.c_str();
    EXPECT_EQ(c.normal, FileExists(path)) << path.c_str();
  }
}

TEST_F(FileContract, PatternEndingInBackslashListsTheFolder) {
  world->MakeDir(At(L"empty"));
  world->MakeDir(At(L"one"));
  world->MakeFile(At(L"one\\only.txt"));

  // An empty folder still holds "." and "..", which are folders.
  EXPECT_EQ((std::set<std::wstring>{L".", L".."}), Listing(At(L"empty\\*")));
  EXPECT_EQ(L"", FirstMatch(At(L"empty\\"), files::kFilterNormal));
  const std::wstring dot = FirstMatch(At(L"empty\\"), files::kFilterDirectory);
  EXPECT_TRUE(dot == L"." || dot == L"..") << dot.c_str();

  EXPECT_EQ(L"only.txt", FirstMatch(At(L"one\\"), files::kFilterNormal));
  EXPECT_EQ((std::set<std::wstring>{L".", L"..", L"only.txt"}), Listing(At(L"one\\*")));

  // A missing folder has no entries and is no error of the search.
  uint32_t error = 99;
  EXPECT_EQ(L"", FirstMatch(At(L"missing\\"), files::kFilterDirectory, &error));
  EXPECT_EQ(0u, error);
}

TEST_F(FileContract, WildcardsInTheLastComponent) {
  world->MakeDir(At(L"w"));
  world->MakeFile(At(L"w\\a1.dll"));
  world->MakeFile(At(L"w\\a22.dll"));
  world->MakeFile(At(L"w\\b1.dll"));
  world->MakeFile(At(L"w\\c1.dll"), platform::kAttrHidden);

  EXPECT_EQ(L"a1.dll", FirstMatch(At(L"w\\a?.dll"), 0));
  EXPECT_EQ(L"a22.dll", FirstMatch(At(L"w\\a??.dll"), 0));
  EXPECT_EQ(L"a1.dll", FirstMatch(At(L"w\\A1.DLL"), 0));  // without regard to case
  EXPECT_EQ((std::set<std::wstring>{L"a1.dll", L"a22.dll"}), Listing(At(L"w\\a*.dll")));
  EXPECT_EQ((std::set<std::wstring>{L"a1.dll", L"b1.dll", L"c1.dll"}), Listing(At(L"w\\?1.dll")));
  EXPECT_TRUE(FileExists(At(L"w\\*.dll")));
  EXPECT_FALSE(FileExists(At(L"w\\c*.dll")));  // only a hidden one matches
  EXPECT_FALSE(FileExists(At(L"w\\d*")));
}

TEST_F(FileContract, FileExistsAnswersFalseForEverythingButANormalFile) {
  world->MakeDir(At(L"folder"));
  world->MakeFile(At(L"folder\\file.txt"));
  const std::wstring paths[] = {
      L"",
      At(L"folder"),
      At(L"missing.txt"),
      At(L"missing-folder\\file.txt"),
      At(L"folder\\file.txt\\deeper.txt"),
      L"Q:\\no-such-drive\\file.txt",
      At(L"bad<name>|.txt"),
  };
  for (const std::wstring& path : paths) EXPECT_FALSE(FileExists(path)) << path.c_str();
  EXPECT_TRUE(FileExists(At(L"folder\\file.txt")));
}

TEST_F(FileContract, FolderLinkListsAsFolderAndReparsePoint) {
  const std::wstring link = world->FolderLink().path;
  if (link.empty()) GTEST_SKIP() << "this system cannot make a folder link";
  const size_t slash = link.rfind(L'\\');
  const std::wstring name = link.substr(slash + 1);

  uint32_t listed = 0;
  Fs().FindEntries(link, [&](const platform::DirEntry& e) {
    listed = e.attributes;
    return false;
  });
  EXPECT_EQ(platform::kAttrDirectory | platform::kAttrReparsePoint,
            listed & (platform::kAttrDirectory | platform::kAttrReparsePoint));
  EXPECT_EQ(name, FirstMatch(link, files::kFilterAll));
  EXPECT_EQ(name, FirstMatch(link, files::kFilterDirectory));
  EXPECT_EQ(L"", FirstMatch(link, files::kFilterNormal));
  EXPECT_TRUE(FileExists(link + L"\\inner.txt"));
}

TEST_F(FileContract, SearchStopsWhenTheVisitorSaysSo) {
  world->MakeDir(At(L"s"));
  for (const wchar_t* name : {L"1.txt", L"2.txt", L"3.txt"}) world->MakeFile(At(L"s\\") + name);
  int visits = 0;
  EXPECT_EQ(0u, Fs().FindEntries(At(L"s\\*.txt"), [&](const platform::DirEntry&) {
    ++visits;
    return false;
  }));
  EXPECT_EQ(1, visits);
}

// German letters pass unchanged through the search and every step on a
// file: opened by its name, read, listed, written anew and deleted.
TEST_F(FileContract, GermanFileNames) {
  const std::wstring name = L"Grüße äöü ÄÖÜ.dll";
  world->MakeFile(At(name), 0, "x");
  EXPECT_TRUE(FileExists(At(name)));
  EXPECT_EQ(name, FirstMatch(At(L"Gr*"), 0));

  platform::FileRefHandle folder, file, copy;
  ASSERT_EQ(0u, Fs().OpenPath(root, platform::OpenAs::kFolder, folder.Receive()));
  std::set<std::wstring> listed;
  EXPECT_EQ(0u, Fs().List(folder.get(), [&](const platform::DirEntry& e) {
    listed.insert(e.name);
    return true;
  }));
  EXPECT_EQ(std::set<std::wstring>{name}, listed);
  ASSERT_EQ(0u, Fs().OpenChild(folder.get(), name, platform::OpenAs::kReadFile, file.Receive()));
  std::string data;
  EXPECT_EQ(0u, Fs().ReadUpTo(file.get(), 1u << 20, &data));
  EXPECT_EQ("x", data);
  ASSERT_EQ(0u, Fs().CreateFileIn(folder.get(), L"ß.dll", platform::NewFile::kFolderRights,
                                  copy.Receive()));
  EXPECT_EQ(0u, Fs().WriteAll(copy.get(), data));
  copy.Reset();
  EXPECT_EQ("x", world->Content(At(L"ß.dll")));

  ASSERT_EQ(0u, Fs().OpenPath(At(name), platform::OpenAs::kEntry, file.Receive()));
  EXPECT_EQ(0u, Fs().DeleteOpened(file.get()));
  file.Reset();
  EXPECT_FALSE(world->Exists(At(name)));
  EXPECT_EQ(L"ß.dll", FirstMatch(At(L"*.dll"), 0));
}

// The search reports each name exactly as it is stored, blanks and dots at
// its end included, and tells names apart that differ only by them.
TEST_F(FileContract, SearchReportsNamesExactly) {
  const std::wstring names[] = {L" .", L" ", L"a.", L"a", L"a ", L"b..", L"c. ."};
  world->MakeDir(At(L"ex"));
  for (const std::wstring& name : names) world->MakeFile(At(L"ex\\") + name, 0, "x");
  std::set<std::wstring> listed = Listing(At(L"ex\\*"));
  listed.erase(L".");
  listed.erase(L"..");
  EXPECT_EQ(std::set<std::wstring>(std::begin(names), std::end(names)), listed);
  // Each opens by that name, and only by that name.
  platform::FileRefHandle folder;
  ASSERT_EQ(0u, Fs().OpenPath(At(L"ex"), platform::OpenAs::kFolder, folder.Receive()));
  for (const std::wstring& name : names) {
    platform::FileRefHandle file;
    EXPECT_EQ(0u, Fs().OpenChild(folder.get(), name, platform::OpenAs::kReadFile, file.Receive()))
        << "[" << std::string(name.begin(), name.end()) << "]";
    EXPECT_EQ(0u, Fs().OpenPath(At(L"ex\\") + name, platform::OpenAs::kReadFile, file.Receive()))
        << "[" << std::string(name.begin(), name.end()) << "]";
  }
  platform::FileRefHandle none;
  EXPECT_EQ(platform::kErrorFileNotFound,
            Fs().OpenChild(folder.get(), L"b", platform::OpenAs::kReadFile, none.Receive()));
  EXPECT_EQ(platform::kErrorFileNotFound,
            Fs().OpenPath(At(L"ex\\c"), platform::OpenAs::kReadFile, none.Receive()));
}

// The system folder comes as GetSystemDirectoryA leaves its buffer: the
// path, a NUL, and the blanks the buffer held; a buffer too small for it
// stays as it was.
TEST_F(FileContract, SystemDirectoryBufferKeepsTheBlanksAfterThePath) {
  const std::wstring buffer = Fs().SystemDirectoryBuffer(300);
  ASSERT_EQ(300u, buffer.size());
  const size_t nul = buffer.find(L'\0');
  ASSERT_NE(std::wstring::npos, nul);
  const std::wstring dir = buffer.substr(0, nul);
  ASSERT_GE(dir.size(), 3u);
  EXPECT_EQ(L":\\", dir.substr(1, 2));
  EXPECT_NE(L'\\', dir.back());
  EXPECT_EQ(std::wstring(300 - nul - 1, L' '), buffer.substr(nul + 1));
  EXPECT_EQ(std::wstring(3, L' '), Fs().SystemDirectoryBuffer(3));
  platform::FileRefHandle folder;
  EXPECT_EQ(0u, Fs().OpenPath(dir, platform::OpenAs::kFolder, folder.Receive()));
}

}  // namespace

namespace {

// The scan looks up each suspect file by its name in the open system folder;
// it sees what the first-match search by the file's path sees, the file of
// either kind, held by another program or not, and in any case of letters.
TEST_F(FileContract, ALookByNameSeesWhatTheSearchByPathSees) {
  using namespace platform;
  world->MakeDir(At(L"sys"));
  world->MakeFile(At(L"sys\\plain.dll"));
  world->MakeFile(At(L"sys\\readonly.dll"), kAttrReadOnly);
  world->MakeFile(At(L"sys\\hidden.dll"), kAttrHidden);
  world->MakeFile(At(L"sys\\system.dll"), kAttrSystem);
  world->MakeDir(At(L"sys\\folder.dll"));
  world->MakeFile(At(L"sys\\held.dll"));
  world->MakeFile(At(L"sys\\alone.dll"));
  const auto held = world->HoldOpen(At(L"sys\\held.dll"));
  const auto alone = world->HoldAlone(At(L"sys\\alone.dll"));
  const files::Place folder = files::OpenPlace(At(L"sys"));
  ASSERT_EQ(0u, folder.error);
  for (const wchar_t* name :
       {L"plain.dll", L"PLAIN.DLL", L"readonly.dll", L"hidden.dll", L"system.dll", L"folder.dll",
        L"held.dll", L"alone.dll", L"missing.dll"}) {
    const bool searched = !FirstMatch(At(L"sys\\") + name, files::kFilterNormal).empty();
    platform::FileInfo info;
    const uint32_t error = files::LookAt(folder.get(), name, &info);
    EXPECT_EQ(searched, error == 0 && files::SeenAsNormal(info.attributes)) << name;
    EXPECT_TRUE(error == 0 || files::IsGone(error)) << name << ": " << error;
  }
  // A file link, looked at as itself, as the search lists it.
  const contract::Link link = world->FileLink();
  if (link.path.empty()) return;
  const size_t slash = link.path.rfind(L'\\');
  const files::Place linkFolder = files::OpenPlace(link.path.substr(0, slash));
  ASSERT_EQ(0u, linkFolder.error);
  platform::FileInfo info;
  const uint32_t error = files::LookAt(linkFolder.get(), link.path.substr(slash + 1), &info);
  EXPECT_EQ(!FirstMatch(link.path, files::kFilterNormal).empty(),
            error == 0 && files::SeenAsNormal(info.attributes));
}

}  // namespace
