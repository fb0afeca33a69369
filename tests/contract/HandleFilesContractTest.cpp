// File contract through handles: exact names, links opened as links, link
// counts, attributes, deleting, creating, reading and writing, owners and
// rights, and handles that keep to their entry whatever happens to its
// name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ContractWorld.h"
#include "files/Entries.h"
#include "platform/Platform.h"

namespace {

using namespace platform;

class HandleFileContract : public ::testing::Test {
 protected:
  std::wstring At(const std::wstring& name) const { return root + L"\\" + name; }

  FileRefHandle Open(const std::wstring& path, OpenAs as, uint32_t expected = 0) {
    FileRefHandle ref;
    EXPECT_EQ(expected, Fs().OpenPath(path, as, ref.Receive())) << path.c_str();
    return ref;
  }

  FileRefHandle Child(const FileRefHandle& folder, const std::wstring& name, OpenAs as,
                      uint32_t expected = 0) {
    FileRefHandle ref;
    EXPECT_EQ(expected, Fs().OpenChild(folder.get(), name, as, ref.Receive()))
        << "[" << std::string(name.begin(), name.end()) << "]";
    return ref;
  }

  FileInfo InfoOf(const FileRefHandle& ref) {
    FileInfo info;
    EXPECT_EQ(0u, Fs().Info(ref.get(), &info));
    return info;
  }

  // The names listed in an open folder; *error gets what List returned.
  std::set<std::wstring> Names(const FileRefHandle& folder, uint32_t* error = nullptr) {
    std::set<std::wstring> names;
    const uint32_t result = Fs().List(folder.get(), [&](const DirEntry& e) {
      names.insert(e.name);
      return true;
    });
    if (error)
      *error = result;
    else
      EXPECT_EQ(0u, result);
    return names;
  }

  // Copies all data of an open file into a new one, as a backup does.
  static uint32_t Copy(const FileRefHandle& from, const FileRefHandle& to) {
    std::string data;
    if (const uint32_t error = Fs().ReadUpTo(from.get(), 1u << 20, &data)) return error;
    return Fs().WriteAll(to.get(), data);
  }

  static std::pair<std::wstring, std::wstring> Split(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return {path.substr(0, slash), path.substr(slash + 1)};
  }

