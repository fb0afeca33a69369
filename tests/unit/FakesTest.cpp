// The fakes behave like Windows where the program depends on it.
#include <gtest/gtest.h>

#include "tests/fake/Fakes.h"

namespace {

using namespace platform;

// Gathers the names in the order FindEntries hands them over; the callback returns true so that
// the listing runs on to its end. An empty vector alone does not tell "nothing matched" from
// "could not list", so a caller that cares must pass result and look at the status too.
std::vector<std::wstring> List(fake::FakeFiles& files, const std::wstring& pattern,
                               uint32_t* result = nullptr) {
  std::vector<std::wstring> names;
  uint32_t r = files.FindEntries(pattern, [&](const DirEntry& e) {
    names.push_back(e.name);
    return true;
  });
  if (result) *result = r;
  return names;
}

// The attributes of the entry at path, read through a handle to it.
uint32_t AttributesAt(const std::wstring& path) {
  // Fs() reaches the files of the fake::Fakes that is alive, so a test must have built one before
  // it calls this. The checks are EXPECT because ASSERT cannot be used in a function that returns
  // a value: after a failure the function still runs on and returns.
  FileRefHandle entry;
  EXPECT_EQ(Fs().OpenPath(path, OpenAs::kEntry, entry.Receive()), 0u) << path;
  FileInfo info;
  EXPECT_EQ(Fs().Info(entry.get(), &info), 0u) << path;
  return info.attributes;
}

// The rows that are easy to get wrong: "*.*" also takes a name without a dot, "?" stands for
// exactly one character here, so "?.GIF" takes A.GIF but not AB.GIF, and case never counts.
TEST(FakeFiles, PatternsFollowFindFirstFile) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* name;
    bool matches;
  } cases[] = {
      {L"*", L"A.GIF", true},
      {L"*.*", L"NODOT", true},
      {L"*.gif", L"a.GIF", true},
      {L"?.GIF", L"A.GIF", true},
      {L"?.GIF", L"AB.GIF", false},
      {L"CD_CLINT.DLL", L"cd_clint.dll", true},
      {L"*.DLL", L"CD_LOAD.EXE", false},
      {L"A*B", L"AXXB", true},
      {L"A*B", L"AXXC", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fake::FakeFiles::MatchesPattern(c.pattern, c.name), c.matches)
        << c.pattern << L" " << c.name;
}

TEST(FakeFiles, ListsDotsSortedNamesAndReportsErrors) {
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\D\\b.gif");
  fakes.files.AddFile(L"C:\\D\\A.GIF", kAttrHidden);
  fakes.files.AddDir(L"C:\\D\\Sub");
  // Starts at a value that no check below expects, so the 0 can only come from the listing.
  uint32_t r = 99;
  // The dots come first, then the names sorted without regard to case: b.gif stands before Sub,
  // whereas a plain comparison of character codes would put the capital S first.
  EXPECT_EQ(List(fakes.files, L"C:\\D\\*", &r),
            (std::vector<std::wstring>{L".", L"..", L"A.GIF", L"b.gif", L"Sub"}));
  EXPECT_EQ(r, 0u);
  EXPECT_TRUE(List(fakes.files, L"C:\\D\\*.EXE", &r).empty());
  EXPECT_EQ(r, 0u);  // no match: the listing ran
  EXPECT_TRUE(List(fakes.files, L"C:\\Nope\\*", &r).empty());
  EXPECT_EQ(r, kErrorPathNotFound);
  // The order names only two of the three entries. Those lead after the dots, and A.GIF, left out,
  // still follows at the end.
  fakes.files.SetListingOrder(L"C:\\D", {L"Sub", L"b.gif"});
  EXPECT_EQ(List(fakes.files, L"C:\\D\\*"),
            (std::vector<std::wstring>{L".", L"..", L"Sub", L"b.gif", L"A.GIF"}));
  // The paths are written in another case than the entries were added with, so these lines also
  // check that lookups ignore case. b.gif was added without attributes and reads as kAttrNormal,
  // not 0.
  EXPECT_EQ(AttributesAt(L"c:\\d\\a.gif"), kAttrHidden);
  EXPECT_EQ(AttributesAt(L"c:\\d\\b.gif"), kAttrNormal);
  EXPECT_EQ(AttributesAt(L"c:\\d\\sub"), kAttrDirectory);
}

