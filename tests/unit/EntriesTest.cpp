// Entries on the fake file system: the kinds as the fake reports them, and
// deleting and replacing whatever may stand under a name.
#include <gtest/gtest.h>

#include <functional>

#include "files/Entries.h"
#include "files/Places.h"
#include "tests/fake/Fakes.h"

namespace {

using namespace platform;
using files::EntryKind;

// No trailing backslash here, since In() puts one in: In(L"E") is C:\Ordner\E.
constexpr wchar_t kDir[] = L"C:\\Ordner";
// Lies outside kDir on purpose: links and second names in kDir lead here, so a change to this file
// shows that an operation went through the entry instead of working on it.
const std::wstring kOutside = L"C:\\Dokumente\\Brief.doc";
const std::wstring kFree = L"C:\\Dokumente\\Frei.doc";  // not read-only

std::wstring In(const std::wstring& name) { return std::wstring(kDir) + L"\\" + name; }

// Opens name in the folder at a full path, through that folder as a place.
uint32_t OpenIn(const std::wstring& folder, const std::wstring& name, OpenAs as,
                FileRefHandle* entry) {
  // The place lives only for this call. Its handle is closed on return, so a caller that counts
  // open files sees no more than the entry itself.
  const files::Place place = files::OpenPlace(folder);
  if (place.error) return place.error;
  return Fs().OpenChild(place.get(), name, as, entry->Receive());
}

// A tag alone does not make a link. The cloud and compressed entries carry reparse tags and still
// count as a real file and a real folder, while a link with tag 0 is still a link. A second name
// is a kind of its own because its attributes belong to the file under both names.
TEST(Entries, KindsOfWhatTheFileSystemHolds) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeFiles&)> plant;  // plants In(L"E")
    EntryKind kind;
  };
  const Case cases[] = {
      {"folder", [](fake::FakeFiles& f) { f.AddDir(In(L"E"), kAttrReadOnly); },
       EntryKind::kRealFolder},
      {"file", [](fake::FakeFiles& f) { f.AddFile(In(L"E"), kAttrHidden); }, EntryKind::kRealFile},
      {"junction", [](fake::FakeFiles& f) { f.AddLink(In(L"E"), L"C:\\Dokumente"); },
       EntryKind::kLink},
      {"link without tag", [](fake::FakeFiles& f) { f.AddLink(In(L"E"), L"C:\\Dokumente", 0); },
       EntryKind::kLink},
      {"file link", [](fake::FakeFiles& f) { f.AddFileLink(In(L"E"), kOutside); },
       EntryKind::kLink},
      {"second name", [](fake::FakeFiles& f) { f.AddHardLink(In(L"E"), kOutside); },
       EntryKind::kSharedFile},
      {"cloud file",
       [](fake::FakeFiles& f) { f.AddReparseFile(In(L"E"), fake::FakeFiles::kTagCloud); },
       EntryKind::kRealFile},
      {"compressed folder",
       [](fake::FakeFiles& f) { f.AddReparseDir(In(L"E"), fake::FakeFiles::kTagWof); },
       EntryKind::kRealFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file system for each case, so that nothing planted under E by an earlier case is left.
    fake::Fakes fakes;
    // Must come before the plant: the "second name" case gives this file another name.
    fakes.files.AddFile(kOutside);
    c.plant(fakes.files);
    FileRefHandle entry;
    ASSERT_EQ(OpenIn(kDir, L"E", OpenAs::kAttributes, &entry), 0u);
    EntryKind kind;
    ASSERT_EQ(files::ReadKind(entry.get(), &kind), 0u);
    EXPECT_EQ(kind, c.kind);
    // The short test has to agree with ReadKind in every case: true for the plain and the
    // compressed folder, false for the links that lead to a folder.
    EXPECT_EQ(files::IsRealFolder(entry.get()), c.kind == EntryKind::kRealFolder);
  }
}

// Brief.doc can be reached through the link, so each refusal comes from the link and not from a
// missing file. The link is tried as the last part of a full path, as a step inside a trail, and
// as a name opened from a place.
TEST(Entries, OpeningRefusesLinksOnTheWay) {
  fake::Fakes fakes;
  fakes.files.AddFile(L"C:\\Dokumente\\X\\Brief.doc");
  fakes.files.AddLink(In(L"L"), L"C:\\Dokumente");
  FileRefHandle entry;
  EXPECT_EQ(OpenIn(In(L"L"), L"Brief.doc", OpenAs::kReadFile, &entry),
            kErrorReparsePointEncountered);
  const files::Place place = files::OpenPlace(std::wstring(kDir) + L"\\");
  ASSERT_EQ(place.error, 0u);
  // L, then X in it, then Brief.doc in X.
  const std::vector<files::TreeEntry> folders{{}, {0, L"L"}, {1, L"X"}};
  // The number in a TreeEntry is the index of its parent in the list, and entry 0 is the place
  // itself. {2, Brief.doc} therefore means L\X\Brief.doc: the trail must stop at L, although X
  // behind it is a real folder.
  files::FolderTrail trail(place.get(), folders);
  EXPECT_EQ(trail.Open({2, L"Brief.doc"}, OpenAs::kReadFile, &entry),
            kErrorReparsePointEncountered);
  EXPECT_EQ(files::OpenPlace(place, L"L").error, kErrorReparsePointEncountered);
  EXPECT_EQ(OpenIn(L"Brief.doc", L"Brief.doc", OpenAs::kReadFile, &entry), kErrorPathNotFound);
  // The same handle went through all the refused opens, and none of them may have filled it.
  EXPECT_FALSE(entry);
}