  std::unique_ptr<contract::World> world = contract::MakeWorld();
  std::wstring root = world->Root();
};

constexpr uint32_t kLinkBits = kAttrDirectory | kAttrReparsePoint;

// A folder held (kHeldFolder) is listed and opened through as any folder,
// while nobody may open it to delete or rename it; once let go, they may.
// What a hive load by path needs: the folder it leads through stays the one
// checked.
TEST_F(HandleFileContract, AHeldFolderIsNeitherDeletedNorRenamedMeanwhile) {
  world->MakeDir(At(L"profile"));
  world->MakeFile(At(L"profile\\NTUSER.DAT"), 0, "hive");
  {
    FileRefHandle held = Open(At(L"profile"), OpenAs::kHeldFolder);
    EXPECT_EQ((std::set<std::wstring>{L"NTUSER.DAT"}), Names(held));
    FileRefHandle file = Child(held, L"NTUSER.DAT", OpenAs::kReadFile);
    EXPECT_EQ(1u, InfoOf(file).links);
    FileRefHandle looked = Open(At(L"profile"), OpenAs::kFolder);
    Open(At(L"profile"), OpenAs::kEntry, kErrorSharingViolation);
    EXPECT_FALSE(world->Rename(At(L"profile"), At(L"moved")));
    EXPECT_TRUE(world->Exists(At(L"profile\\NTUSER.DAT")));
  }
  FileRefHandle entry = Open(At(L"profile"), OpenAs::kEntry);
  // Nor is a folder held while it is open to be deleted.
  Open(At(L"profile"), OpenAs::kHeldFolder, kErrorSharingViolation);
  Open(At(L"profile\\NTUSER.DAT"), OpenAs::kHeldFolder, kErrorDirectory);
}

// A look (kLook) opens a file that someone holds sharing nothing, and reads
// its information, identity and owner; the opens that read or delete it do
// not get through.
TEST_F(HandleFileContract, ALookGetsThroughAHoldThatSharesNothing) {
  world->MakeFile(At(L"loaded.dat"), 0, "hive");
  FileId before;
  {
    FileRefHandle file = Open(At(L"loaded.dat"), OpenAs::kReadFile);
    ASSERT_EQ(0u, Fs().IdOf(file.get(), &before));
  }
  const std::unique_ptr<contract::HeldFile> held = world->HoldAlone(At(L"loaded.dat"));
  Open(At(L"loaded.dat"), OpenAs::kReadFile, kErrorSharingViolation);
  Open(At(L"loaded.dat"), OpenAs::kEntry, kErrorSharingViolation);
  FileRefHandle looked = Open(At(L"loaded.dat"), OpenAs::kLook);
  const FileInfo info = InfoOf(looked);
  EXPECT_EQ(1u, info.links);
  EXPECT_EQ(0u, info.attributes & (kAttrDirectory | kAttrReparsePoint));
  FileId id;
  ASSERT_EQ(0u, Fs().IdOf(looked.get(), &id));
  EXPECT_TRUE(id == before);
  std::wstring owner;
  EXPECT_EQ(0u, Fs().OwnerOf(looked.get(), &owner));
  // Nothing but looking through it.
  std::string data;
  EXPECT_NE(0u, Fs().ReadUpTo(looked.get(), 1u << 20, &data));
  if (!world->Known().attributesSetWithoutTheRight) {
    EXPECT_NE(0u, Fs().SetAttributesOf(looked.get(), kAttrReadOnly));
  }
  EXPECT_NE(0u, Fs().DeleteOpened(looked.get()));
}

// Names that Win32 path functions would trim to the same entry are
// different entries, each opened by its exact name.
TEST_F(HandleFileContract, NamesAreTakenExactly) {
  world->MakeDir(At(L"ex"));
  for (const wchar_t* name : {L" .", L" ", L"a.", L"a", L"a "}) {
    world->MakeDir(At(L"ex\\") + name);
    world->MakeFile(At(L"ex\\") + name + L"\\in[" + name + L"].txt");
  }
  FileRefHandle folder = Open(At(L"ex"), OpenAs::kFolder);
  EXPECT_EQ((std::set<std::wstring>{L" ", L" .", L"a", L"a ", L"a."}), Names(folder));

  for (const wchar_t* name : {L" .", L" ", L"a.", L"a", L"a "}) {
    const std::wstring inside = std::wstring(L"in[") + name + L"].txt";
    FileRefHandle child = Child(folder, name, OpenAs::kFolder);
    EXPECT_EQ(std::set<std::wstring>{inside}, Names(child)) << "[" << name << "]";
    EXPECT_EQ(kAttrDirectory, InfoOf(child).attributes & kLinkBits) << "[" << name << "]";
    EXPECT_EQ(0u, InfoOf(Child(child, inside, OpenAs::kEntry)).attributes & kLinkBits);
    FileRefHandle byPath = Open(At(L"ex\\") + name, OpenAs::kFolder);
    EXPECT_EQ(std::set<std::wstring>{inside}, Names(byPath)) << "[" << name << "]";
  }

  Child(folder, L"missing", OpenAs::kEntry, kErrorFileNotFound);
  // One name, not a path: nothing above or below the folder.
  for (const wchar_t* bad : {L"", L".", L"..", L"a\\in[a].txt"}) {
    FileRefHandle ref;
    EXPECT_NE(0u, Fs().OpenChild(folder.get(), bad, OpenAs::kEntry, ref.Receive())) << bad;
  }
}

TEST_F(HandleFileContract, FolderLinkIsOpenedAsTheLinkAndDeletedAsTheLink) {
  const contract::Link link = world->FolderLink();
  if (link.path.empty()) GTEST_SKIP() << "this system cannot make a folder link";
  const auto [parentPath, name] = Split(link.path);
  FileRefHandle parent = Open(parentPath, OpenAs::kFolder);

  FileRefHandle byPath = Open(link.path, OpenAs::kEntry);
  EXPECT_EQ(kLinkBits, InfoOf(byPath).attributes & kLinkBits);
  FileRefHandle asFolder = Open(link.path, OpenAs::kFolder);
  // Nothing of the target shows through the link.
  uint32_t listError = 0;
  EXPECT_EQ(0u, Names(asFolder, &listError).count(L"inner.txt"));
  FileRefHandle inner;
  EXPECT_NE(0u, Fs().OpenChild(asFolder.get(), L"inner.txt", OpenAs::kEntry, inner.Receive()));
  asFolder.Reset();
  byPath.Reset();

  FileRefHandle byName = Child(parent, name, OpenAs::kEntry);
  EXPECT_EQ(kLinkBits, InfoOf(byName).attributes & kLinkBits);
  const bool removable = !world->Known().linksCannotBeDeleted;
  EXPECT_EQ(removable ? 0u : kErrorReparsePointEncountered, Fs().DeleteOpened(byName.get()));
  byName.Reset();
  EXPECT_EQ(!removable, world->Exists(link.path));
  EXPECT_TRUE(world->Exists(link.target));
  EXPECT_TRUE(world->Exists(link.target + L"\\inner.txt"));
}

TEST_F(HandleFileContract, FileLinkIsOpenedAsTheLinkAndNeverRead) {
  const contract::Link link = world->FileLink();
  if (link.path.empty()) GTEST_SKIP() << "this system cannot make a file link";
  const auto [parentPath, name] = Split(link.path);
  FileRefHandle parent = Open(parentPath, OpenAs::kFolder);

  FileRefHandle source = Child(parent, name, OpenAs::kReadFile);
  EXPECT_NE(0u, InfoOf(source).attributes & kAttrReparsePoint);
  EXPECT_EQ(0u, InfoOf(source).attributes & kAttrDirectory);
  // Reading the link brings nothing of its target.
  std::string data = "before";
  EXPECT_NE(0u, Fs().ReadUpTo(source.get(), 1u << 20, &data));
  EXPECT_EQ("", data);

  source.Reset();
  const bool removable = !world->Known().linksCannotBeDeleted;
  FileRefHandle entry = Child(parent, name, OpenAs::kEntry);
  EXPECT_EQ(removable ? 0u : kErrorReparsePointEncountered, Fs().DeleteOpened(entry.get()));
  entry.Reset();
  EXPECT_EQ(!removable, world->Exists(link.path));
  EXPECT_EQ("secret", world->Content(link.target));
}

TEST_F(HandleFileContract, InfoCountsTheNamesOfAFile) {
  world->MakeFile(At(L"one.dll"));
  world->MakeFile(At(L"two.dll"), 0, "x");
  EXPECT_EQ(1u, InfoOf(Open(At(L"one.dll"), OpenAs::kEntry)).links);
  if (!world->MakeHardLink(At(L"second.dll"), At(L"two.dll")))
    GTEST_SKIP() << "this system cannot make a hard link";
  EXPECT_EQ(2u, InfoOf(Open(At(L"two.dll"), OpenAs::kEntry)).links);
  FileRefHandle second = Open(At(L"second.dll"), OpenAs::kEntry);
  EXPECT_EQ(2u, InfoOf(second).links);
  EXPECT_EQ(0u, InfoOf(second).attributes & kAttrReparsePoint);
}

TEST_F(HandleFileContract, AttributesSetThroughTheHandleAreRead) {
  const uint32_t dosBits = kAttrReadOnly | kAttrHidden | kAttrSystem;
  world->MakeFile(At(L"f.dll"));
  world->MakeFile(At(L"all.dll"), dosBits | kAttrArchive);
  world->MakeDir(At(L"d"));
  FileRefHandle file = Open(At(L"f.dll"), OpenAs::kEntry);
  EXPECT_EQ(0u, Fs().SetAttributesOf(file.get(), dosBits));
  EXPECT_EQ(dosBits, InfoOf(file).attributes & (dosBits | kAttrDirectory));
  EXPECT_EQ(0u, Fs().SetAttributesOf(file.get(), kAttrNormal));
  EXPECT_EQ(0u, InfoOf(file).attributes & (dosBits | kAttrDirectory));

  // Normal clears read-only, hidden, system and archive at once.
  FileRefHandle all = Open(At(L"all.dll"), OpenAs::kAttributes);
  EXPECT_EQ(dosBits | kAttrArchive, InfoOf(all).attributes & (dosBits | kAttrArchive));
  EXPECT_EQ(0u, Fs().SetAttributesOf(all.get(), kAttrNormal));
  EXPECT_EQ(0u, InfoOf(all).attributes & (dosBits | kAttrDirectory));
  if (!world->Known().archiveAlwaysSet) {
    EXPECT_EQ(0u, InfoOf(all).attributes & kAttrArchive);
  }
  all.Reset();
  EXPECT_TRUE(world->Exists(At(L"all.dll")));

  FileRefHandle dir = Open(At(L"d"), OpenAs::kAttributes);
  EXPECT_EQ(0u, Fs().SetAttributesOf(dir.get(), kAttrHidden | kAttrSystem));
  EXPECT_EQ(kAttrDirectory | kAttrHidden | kAttrSystem,
            InfoOf(dir).attributes & (dosBits | kAttrDirectory));
  EXPECT_EQ(0u, Fs().SetAttributesOf(dir.get(), kAttrNormal));
  EXPECT_EQ(kAttrDirectory, InfoOf(dir).attributes & (dosBits | kAttrDirectory));
}

// Each open asks only for the rights of its step: what is opened to be
// looked at, listed or read cannot be changed or deleted through that
// handle, and what is opened to change attributes cannot be deleted.
TEST_F(HandleFileContract, AHandleChangesOnlyWhatItWasOpenedFor) {
  world->MakeFile(At(L"f.dll"), kAttrHidden);
  world->MakeDir(At(L"d"), kAttrHidden);
  const struct {
    const wchar_t* name;
    OpenAs as;
    bool setsAttributes;
  } cases[] = {
      {L"d", OpenAs::kFolder, false},
      {L"f.dll", OpenAs::kReadFile, false},
      {L"d", OpenAs::kAttributes, true},
      {L"f.dll", OpenAs::kAttributes, true},
  };
  const bool anyHandleSets = world->Known().attributesSetWithoutTheRight;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    FileRefHandle entry = Open(At(c.name), c.as);
    const uint32_t error = Fs().SetAttributesOf(entry.get(), kAttrHidden | kAttrReadOnly);
    if (c.setsAttributes || !anyHandleSets) {
      EXPECT_EQ(c.setsAttributes ? 0u : kErrorAccessDenied, error);
    }
    if (error == 0) Fs().SetAttributesOf(entry.get(), kAttrHidden);
    EXPECT_EQ(kAttrHidden, InfoOf(entry).attributes & (kAttrHidden | kAttrReadOnly));
    EXPECT_EQ(kErrorAccessDenied, Fs().DeleteOpened(entry.get()));
    entry.Reset();
    EXPECT_TRUE(world->Exists(At(c.name)));
  }
}

