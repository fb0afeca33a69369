// File contract: the first-match search with its filters, FileExists, and
// the file operations of the platform, as Windows does them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ContractWorld.h"
#include "platform/Platform.h"
#include "support/Paths.h"

namespace {

using platform::Fs;
using support::FileExists;
using support::FirstMatch;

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

  uint32_t AttributesOf(const std::wstring& path) {
    uint32_t attributes = 0;
    EXPECT_EQ(0u, Fs().GetAttributes(path, &attributes)) << path.c_str();
    return attributes;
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
    EXPECT_EQ(c.normal ? name : L"", FirstMatch(path, support::kFilterNormal)) << path.c_str();
    EXPECT_EQ(c.directory ? name : L"", FirstMatch(path, support::kFilterDirectory))
        << path.c_str();
    EXPECT_EQ(c.all ? name : L"", FirstMatch(path, support::kFilterAll)) << path.c_str();
    EXPECT_EQ(c.normal, FileExists(path)) << path.c_str();
  }
}

TEST_F(FileContract, PatternEndingInBackslashListsTheFolder) {
  world->MakeDir(At(L"empty"));
  world->MakeDir(At(L"one"));
  world->MakeFile(At(L"one\\only.txt"));

  // An empty folder still holds "." and "..", which are folders.
  EXPECT_EQ((std::set<std::wstring>{L".", L".."}), Listing(At(L"empty\\*")));
  EXPECT_EQ(L"", FirstMatch(At(L"empty\\"), support::kFilterNormal));
  const std::wstring dot = FirstMatch(At(L"empty\\"), support::kFilterDirectory);
  EXPECT_TRUE(dot == L"." || dot == L"..") << dot.c_str();

  EXPECT_EQ(L"only.txt", FirstMatch(At(L"one\\"), support::kFilterNormal));
  EXPECT_EQ((std::set<std::wstring>{L".", L"..", L"only.txt"}), Listing(At(L"one\\*")));

  // A missing folder has no entries and is no error of the search.
  uint32_t error = 99;
  EXPECT_EQ(L"", FirstMatch(At(L"missing\\"), support::kFilterDirectory, &error));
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
  EXPECT_EQ(name, FirstMatch(link, support::kFilterAll));
  EXPECT_EQ(name, FirstMatch(link, support::kFilterDirectory));
  EXPECT_EQ(L"", FirstMatch(link, support::kFilterNormal));
  EXPECT_TRUE(FileExists(link + L"\\inner.txt"));
}

TEST_F(FileContract, CopyReplacesTheDestinationAndWorksFromAHeldFile) {
  world->MakeFile(At(L"new.dll"), 0, "new");
  world->MakeFile(At(L"old.dll"), 0, "old");
  EXPECT_EQ(0u, Fs().CopyFileOver(At(L"new.dll"), At(L"old.dll")));
  EXPECT_EQ("new", world->Content(At(L"old.dll")));

  world->MakeFile(At(L"loaded.dll"), 0, "loaded");
  {
    auto held = world->HoldOpen(At(L"loaded.dll"));
    EXPECT_EQ(0u, Fs().CopyFileOver(At(L"loaded.dll"), At(L"backup.dll")));
    EXPECT_EQ("loaded", world->Content(At(L"backup.dll")));
    // ... but a file in use cannot be replaced.
    EXPECT_EQ(platform::kErrorSharingViolation,
              Fs().CopyFileOver(At(L"new.dll"), At(L"loaded.dll")));
  }
  EXPECT_EQ(0u, Fs().CopyFileOver(At(L"new.dll"), At(L"loaded.dll")));

  EXPECT_EQ(platform::kErrorFileNotFound, Fs().CopyFileOver(At(L"gone.dll"), At(L"x.dll")));
  EXPECT_EQ(platform::kErrorPathNotFound, Fs().CopyFileOver(At(L"new.dll"), At(L"missing\\x.dll")));
}

// A copy keeps the read-only attribute, and on Windows a read-only copy
// then refuses to be replaced: a backup of a read-only file is not renewed
// by copying over it.
TEST_F(FileContract, CopyKeepsReadOnlyAndCannotReplaceReadOnly) {
  world->MakeFile(At(L"ro.dll"), platform::kAttrReadOnly, "ro");
  world->MakeFile(At(L"other.dll"), 0, "other");
  EXPECT_EQ(0u, Fs().CopyFileOver(At(L"ro.dll"), At(L"copy.dll")));
  EXPECT_NE(0u, AttributesOf(At(L"copy.dll")) & platform::kAttrReadOnly);
  if (world->Known().copyReplacesReadOnlyOrHidden)
    GTEST_SKIP() << "this system lets a copy replace a read-only file";
  EXPECT_EQ(platform::kErrorAccessDenied, Fs().CopyFileOver(At(L"other.dll"), At(L"copy.dll")));
  EXPECT_EQ("ro", world->Content(At(L"copy.dll")));
}