TEST(FakeFiles, OpensFailLikeWindows) {
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\S\\HELD.DLL", 0, L"held");
  fakes.files.AddFile(L"C:\\S\\D\\X");
  fakes.files.HoldOpen(L"C:\\S\\HELD.DLL");
  // The failure is set on the folder but expected for the file below it, so it has to cover
  // everything the test opens under that path.
  fakes.files.FailPath(L"C:\\Locked", kErrorAccessDenied);
  fakes.files.AddFile(L"C:\\Locked\\F");
  // Two kinds of "missing" are kept apart: C:\S\NONE lacks only its last part and gives
  // kErrorFileNotFound, while C:\Q\R lacks the folder as well and gives kErrorPathNotFound.
  const struct {
    const wchar_t* path;
    OpenAs as;
    uint32_t error;
  } cases[] = {
      {L"C:\\S\\HELD.DLL", OpenAs::kEntry, kErrorSharingViolation},  // not to be deleted
      {L"C:\\S\\HELD.DLL", OpenAs::kReadFile, 0},
      {L"C:\\S\\HELD.DLL", OpenAs::kFolder, kErrorDirectory},
      {L"C:\\S\\D", OpenAs::kReadFile, kErrorAccessDenied},
      {L"c:\\s\\d\\x", OpenAs::kEntry, 0},
      {L"C:\\S\\NONE", OpenAs::kEntry, kErrorFileNotFound},
      {L"C:\\Q\\R", OpenAs::kEntry, kErrorPathNotFound},
      {L"C:\\S\\D.", OpenAs::kFolder, kErrorFileNotFound},  // exact names, never trimmed
      {L"C:\\Locked\\F", OpenAs::kReadFile, kErrorAccessDenied},
  };
  for (const auto& c : cases) {
    FileRefHandle ref;
    EXPECT_EQ(fakes.files.OpenPath(c.path, c.as, ref.Receive()), c.error) << c.path;
    // A handle is filled exactly when the call returns 0; a failed open must leave it empty.
    EXPECT_EQ(static_cast<bool>(ref), c.error == 0) << c.path;
  }
  // Each ref went out of scope at the end of its round, so a count other than 0 would mean a
  // handle that was not given back.
  EXPECT_EQ(fakes.files.OpenFileCount(), 0);
}

TEST(FakeFiles, DeletesAndWritesFailLikeWindows) {
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\S\\RO.DLL", kAttrReadOnly, L"ro");
  fakes.files.AddFile(L"C:\\S\\HELD.DLL", 0, L"held");
  fakes.files.AddFile(L"C:\\S\\D\\X");
  fakes.files.HoldOpen(L"C:\\S\\HELD.DLL");
  // The calls under test go through the Files interface; fakes.files serves to set the scene and
  // to look at the outcome.
  Files& fs = fakes.files;
  FileRefHandle folder, entry, copy;
  ASSERT_EQ(fs.OpenPath(L"C:\\S", OpenAs::kFolder, folder.Receive()), 0u);

  // A held file is read; a new file takes no name that is there.
  ASSERT_EQ(fs.OpenChild(folder.get(), L"held.dll", OpenAs::kReadFile, entry.Receive()), 0u);
  std::string data;
  EXPECT_EQ(fs.ReadUpTo(entry.get(), 1u << 20, &data), 0u);
  EXPECT_EQ(data, "held");
  EXPECT_EQ(
      fs.CreateFileIn(folder.get(), L"HELD.DLL", platform::NewFile::kFolderRights, copy.Receive()),
      kErrorAlreadyExists);
  EXPECT_EQ(
      fs.CreateFileIn(folder.get(), L"COPY", platform::NewFile::kFolderRights, copy.Receive()), 0u);
  EXPECT_EQ(fs.WriteAll(copy.get(), data), 0u);
  EXPECT_EQ(fakes.files.Content(L"C:\\S\\COPY"), L"held");
  EXPECT_EQ(
      fs.CreateFileIn(folder.get(), L"copy", platform::NewFile::kFolderRights, copy.Receive()),
      kErrorAlreadyExists);

  ASSERT_EQ(fs.OpenChild(folder.get(), L"D", OpenAs::kEntry, entry.Receive()), 0u);
  EXPECT_EQ(fs.DeleteOpened(entry.get()), kErrorDirNotEmpty);
  EXPECT_EQ(fs.CreateProtectedDir(L"C:\\S\\D"), kErrorAlreadyExists);
  EXPECT_EQ(fs.CreateProtectedDir(L"C:\\Q\\R"), kErrorPathNotFound);
  // The trailing blank is part of the name: "New " is created, and "New" must not exist
  // afterwards.
  EXPECT_EQ(fs.CreateProtectedDir(L"C:\\S\\New "), 0u);
  EXPECT_TRUE(fakes.files.ProtectedDir(L"C:\\S\\New "));
  EXPECT_FALSE(fakes.files.Exists(L"C:\\S\\New"));

  // Read-only is cleared through the same handle before the delete.
  ASSERT_EQ(fs.OpenChild(folder.get(), L"RO.DLL", OpenAs::kEntry, entry.Receive()), 0u);
  EXPECT_EQ(fs.DeleteOpened(entry.get()), kErrorAccessDenied);
  EXPECT_EQ(fs.SetAttributesOf(entry.get(), kAttrNormal), 0u);
  // The order matters: the same call was refused while the read-only attribute was set, and goes
  // through once it is cleared.
  EXPECT_EQ(fs.DeleteOpened(entry.get()), 0u);
  EXPECT_FALSE(fakes.files.Exists(L"C:\\S\\RO.DLL"));
  EXPECT_EQ(fs.DeleteOpened(entry.get()), kErrorFileNotFound);  // deleted already
}