// Opened to be looked at, listed or read, an entry is opened without any
// write right, so a user who may only read it opens it all the same; opened
// to change its attributes, with that right alone.
TEST_F(HandleFileContract, OpensAskForNoWriteRightBeyondTheirStep) {
  constexpr uint32_t kWriteAttributes = 0x100;
  world->MakeFile(At(L"f.dll"));
  world->MakeDir(At(L"d"));
  const struct {
    const wchar_t* name;
    OpenAs as;
    uint32_t rights;
  } cases[] = {
      {L"d", OpenAs::kFolder, 0},
      {L"f.dll", OpenAs::kReadFile, 0},
      {L"d", OpenAs::kAttributes, kWriteAttributes},
      {L"f.dll", OpenAs::kAttributes, kWriteAttributes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    FileRefHandle entry = Open(At(c.name), c.as);
    uint32_t rights = 0;
    if (!world->WriteRights(entry.get(), &rights))
      GTEST_SKIP() << "this world cannot tell the rights of a handle";
    EXPECT_EQ(c.rights, rights);
  }
}

TEST_F(HandleFileContract, DeleteRefusesAFullFolderAndAReadOnlyFile) {
  world->MakeDir(At(L"full"));
  world->MakeFile(At(L"full\\inside.txt"));
  world->MakeDir(At(L"empty"));
  world->MakeFile(At(L"ro.dll"), kAttrReadOnly);

  // A folder opened to be listed is not opened to be deleted.
  FileRefHandle listed = Open(At(L"empty"), OpenAs::kFolder);
  EXPECT_EQ(kErrorAccessDenied, Fs().DeleteOpened(listed.get()));
  listed.Reset();

  FileRefHandle full = Open(At(L"full"), OpenAs::kEntry);
  EXPECT_EQ(kErrorDirNotEmpty, Fs().DeleteOpened(full.get()));
  full.Reset();
  EXPECT_TRUE(world->Exists(At(L"full\\inside.txt")));

  FileRefHandle readOnly = Open(At(L"ro.dll"), OpenAs::kEntry);
  EXPECT_EQ(kErrorAccessDenied, Fs().DeleteOpened(readOnly.get()));
  EXPECT_EQ(0u, Fs().SetAttributesOf(readOnly.get(), kAttrNormal));
  EXPECT_EQ(0u, Fs().DeleteOpened(readOnly.get()));
  readOnly.Reset();
  EXPECT_FALSE(world->Exists(At(L"ro.dll")));

  FileRefHandle empty = Open(At(L"empty"), OpenAs::kEntry);
  EXPECT_EQ(0u, Fs().DeleteOpened(empty.get()));
  empty.Reset();
  EXPECT_FALSE(world->Exists(At(L"empty")));
  Open(At(L"empty"), OpenAs::kEntry, kErrorFileNotFound);
  Open(At(L"full\\inside.txt"), OpenAs::kFolder, kErrorDirectory);
  Open(At(L"gone\\deeper"), OpenAs::kEntry, kErrorPathNotFound);
}

// A file in use without delete sharing can still be read and copied, but
// not opened to be deleted.
TEST_F(HandleFileContract, HeldFileIsReadButNotDeleted) {
  world->MakeFile(At(L"held.dll"), 0, "held");
  FileRefHandle folder = Open(root, OpenAs::kFolder);
  {
    auto held = world->HoldOpen(At(L"held.dll"));
    FileRefHandle source = Open(At(L"held.dll"), OpenAs::kReadFile);
    FileRefHandle copy;
    ASSERT_EQ(0u, Fs().CreateFileIn(folder.get(), L"copy.dll", platform::NewFile::kFolderRights,
                                    copy.Receive()));
    EXPECT_EQ(0u, Copy(source, copy));
    copy.Reset();
    EXPECT_EQ("held", world->Content(At(L"copy.dll")));
    // Opened to be read, not to be deleted.
    EXPECT_EQ(kErrorAccessDenied, Fs().DeleteOpened(source.get()));
    // Windows refuses the opening already; deleting would be refused alike.
    FileRefHandle entry;
    uint32_t error = Fs().OpenPath(At(L"held.dll"), OpenAs::kEntry, entry.Receive());
    if (error == 0) error = Fs().DeleteOpened(entry.get());
    EXPECT_EQ(kErrorSharingViolation, error);
  }
  EXPECT_EQ("held", world->Content(At(L"held.dll")));
  FileRefHandle released = Open(At(L"held.dll"), OpenAs::kEntry);
  EXPECT_EQ(0u, Fs().DeleteOpened(released.get()));
  released.Reset();
  EXPECT_FALSE(world->Exists(At(L"held.dll")));
}

// A file opened to be read and deleted is read, its read-only cleared and
// deleted through that one handle; a holder without delete sharing keeps
// that open out, as it keeps out an open to delete.
TEST_F(HandleFileContract, AFileIsReadAndDeletedThroughOneHandle) {
  world->MakeFile(At(L"f.dll"), kAttrReadOnly, "data");
  world->MakeFile(At(L"held.dll"), 0, "held");
  world->MakeDir(At(L"d"));
  FileRefHandle file = Open(At(L"f.dll"), OpenAs::kReadAndDelete);
  std::string data;
  EXPECT_EQ(0u, Fs().ReadUpTo(file.get(), 100, &data));
  EXPECT_EQ("data", data);
  EXPECT_EQ(kErrorAccessDenied, Fs().DeleteOpened(file.get()));
  EXPECT_EQ(0u, Fs().SetAttributesOf(file.get(), kAttrNormal));
  EXPECT_EQ(0u, Fs().DeleteOpened(file.get()));
  file.Reset();
  EXPECT_FALSE(world->Exists(At(L"f.dll")));
  {
    auto held = world->HoldOpen(At(L"held.dll"));
    FileRefHandle entry;
    uint32_t error = Fs().OpenPath(At(L"held.dll"), OpenAs::kReadAndDelete, entry.Receive());
    if (error == 0) error = Fs().DeleteOpened(entry.get());
    EXPECT_EQ(kErrorSharingViolation, error);
  }
  EXPECT_EQ("held", world->Content(At(L"held.dll")));
  Open(At(L"d"), OpenAs::kReadAndDelete, kErrorAccessDenied);
}

TEST_F(HandleFileContract, CreateFileInMakesANewFileAndWriteAllFillsIt) {
  std::string big;
  for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i) + ",";
  world->MakeFile(At(L"source.dll"), 0, big);
  world->MakeFile(At(L"taken.dll"), 0, "taken");
  FileRefHandle folder = Open(root, OpenAs::kFolder);

  FileRefHandle source = Open(At(L"source.dll"), OpenAs::kReadFile);
  FileRefHandle copy;
  ASSERT_EQ(0u, Fs().CreateFileIn(folder.get(), L"copy.dll", platform::NewFile::kFolderRights,
                                  copy.Receive()));
  EXPECT_EQ(0u, Copy(source, copy));
  copy.Reset();
  EXPECT_EQ(big, world->Content(At(L"copy.dll")));

  // Reading starts at the beginning whatever was read before.
  ASSERT_EQ(0u, Fs().CreateFileIn(folder.get(), L"again.dll", platform::NewFile::kFolderRights,
                                  copy.Receive()));
  EXPECT_EQ(0u, Copy(source, copy));
  copy.Reset();
  EXPECT_EQ(big, world->Content(At(L"again.dll")));

  FileRefHandle existing;
  EXPECT_EQ(kErrorAlreadyExists,
            Fs().CreateFileIn(folder.get(), L"taken.dll", platform::NewFile::kFolderRights,
                              existing.Receive()));
  EXPECT_EQ(kErrorAlreadyExists,
            Fs().CreateFileIn(folder.get(), L"TAKEN.DLL", platform::NewFile::kFolderRights,
                              existing.Receive()));
  EXPECT_EQ("taken", world->Content(At(L"taken.dll")));

  // The exact name, blanks and dots at its end kept.
  ASSERT_EQ(0u, Fs().CreateFileIn(folder.get(), L"x .", platform::NewFile::kFolderRights,
                                  existing.Receive()));
  existing.Reset();
  EXPECT_TRUE(world->Exists(At(L"x .")));
  EXPECT_FALSE(world->Exists(At(L"x")));
}