// Each deletion through DeleteEntry: what goes, what the attributes are
// afterwards, and that no handle is left open, also when it fails.
TEST(Entries, DeletingClearsReadOnlyOnlyWhereItIsInTheWay) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeFiles&)> plant;  // plants In(L"E")
    uint32_t error;
    uint32_t attributesAfter;  // of In(L"E") when it stays, else of kOutside
  };
  const Case cases[] = {
      {"read-only file", [](fake::FakeFiles& f) { f.AddFile(In(L"E"), kAttrReadOnly); }, 0,
       kAttrReadOnly},
      {"read-only folder", [](fake::FakeFiles& f) { f.AddDir(In(L"E"), kAttrReadOnly); }, 0,
       kAttrReadOnly},
      {"link to a read-only file", [](fake::FakeFiles& f) { f.AddFileLink(In(L"E"), kOutside); }, 0,
       kAttrReadOnly},
      {"second name of a read-only file",
       [](fake::FakeFiles& f) { f.AddHardLink(In(L"E"), kOutside); }, kErrorAccessDenied,
       kAttrReadOnly},
      {"folder not empty",
       [](fake::FakeFiles& f) {
         // Read-only as well as not empty: when the deletion fails because of F, the folder must
         // still have its read-only attribute afterwards.
         f.AddDir(In(L"E"), kAttrReadOnly);
         f.AddFile(In(L"E\\F"));
       },
       kErrorDirNotEmpty, kAttrReadOnly | kAttrDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Fakes fakes;
    // Read-only, so that both the link and the second name lead to a protected file. For the
    // second name, clearing the attribute would change this file too, which is why that case
    // expects a refusal.
    fakes.files.AddFile(kOutside, kAttrReadOnly, L"precious");
    c.plant(fakes.files);
    FileRefHandle folder;
    ASSERT_EQ(files::OpenRealFolder(kDir, &folder), 0u);
    FileRefHandle entry;
    // kEntry opens what stands under the name, so for a link the deletion takes the link and not
    // its target.
    ASSERT_EQ(Fs().OpenChild(folder.get(), L"E", OpenAs::kEntry, entry.Receive()), 0u);
    // DeleteEntry takes over the handle and must close it on success and on failure. An entry
    // still held open would show up in the count below.
    const uint32_t error = files::DeleteEntry(std::move(entry));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(entry);
    EXPECT_EQ(fakes.files.OpenFileCount(), 1);  // only the folder
    EXPECT_EQ(fakes.files.Exists(In(L"E")), c.error != 0);
    // When E is gone there is nothing left to ask there, so the check turns to kOutside, which
    // must have kept its read-only attribute.
    EXPECT_EQ(fakes.files.Attributes(c.error ? In(L"E") : kOutside),
              c.error ? c.attributesAfter : kAttrReadOnly);
    EXPECT_EQ(fakes.files.Content(kOutside), L"precious");
  }
}

// DeleteName counts a missing name as done and returns 0, while opening the same name reports
// kErrorFileNotFound. Callers that open first have to deal with that error themselves.
TEST(Entries, DeletingANameThatIsNotThereIsNoFailure) {
  fake::Fakes fakes;
  fakes.files.AddDir(kDir);
  FileRefHandle folder;
  ASSERT_EQ(files::OpenRealFolder(kDir, &folder), 0u);
  EXPECT_EQ(files::DeleteName(folder.get(), L"E"), 0u);
  FileRefHandle entry;
  EXPECT_EQ(OpenIn(kDir, L"E", OpenAs::kEntry, &entry), kErrorFileNotFound);
  fakes.files.AddFileLink(In(L"E"), kOutside);
  fakes.files.AddFile(kOutside);
  ASSERT_EQ(OpenIn(kDir, L"E", OpenAs::kEntry, &entry), 0u);
  EXPECT_EQ(files::DeleteEntry(std::move(entry)), 0u);
  EXPECT_FALSE(fakes.files.Exists(In(L"E")));
  EXPECT_TRUE(fakes.files.Exists(kOutside));
  EXPECT_EQ(fakes.files.OpenFileCount(), 1);
}