TEST(FakeFiles, FolderLinkLeadsElsewhereAndIsRemovedAlone) {
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\Elsewhere\\precious.txt");
  fakes.files.AddLink(L"C:\\Cache\\L", L"C:\\Elsewhere");
  EXPECT_EQ(AttributesAt(L"C:\\Cache\\L"), kAttrDirectory | kAttrReparsePoint);
  // A search by path goes through the link, as FindFirstFile does; a
  // handle to the link shows nothing of its target.
  EXPECT_EQ(List(fakes.files, L"C:\\Cache\\L\\*"),
            (std::vector<std::wstring>{L".", L"..", L"precious.txt"}));
  FileRefHandle link;
  ASSERT_EQ(Fs().OpenPath(L"C:\\Cache\\L", OpenAs::kFolder, link.Receive()), 0u);
  int listed = 0;
  // The comma expression counts the entry and then returns true to go on, so listed would show any
  // entry of the target that came through.
  EXPECT_EQ(Fs().List(link.get(), [&](const DirEntry&) { return ++listed, true; }), 0u);
  EXPECT_EQ(listed, 0);
  // Opened again as kEntry, the way this file opens whatever it deletes; the kFolder handle served
  // only for the listing.
  ASSERT_EQ(Fs().OpenPath(L"C:\\Cache\\L", OpenAs::kEntry, link.Receive()), 0u);
  EXPECT_EQ(Fs().DeleteOpened(link.get()), 0u);
  EXPECT_FALSE(fakes.files.Exists(L"C:\\Cache\\L"));
  EXPECT_TRUE(fakes.files.Exists(L"C:\\Elsewhere\\precious.txt"));
}