// The point of handles: once open, an entry is acted on whatever happens to
// its name meanwhile.
TEST_F(HandleFileContract, HandleKeepsToItsEntryAfterARename) {
  world->MakeFile(At(L"orig.dll"), 0, "orig");
  FileRefHandle ref = Open(At(L"orig.dll"), OpenAs::kEntry);
  if (!world->Rename(At(L"orig.dll"), At(L"moved.dll")))
    GTEST_SKIP() << "this system cannot rename";
  world->MakeFile(At(L"orig.dll"), 0, "newcomer");

  EXPECT_EQ(0u, Fs().SetAttributesOf(ref.get(), kAttrHidden));
  EXPECT_EQ("newcomer", world->Content(At(L"orig.dll")));
  FileRefHandle newcomer = Open(At(L"orig.dll"), OpenAs::kEntry);
  EXPECT_EQ(0u, InfoOf(newcomer).attributes & kAttrHidden);
  newcomer.Reset();
  if (world->Known().deletesByOpenedName)
    GTEST_SKIP() << "this system deletes an open entry by the name it was opened by";
  EXPECT_EQ(0u, Fs().DeleteOpened(ref.get()));
  ref.Reset();
  EXPECT_FALSE(world->Exists(At(L"moved.dll")));
  EXPECT_EQ("newcomer", world->Content(At(L"orig.dll")));
}