// ReplaceFile over whatever stands under the name.
TEST(Entries, ReplacingWritesOverOnlyWhatMayBeWrittenOver) {
  struct Case {
    const char* what;
    std::function<void(fake::FakeFiles&)> plant;  // plants In(L"E"), or nothing
    uint32_t error;
    std::wstring contentAfter;  // at In(L"E")
    uint32_t attributesAfter;   // of In(L"E")
  };
  const Case cases[] = {
      {"nothing", [](fake::FakeFiles&) {}, 0, L"new", 0},
      {"plain file", [](fake::FakeFiles& f) { f.AddFile(In(L"E"), 0, L"old"); }, 0, L"new", 0},
      {"read-only hidden system file",
       [](fake::FakeFiles& f) {
         f.AddFile(In(L"E"), kAttrReadOnly | kAttrHidden | kAttrSystem, L"old");
       },
       0, L"new", 0},
      {"link", [](fake::FakeFiles& f) { f.AddFileLink(In(L"E"), kOutside); }, 0, L"new", 0},
      {"second name of another file", [](fake::FakeFiles& f) { f.AddHardLink(In(L"E"), kFree); }, 0,
       L"new", 0},
      // Its read-only bit is that of the other name: left alone, so the
      // name cannot go.
      {"second name of a read-only file",
       [](fake::FakeFiles& f) { f.AddHardLink(In(L"E"), kOutside); }, kErrorAccessDenied,
       L"precious", kAttrReadOnly},
      {"folder", [](fake::FakeFiles& f) { f.AddDir(In(L"E"), kAttrHidden); }, kErrorAccessDenied,
       L"", kAttrHidden | kAttrDirectory},
      {"read-only file, writing fails",
       [](fake::FakeFiles& f) {
         // The new content is written under E.tilvaro-neu first, so a failed write must leave the
         // old file with its content and both attributes.
         f.AddFile(In(L"E"), kAttrReadOnly | kAttrHidden, L"old");
         f.FailWritesIn(kDir);
       },
       fake::kErrorDiskFull, L"old", kAttrReadOnly | kAttrHidden},
      {"an old half-written new file",
       [](fake::FakeFiles& f) {
         f.AddFile(In(L"E"), 0, L"old");
         // What an interrupted run may leave under the pending name. It is read-only, so it has to
         // be cleared away before the new file can be created there.
         f.AddFile(In(L"E.tilvaro-neu"), kAttrReadOnly, L"half");
       },
       0, L"new", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Fakes fakes;
    fakes.files.AddFile(kOutside, kAttrReadOnly, L"precious");
    fakes.files.AddFile(kFree, 0, L"other");
    // Needed for the case that plants nothing: without it there would be no folder to open.
    fakes.files.AddDir(kDir);
    c.plant(fakes.files);
    FileRefHandle folder;
    ASSERT_EQ(files::OpenRealFolder(kDir, &folder), 0u);
    const std::string data = "new";
    FileRefHandle written;
    // The new file is handed back still open, and only on success, so that the caller can go on
    // working on exactly the file just written.
    EXPECT_EQ(files::ReplaceFile(folder.get(), L"E", {data, fake::kFakeFileTime}, &written),
              c.error);
    EXPECT_EQ(static_cast<bool>(written), c.error == 0);
    if (!c.error) {
      EXPECT_EQ(fakes.files.LastWrite(In(L"E")), fake::kFakeFileTime);
      // Attributes are set last, through the handle: read-only must not be in the way of the
      // writing or of the renaming.
      files::CopyAttributes(written.get(), kAttrReadOnly | kAttrArchive);
      EXPECT_EQ(fakes.files.Attributes(In(L"E")), kAttrReadOnly | kAttrArchive);
    } else {
      EXPECT_EQ(fakes.files.Attributes(In(L"E")), c.attributesAfter);
    }
    // Closed before the count at the end, which then has only the folder left.
    written.Reset();
    EXPECT_EQ(fakes.files.Content(In(L"E")), c.contentAfter);
    // A link under the name is replaced by a real file, not written through.
    EXPECT_FALSE(fakes.files.IsLink(In(L"E")));
    // The pending name must be gone after a failure as well as after a success.
    EXPECT_FALSE(fakes.files.Exists(In(L"E.tilvaro-neu")));
    EXPECT_EQ(fakes.files.Content(kOutside), L"precious");
    EXPECT_EQ(fakes.files.Attributes(kOutside), kAttrReadOnly);
    // This file is not read-only, so writing in place through its second name would succeed
    // without any error. Only its unchanged content shows that E became a file of its own.
    EXPECT_EQ(fakes.files.Content(kFree), L"other");
    EXPECT_EQ(fakes.files.OpenFileCount(), 1);
  }
}

// WriteNewFile has no older file to fall back on. When the write fails, the name must be free
// again, with no empty or partial file under it and no handle open.
TEST(Entries, ANewFileThatCannotBeWrittenDoesNotStay) {
  fake::Fakes fakes;
  fakes.files.AddDir(kDir);
  fakes.files.FailWritesIn(kDir);
  FileRefHandle folder;
  ASSERT_EQ(files::OpenRealFolder(kDir, &folder), 0u);
  const std::string data = "new";
  FileRefHandle written;
  EXPECT_EQ(files::WriteNewFile(folder.get(), L"E", {data, 0}, true, &written),
            fake::kErrorDiskFull);
  EXPECT_FALSE(written);
  EXPECT_FALSE(fakes.files.Exists(In(L"E")));
  EXPECT_EQ(fakes.files.OpenFileCount(), 1);
}

}  // namespace