TEST(FakeRegistry, RegistryLinksAccessAndHandles) {
  fake::Fakes fakes;
  fakes.registry.SetValue(kHkeyCurrentUser, L"Software\\Target", L"v");
  fakes.registry.AddRegLink(kHkeyCurrentUser, L"Software\\Link", kHkeyCurrentUser,
                            L"Software\\Target");
  fakes.registry.MakeKeyUnwritable(kHkeyLocalMachine, L"Software\\Run");
  // RegKey is a plain number that nothing closes by itself, so each successful Open or OpenChild
  // needs its own Close, or the count at the end is not 0.
  RegKey key = 0;
  uint32_t type = 0;
  ASSERT_EQ(
      fakes.registry.Open(kHkeyCurrentUser, L"software\\link", KeyAccess::kQuery, false, &key), 0);
  EXPECT_EQ(fakes.registry.QueryValueType(key, L"v", &type), 0);
  fakes.registry.Close(key);
  // The fourth argument decides what a link gives: false, as above, leads to Target and its value
  // v; true opens the link key itself, which holds SymbolicLinkValue.
  ASSERT_EQ(fakes.registry.Open(kHkeyCurrentUser, L"Software\\Link", KeyAccess::kQuery, true, &key),
            0);
  EXPECT_EQ(fakes.registry.QueryValueType(key, L"SymbolicLinkValue", &type), 0);
  EXPECT_EQ(type, kRegTypeLink);
  fakes.registry.Close(key);
  EXPECT_EQ(fakes.registry.Open(kHkeyLocalMachine, L"Software\\Run", KeyAccess::kAll, false, &key),
            kRegAccessDenied);
  // A handle holds the key itself: deleting it through the handle never
  // reaches what a link leads to, and a key with subkeys is refused.
  fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Parent\\Child");
  RegKey parent = 0;
  ASSERT_EQ(
      fakes.registry.Open(kHkeyCurrentUser, L"Software\\Parent", KeyAccess::kAll, false, &parent),
      0);
  // Refused while Child exists; the same call on the same handle succeeds below, once child has
  // been deleted.
  EXPECT_EQ(fakes.registry.DeleteOpened(parent), kRegAccessDenied);
  RegKey child = 0;
  ASSERT_EQ(fakes.registry.OpenChild(parent, L"child", KeyAccess::kAll, true, &child), 0);
  EXPECT_EQ(fakes.registry.DeleteOpened(child), 0);
  EXPECT_EQ(fakes.registry.DeleteOpened(parent), 0);
  // The handle outlives its key: calls on it fail with kErrorKeyDeleted, yet it must still be
  // closed. Only the return value counts here, so type can serve for both outputs.
  EXPECT_EQ(fakes.registry.QueryInfo(parent, &type, &type), fake::kErrorKeyDeleted);
  fakes.registry.Close(child);
  fakes.registry.Close(parent);
  ASSERT_EQ(fakes.registry.Open(kHkeyCurrentUser, L"Software\\Link", KeyAccess::kAll, true, &key),
            0);
  EXPECT_EQ(fakes.registry.DeleteOpened(key), 0);
  fakes.registry.Close(key);
  EXPECT_TRUE(fakes.registry.ValueExists(kHkeyCurrentUser, L"Software\\Target", L"v"));
  EXPECT_EQ(fakes.registry.OpenKeyCount(), 0);
  // Link and Parent are gone and the target of the link is left.
  EXPECT_EQ(fakes.registry.SubKeys(kHkeyCurrentUser, L"Software"),
            (std::vector<std::wstring>{L"Target"}));
}

TEST(Fakes, BoxesClockAndSystemDirectory) {
  fake::Fakes fakes;
  // Building a Fakes is enough to put its parts behind the global accessors.
  EXPECT_EQ(&platform::Fs(), &fakes.files);
  EXPECT_EQ(&platform::Desk(), &fakes.desktop);
  // One answer for two questions: AskToGoOn takes the false, Inform takes none, and Confirm finds
  // the queue empty and gets true. All three boxes are recorded.
  fakes.desktop.QueueAnswers({false});
  EXPECT_FALSE(fakes.desktop.AskToGoOn(L"a"));
  fakes.desktop.Inform(L"takes no answer");
  EXPECT_TRUE(fakes.desktop.Confirm(L"b"));
  EXPECT_EQ(fakes.desktop.Boxes().size(), 3u);
  EXPECT_EQ(fakes.system.DateText(fakes.system.Now()), L"12.03.2002");
  EXPECT_EQ(fakes.system.TimeText(fakes.system.Now()), L"14:03:22");
  std::wstring buffer = fakes.files.SystemDirectoryBuffer(24);
  EXPECT_EQ(buffer.size(), 24u);
  // The path has 17 characters, so the first 18 include its terminating null. It is appended
  // separately because a std::wstring built from a literal stops before the null.
  EXPECT_EQ(buffer.substr(0, 18), std::wstring(L"C:\\WINDOWS\\SYSTEM") + L'\0');
}

}  // namespace