TEST_F(HandleFileContract, OwnerAndOthersRights) {
  world->MakeDir(At(L"mine"));
  world->MakeFile(At(L"mine\\file.dll"));
  FileRefHandle mine = Open(At(L"mine"), OpenAs::kFolder);
  // Where the owner is the running account, only an administrator's
  // account without a second, unelevated half is trusted; the owner may
  // change the rights, so the folder counts as open to others then.
  const bool ownerTrusted = !world->Known().ownerIsAlwaysTheRunningAccount;
  bool trusted = !ownerTrusted, mayWrite = ownerTrusted;
  EXPECT_EQ(0u, Fs().OwnerIsTrusted(mine.get(), &trusted));
  EXPECT_EQ(ownerTrusted, trusted);
  EXPECT_EQ(0u, Fs().OthersMayWrite(mine.get(), &mayWrite));
  EXPECT_EQ(!ownerTrusted, mayWrite);
  mine.Reset();

  ASSERT_TRUE(world->LetOthersWrite(At(L"mine")));
  mine = Open(At(L"mine"), OpenAs::kFolder);
  EXPECT_EQ(0u, Fs().OthersMayWrite(mine.get(), &mayWrite));
  EXPECT_TRUE(mayWrite);

  if (!world->MakeOwnerUntrusted(At(L"mine\\file.dll")))
    GTEST_SKIP() << "this system cannot give a file to another owner";
  FileRefHandle file = Open(At(L"mine\\file.dll"), OpenAs::kEntry);
  EXPECT_EQ(0u, Fs().OwnerIsTrusted(file.get(), &trusted));
  EXPECT_FALSE(trusted);
}