// A hidden file is not replaced by a copy either; a restore onto a hidden
// leftover therefore fails.
TEST_F(FileContract, CopyCannotReplaceHidden) {
  world->MakeFile(At(L"new.dll"), 0, "new");
  world->MakeFile(At(L"hidden.dll"), platform::kAttrHidden, "hidden");
  if (world->Known().copyReplacesReadOnlyOrHidden)
    GTEST_SKIP() << "this system lets a copy replace a hidden file";
  EXPECT_EQ(platform::kErrorAccessDenied, Fs().CopyFileOver(At(L"new.dll"), At(L"hidden.dll")));
  EXPECT_EQ("hidden", world->Content(At(L"hidden.dll")));
}

TEST_F(FileContract, DeleteFailsOnHeldAndReadOnlyFiles) {
  world->MakeFile(At(L"held.dll"));
  world->MakeFile(At(L"ro.dll"), platform::kAttrReadOnly);
  {
    auto held = world->HoldOpen(At(L"held.dll"));
    EXPECT_EQ(platform::kErrorSharingViolation, Fs().DeleteFile(At(L"held.dll")));
    EXPECT_TRUE(FileExists(At(L"held.dll")));
  }
  EXPECT_EQ(0u, Fs().DeleteFile(At(L"held.dll")));
  EXPECT_FALSE(FileExists(At(L"held.dll")));

  EXPECT_EQ(platform::kErrorAccessDenied, Fs().DeleteFile(At(L"ro.dll")));
  EXPECT_EQ(0u, Fs().SetAttributes(At(L"ro.dll"), platform::kAttrNormal));
  EXPECT_EQ(0u, Fs().DeleteFile(At(L"ro.dll")));

  EXPECT_EQ(platform::kErrorFileNotFound, Fs().DeleteFile(At(L"ro.dll")));
  EXPECT_EQ(platform::kErrorFileNotFound, Fs().SetAttributes(At(L"ro.dll"), 0x80));
  uint32_t attributes = 0;
  EXPECT_EQ(platform::kErrorFileNotFound, Fs().GetAttributes(At(L"ro.dll"), &attributes));
}

TEST_F(FileContract, SetAttributesNormalClearsReadOnlyHiddenSystem) {
  using namespace platform;
  const uint32_t dosBits = kAttrReadOnly | kAttrHidden | kAttrSystem;
  world->MakeFile(At(L"f.dll"), dosBits | kAttrArchive);
  world->MakeDir(At(L"d"), kAttrHidden | kAttrSystem);
  EXPECT_EQ(dosBits, AttributesOf(At(L"f.dll")) & dosBits);

  EXPECT_EQ(0u, Fs().SetAttributes(At(L"f.dll"), kAttrNormal));
  EXPECT_EQ(0u, AttributesOf(At(L"f.dll")) & (dosBits | kAttrDirectory));
  if (!world->Known().archiveAlwaysSet) {
    EXPECT_EQ(0u, AttributesOf(At(L"f.dll")) & kAttrArchive);
  }
  EXPECT_TRUE(FileExists(At(L"f.dll")));

  EXPECT_EQ(0u, Fs().SetAttributes(At(L"d"), kAttrNormal));
  EXPECT_EQ(kAttrDirectory, AttributesOf(At(L"d")) & (dosBits | kAttrDirectory));
}

TEST_F(FileContract, CreateAndRemoveFolders) {
  EXPECT_EQ(0u, Fs().CreateDir(At(L"new")));
  EXPECT_EQ(L"new", FirstMatch(At(L"new"), support::kFilterDirectory));
  EXPECT_EQ(platform::kErrorAlreadyExists, Fs().CreateDir(At(L"new")));
  EXPECT_EQ(platform::kErrorPathNotFound, Fs().CreateDir(At(L"missing\\new")));

  world->MakeFile(At(L"new\\inside.txt"));
  EXPECT_EQ(platform::kErrorDirNotEmpty, Fs().RemoveDir(At(L"new")));
  EXPECT_EQ(0u, Fs().DeleteFile(At(L"new\\inside.txt")));
  EXPECT_EQ(0u, Fs().RemoveDir(At(L"new")));
  EXPECT_EQ(L"", FirstMatch(At(L"new"), support::kFilterDirectory));
  EXPECT_EQ(platform::kErrorFileNotFound, Fs().RemoveDir(At(L"new")));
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

TEST_F(FileContract, GermanFileNames) {
  const std::wstring name = L"Grüße äöü ÄÖÜ.dll";
  world->MakeFile(At(name), 0, "x");
  EXPECT_TRUE(FileExists(At(name)));
  EXPECT_EQ(name, FirstMatch(At(L"Gr*"), 0));
  EXPECT_EQ(0u, Fs().CopyFileOver(At(name), At(L"ß.dll")));
  EXPECT_EQ(0u, Fs().DeleteFile(At(name)));
  EXPECT_EQ(L"ß.dll", FirstMatch(At(L"*.dll"), 0));
}

}  // namespace
