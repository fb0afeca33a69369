// The fake platform behaves like Windows where the program depends on it.
#include <gtest/gtest.h>

#include "tests/fake/FakePlatform.h"

namespace {

using namespace platform;

// Returning true from the callback keeps the listing going. The result is handed out separately
// because an empty list can mean two things: nothing matched (0) or the folder is missing
// (kErrorPathNotFound).
std::vector<std::wstring> List(fake::FakePlatform& fs, const std::wstring& pattern,
                               uint32_t* result = nullptr) {
  std::vector<std::wstring> names;
  uint32_t r = fs.FindEntries(pattern, [&](const DirEntry& e) {
    names.push_back(e.name);
    return true;
  });
  if (result) *result = r;
  return names;
}

// Case does not count, and "*.*" also takes a name without a dot, as on Windows. A "?" stands for
// one character here, so "?.GIF" takes A.GIF but not AB.GIF.
TEST(FakePlatform, PatternsFollowFindFirstFile) {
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
    EXPECT_EQ(fake::FakePlatform::MatchesPattern(c.pattern, c.name), c.matches)
        << c.pattern << L" " << c.name;
}

TEST(FakePlatform, ListsDotsSortedNamesAndReportsErrors) {
  fake::FakePlatform fs;
  fs.AddFile(L"C:\\D\\b.gif");
  fs.AddFile(L"C:\\D\\A.GIF", kAttrHidden);
  fs.AddDir(L"C:\\D\\Sub");
  // Starts at a value no call here returns, so the 0 below must have been written by the listing.
  uint32_t r = 99;
  // The dot entries come first and the rest is sorted without regard to case. By character code,
  // Sub would stand before b.gif.
  EXPECT_EQ(List(fs, L"C:\\D\\*", &r),
            (std::vector<std::wstring>{L".", L"..", L"A.GIF", L"b.gif", L"Sub"}));
  EXPECT_EQ(r, 0u);
  EXPECT_TRUE(List(fs, L"C:\\D\\*.EXE", &r).empty());
  EXPECT_EQ(r, 0u);  // no match: the listing ran
  EXPECT_TRUE(List(fs, L"C:\\Nope\\*", &r).empty());
  EXPECT_EQ(r, kErrorPathNotFound);
  // Names left out of the given order are still listed, after the named ones: A.GIF moves to the
  // end.
  fs.SetListingOrder(L"C:\\D", {L"Sub", L"b.gif"});
  EXPECT_EQ(List(fs, L"C:\\D\\*"),
            (std::vector<std::wstring>{L".", L"..", L"Sub", L"b.gif", L"A.GIF"}));
  uint32_t attrs = 0;
  EXPECT_EQ(fs.GetAttributes(L"c:\\d\\a.gif", &attrs), 0u);
  EXPECT_EQ(attrs, kAttrHidden);
  // A file planted without attributes reports kAttrNormal, not 0.
  EXPECT_EQ(fs.GetAttributes(L"c:\\d\\b.gif", &attrs), 0u);
  EXPECT_EQ(attrs, kAttrNormal);
}

TEST(FakePlatform, FileOperationsFailLikeWindows) {
  fake::FakePlatform fs;
  fs.AddFile(L"C:\\S\\RO.DLL", kAttrReadOnly, L"ro");
  fs.AddFile(L"C:\\S\\HELD.DLL", 0, L"held");
  // Creates D along with X, which makes D a folder that is not empty for RemoveDir below.
  fs.AddFile(L"C:\\S\\D\\X");
  fs.HoldOpen(L"C:\\S\\HELD.DLL");
  EXPECT_EQ(fs.DeleteFile(L"C:\\S\\RO.DLL"), kErrorAccessDenied);
  EXPECT_EQ(fs.DeleteFile(L"C:\\S\\HELD.DLL"), kErrorSharingViolation);
  // A held file can still be read as the source of a copy. Deleting it or copying over it is what
  // fails.
  EXPECT_EQ(fs.CopyFileOver(L"C:\\S\\HELD.DLL", L"C:\\S\\COPY"), 0u);
  EXPECT_EQ(fs.Content(L"C:\\S\\COPY"), L"held");
  EXPECT_EQ(fs.CopyFileOver(L"C:\\S\\COPY", L"C:\\S\\HELD.DLL"), kErrorSharingViolation);
  EXPECT_EQ(fs.RemoveDir(L"C:\\S\\D"), kErrorDirNotEmpty);
  EXPECT_EQ(fs.DeleteFile(L"C:\\S\\NONE"), kErrorFileNotFound);
  EXPECT_EQ(fs.CreateDir(L"C:\\S\\D"), kErrorAlreadyExists);
  // Only the last folder of a path is created: Q is missing, so R cannot be made.
  EXPECT_EQ(fs.CreateDir(L"C:\\Q\\R"), kErrorPathNotFound);
  // The same deletion failed above. Once the read-only attribute is cleared, it goes through.
  EXPECT_EQ(fs.SetAttributes(L"C:\\S\\RO.DLL", kAttrNormal), 0u);
  EXPECT_EQ(fs.DeleteFile(L"C:\\S\\RO.DLL"), 0u);
  EXPECT_FALSE(fs.Exists(L"C:\\S\\RO.DLL"));
}

TEST(FakePlatform, FolderLinkLeadsElsewhereAndIsRemovedAlone) {
  fake::FakePlatform fs;
  fs.AddFile(L"C:\\Elsewhere\\precious.txt");
  fs.AddLink(L"C:\\Cache\\L", L"C:\\Elsewhere");
  uint32_t attrs = 0;
  ASSERT_EQ(fs.GetAttributes(L"C:\\Cache\\L", &attrs), 0u);
  // These are the attributes of the link itself. Without the reparse bit a caller could not tell
  // it from a real folder, because listing it shows the target's files.
  EXPECT_EQ(attrs, kAttrDirectory | kAttrReparsePoint);
  EXPECT_EQ(List(fs, L"C:\\Cache\\L\\*"),
            (std::vector<std::wstring>{L".", L"..", L"precious.txt"}));
  // Succeeds although the target holds a file; a real folder with content gives kErrorDirNotEmpty.
  // Only the link goes.
  EXPECT_EQ(fs.RemoveDir(L"C:\\Cache\\L"), 0u);
  EXPECT_TRUE(fs.Exists(L"C:\\Elsewhere\\precious.txt"));
}

TEST(FakePlatform, RegistryLinksAccessAndHandles) {
  fake::FakePlatform fs;
  fs.SetValue(kHkeyCurrentUser, L"Software\\Target", L"v");
  fs.AddRegLink(kHkeyCurrentUser, L"Software\\Link", kHkeyCurrentUser, L"Software\\Target");
  fs.MakeKeyUnwritable(kHkeyLocalMachine, L"Software\\Run");
  RegKey key = 0;
  uint32_t type = 0;
  // Without an option the open follows the link, so the value v of Target is found under the name
  // of Link.
  ASSERT_EQ(fs.RegOpen(kHkeyCurrentUser, L"software\\link", 0, kKeyQueryValue, &key), 0);
  EXPECT_EQ(fs.RegQueryValue(key, L"v", &type), 0);
  fs.RegClose(key);
  // With kRegOptionOpenLink the link key itself is opened, and its SymbolicLinkValue can be read.
  ASSERT_EQ(
      fs.RegOpen(kHkeyCurrentUser, L"Software\\Link", kRegOptionOpenLink, kKeyQueryValue, &key), 0);
  EXPECT_EQ(fs.RegQueryValue(key, L"SymbolicLinkValue", &type), 0);
  EXPECT_EQ(type, kRegTypeLink);
  fs.RegClose(key);
  // A refused open leaves no key to close; the count of open keys below relies on that.
  EXPECT_EQ(fs.RegOpen(kHkeyLocalMachine, L"Software\\Run", 0, kKeyAllAccess, &key),
            kErrorAccessDenied);
  ASSERT_EQ(fs.RegOpen(kHkeyCurrentUser, L"Software", 0, kKeyAllAccess, &key), 0);
  EXPECT_EQ(fs.RegDeleteKey(key, L"Nope"), kErrorFileNotFound);
  fs.AddKey(kHkeyCurrentUser, L"Software\\Parent\\Child");
  // A key with subkeys is refused, so a tree has to be deleted from the inside out: first
  // Parent\Child, then Parent.
  EXPECT_EQ(fs.RegDeleteKey(key, L"Parent"), kErrorAccessDenied);
  EXPECT_EQ(fs.RegDeleteKey(key, L"Parent\\Child"), 0);
  EXPECT_EQ(fs.RegDeleteKey(key, L"Parent"), 0);
  fs.RegClose(key);
  EXPECT_EQ(fs.OpenKeyCount(), 0);
  EXPECT_EQ(fs.SubKeys(kHkeyCurrentUser, L"Software"),
            (std::vector<std::wstring>{L"Target", L"Link"}));
}

TEST(FakePlatform, BoxesClockAndSystemDirectory) {
  fake::FakePlatform fs;
  // Creating the fake is enough to make it the platform that Sys() returns.
  EXPECT_EQ(&Sys(), &fs);
  // A queued answer is used once and before the default, even if the box has only an OK button.
  // The second box finds the queue empty and gets kIdOk.
  fs.QueueAnswers({kIdCancel});
  EXPECT_EQ(fs.MessageBox(L"a", kMbOk), kIdCancel);
  EXPECT_EQ(fs.MessageBox(L"b", kMbOk), kIdOk);
  EXPECT_EQ(fs.Boxes().size(), 2u);
  EXPECT_EQ(fs.DateText(fs.Now()), L"12.03.2002");
  EXPECT_EQ(fs.TimeText(fs.Now()), L"14:03:22");
  // The buffer keeps its full size of 24. The path takes 17 characters and the terminator is the
  // 18th, so a caller must cut the text there and not go by the size.
  std::wstring buffer = fs.SystemDirectoryBuffer(24);
  EXPECT_EQ(buffer.size(), 24u);
  EXPECT_EQ(buffer.substr(0, 18), std::wstring(L"C:\\WINDOWS\\SYSTEM") + L'\0');
}

}  // namespace