TEST_F(HandleFileContract, ProtectedFolderLetsNobodyElseWrite) {
  EXPECT_EQ(0u, Fs().CreateProtectedDir(At(L"backup")));
  EXPECT_EQ(kErrorAlreadyExists, Fs().CreateProtectedDir(At(L"backup")));
  FileRefHandle folder = Open(At(L"backup"), OpenAs::kFolder);
  EXPECT_NE(0u, InfoOf(folder).attributes & kAttrDirectory);
  const bool ownerTrusted = !world->Known().ownerIsAlwaysTheRunningAccount;
  bool trusted = !ownerTrusted, mayWrite = ownerTrusted;
  EXPECT_EQ(0u, Fs().OwnerIsTrusted(folder.get(), &trusted));
  EXPECT_EQ(ownerTrusted, trusted);
  EXPECT_EQ(0u, Fs().OthersMayWrite(folder.get(), &mayWrite));
  EXPECT_EQ(!ownerTrusted, mayWrite);
  // The program itself may still put files into it.
  FileRefHandle file;
  EXPECT_EQ(0u, Fs().CreateFileIn(folder.get(), L"CD_CLINT.DLL", platform::NewFile::kFolderRights,
                                  file.Receive()));
}

// A chain of folders nested deeper than a full path can name, made through
// parent handles as anyone who may write in a folder can: each level is
// reached, looked at and listed through its parent's handle, and deleted
// from the bottom up the same way.
class DeepChainContract : public HandleFileContract {
 protected:
  // Walks the chain of `levels` folders of `name` below folder down as far
  // as its levels read as real folders; returns the handles, the folder
  // first. The level after the last one returned, if any, read as a link.
  std::vector<FileRefHandle> WalkDown(const std::wstring& folder, const std::wstring& name,
                                      int levels) {
    std::vector<FileRefHandle> chain;
    chain.push_back(Open(folder, OpenAs::kFolder));
    for (int k = 1; k <= levels; ++k) {
      FileRefHandle next = Child(chain.back(), name, OpenAs::kFolder);
      if (!next) break;
      if ((InfoOf(next).attributes & kLinkBits) != kAttrDirectory) break;
      const std::set<std::wstring> inside =
          k < levels ? std::set<std::wstring>{name} : std::set<std::wstring>{};
      EXPECT_EQ(inside, Names(next)) << "level " << k;
      chain.push_back(std::move(next));
    }
    return chain;
  }

  // Deletes the levels reached from the bottom up, each opened through its
  // parent; 0 or the first error.
  static uint32_t DeleteUpwards(std::vector<FileRefHandle>& chain, const std::wstring& name) {
    while (chain.size() > 1) {
      chain.pop_back();
      FileRefHandle entry;
      uint32_t error = Fs().OpenChild(chain.back().get(), name, OpenAs::kEntry, entry.Receive());
      if (!error) error = Fs().DeleteOpened(entry.get());
      if (error) return error;
    }
    return 0;
  }

  const std::wstring name = std::wstring(100, L'n');
};

// 30 levels of 100 characters: longer than MAX_PATH and than the longest
// path many programs take, within what Wine can name.
TEST_F(DeepChainContract, LongerThanAPathIsWalkedAndDeletedThroughHandles) {
  world->MakeDir(At(L"chain"));
  ASSERT_TRUE(world->MakeFolderChain(At(L"chain"), name, 30));
  std::vector<FileRefHandle> chain = WalkDown(At(L"chain"), name, 30);
  EXPECT_EQ(31u, chain.size());
  EXPECT_EQ(0u, DeleteUpwards(chain, name));
  chain.clear();
  FileRefHandle folder = Open(At(L"chain"), OpenAs::kFolder);
  EXPECT_EQ(std::set<std::wstring>{}, Names(folder));
}

// 60 levels: longer than a Unix path may be. Under Wine the levels beyond
// that read as links, so the program neither enters nor deletes them.
TEST_F(DeepChainContract, LongerThanAUnixPathReadsAsALinkUnderWine) {
  world->MakeDir(At(L"chain"));
  ASSERT_TRUE(world->MakeFolderChain(At(L"chain"), name, 60));
  std::vector<FileRefHandle> chain = WalkDown(At(L"chain"), name, 60);
  if (!world->Known().deepFoldersReadAsLinks) {
    EXPECT_EQ(61u, chain.size());
    EXPECT_EQ(0u, DeleteUpwards(chain, name));
    return;
  }
  ASSERT_LT(chain.size(), 61u);
  FileRefHandle beyond = Child(chain.back(), name, OpenAs::kEntry);
  EXPECT_EQ(kLinkBits, InfoOf(beyond).attributes & kLinkBits);
  EXPECT_EQ(kErrorReparsePointEncountered, Fs().DeleteOpened(beyond.get()));
}

// A log is opened to write at its end only: what it holds stays, and a link
// or a file with a second name is not written through.
TEST_F(HandleFileContract, ALogIsWrittenAtItsEndAndNeverThroughALink) {
  world->MakeFile(At(L"run.log"), 0, "first\r\n");
  FileRefHandle folder = Open(root, OpenAs::kFolder);
  FileRefHandle log;
  uint64_t size = 0;
  ASSERT_EQ(0u, files::OpenToAppend(folder.get(), L"run.log", &log, &size));
  EXPECT_EQ(7u, size);
  EXPECT_EQ(0u, Fs().WriteAll(log.get(), "second\r\n"));
  // Opened to append: no right to change it otherwise.
  if (!world->Known().attributesSetWithoutTheRight) {
    EXPECT_NE(0u, Fs().SetAttributesOf(log.get(), kAttrHidden));
  }
  log.Reset();
  EXPECT_EQ("first\r\nsecond\r\n", world->Content(At(L"run.log")));
  // A new one is made.
  ASSERT_EQ(0u, files::OpenToAppend(folder.get(), L"new.log", &log, &size));
  EXPECT_EQ(0u, size);
  log.Reset();
  EXPECT_TRUE(world->Exists(At(L"new.log")));

  const contract::Link link = world->FileLink();
  if (!link.path.empty()) {
    const auto [parentPath, name] = Split(link.path);
    FileRefHandle parent = Open(parentPath, OpenAs::kFolder);
    EXPECT_NE(0u, files::OpenToAppend(parent.get(), name, &log, &size));
    EXPECT_FALSE(log);
    EXPECT_EQ("secret", world->Content(link.target));
  }
  if (world->MakeHardLink(At(L"second.log"), At(L"run.log"))) {
    EXPECT_EQ(kErrorAccessDenied, files::OpenToAppend(folder.get(), L"second.log", &log, &size));
    EXPECT_EQ("first\r\nsecond\r\n", world->Content(At(L"run.log")));
  }
}

// A log past its size is moved aside in one step, over an older one.
TEST_F(HandleFileContract, ALogIsMovedAsideOverTheOlderOne) {
  world->MakeFile(At(L"run.log"), 0, "new");
  world->MakeFile(At(L"run.old.log"), 0, "old");
  FileRefHandle folder = Open(root, OpenAs::kFolder);
  EXPECT_EQ(0u, files::MoveAside(folder.get(), L"run.log", L"run.old.log"));
  EXPECT_FALSE(world->Exists(At(L"run.log")));
  EXPECT_EQ("new", world->Content(At(L"run.old.log")));
  // Nothing to move: nothing changes.
  EXPECT_EQ(0u, files::MoveAside(folder.get(), L"run.log", L"run.old.log"));
  EXPECT_EQ("new", world->Content(At(L"run.old.log")));
}

}  // namespace
