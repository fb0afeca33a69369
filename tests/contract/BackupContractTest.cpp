// Contract of what backups and their records need: whole data read and
// written through handles, reads that stop at a limit, data written through
// to the disk, the time of the data, sealed reads, new files with rights of
// their own (hidden from the start, for a pending one), a new file put in
// the place of another in one step, the identity of a folder, and protected
// keys with binary values read with read rights only.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "ContractWorld.h"
#include "platform/Platform.h"

namespace {

using namespace platform;

class BackupContract : public ::testing::Test {
 protected:
  std::wstring At(const std::wstring& name) const { return root + L"\\" + name; }

  FileRefHandle Folder() {
    FileRefHandle folder;
    EXPECT_EQ(0u, Fs().OpenPath(root, OpenAs::kFolder, folder.Receive()));
    return folder;
  }

  // A new file of that name in the scratch folder, holding data.
  FileRefHandle NewFile(const FileRefHandle& folder, const std::wstring& name,
                        const std::string& data) {
    FileRefHandle file;
    EXPECT_EQ(0u, Fs().CreateFileIn(folder.get(), name, platform::NewFile::kFolderRights,
                                    file.Receive()));
    EXPECT_EQ(0u, Fs().WriteAll(file.get(), data));
    return file;
  }

  std::string ReadBack(const std::wstring& path, OpenAs as = OpenAs::kReadFile) {
    FileRefHandle file;
    EXPECT_EQ(0u, Fs().OpenPath(path, as, file.Receive()));
    std::string data;
    EXPECT_EQ(0u, Fs().ReadUpTo(file.get(), 1u << 20, &data));
    return data;
  }

  std::unique_ptr<contract::World> world = contract::MakeWorld();
  std::wstring root = world->Root();
};

// Every byte value, and more than one buffer's worth.
std::string AllBytes() {
  std::string data;
  for (int round = 0; round < 300; ++round)
    for (int b = 0; b < 256; ++b) data += static_cast<char>(b);
  return data;
}

TEST_F(BackupContract, DataGoesInAndComesOutWhole) {
  FileRefHandle folder = Folder();
  const std::string data = AllBytes();
  {
    FileRefHandle file = NewFile(folder, L"data.bin", data);
    FileInfo info;
    ASSERT_EQ(0u, Fs().Info(file.get(), &info));
    EXPECT_EQ(data.size(), info.size);
  }
  EXPECT_EQ(data, ReadBack(At(L"data.bin")));
  EXPECT_EQ(data, ReadBack(At(L"data.bin"), OpenAs::kReadSealed));
  { FileRefHandle empty = NewFile(folder, L"empty.bin", ""); }
  EXPECT_EQ("", ReadBack(At(L"empty.bin")));
}

TEST_F(BackupContract, TheTimeOfTheDataIsKept) {
  FileRefHandle folder = Folder();
  constexpr uint64_t kTime = 0x01C2000011112220ull;  // 2002, whole 100 ns steps of 2 s
  {
    FileRefHandle file = NewFile(folder, L"old.dll", "old");
    ASSERT_EQ(0u, Fs().SetLastWrite(file.get(), kTime));
  }
  FileRefHandle file;
  ASSERT_EQ(0u, Fs().OpenPath(At(L"old.dll"), OpenAs::kReadFile, file.Receive()));
  FileInfo info;
  ASSERT_EQ(0u, Fs().Info(file.get(), &info));
  // Some file systems keep less than 100 ns.
  EXPECT_LT(info.lastWrite > kTime ? info.lastWrite - kTime : kTime - info.lastWrite, 20000000u);
}

TEST_F(BackupContract, NobodyWritesASealedFile) {
  world->MakeFile(At(L"sealed.dll"), 0, "mine");
  {
    FileRefHandle file;
    ASSERT_EQ(0u, Fs().OpenPath(At(L"sealed.dll"), OpenAs::kReadSealed, file.Receive()));
    EXPECT_FALSE(world->TryWrite(At(L"sealed.dll"), "your"));
    std::string data;
    ASSERT_EQ(0u, Fs().ReadUpTo(file.get(), 1u << 20, &data));
    EXPECT_EQ("mine", data);
  }
  EXPECT_TRUE(world->TryWrite(At(L"sealed.dll"), "your"));
  EXPECT_EQ("your", world->Content(At(L"sealed.dll")));
}

TEST_F(BackupContract, AProtectedFileIsTrustedAndClosedToOthers) {
  FileRefHandle folder = Folder();
  if (!world->LetOthersWrite(root)) GTEST_SKIP() << "this world cannot open a folder to others";
  FileRefHandle file;
  ASSERT_EQ(0u, Fs().CreateFileIn(folder.get(), L"backup.dll", platform::NewFile::kOwnRights,
                                  file.Receive()));
  ASSERT_EQ(0u, Fs().WriteAll(file.get(), "backup"));
  file.Reset();
  FileRefHandle again;
  ASSERT_EQ(0u, Fs().OpenPath(At(L"backup.dll"), OpenAs::kReadSealed, again.Receive()));
  const bool ownerTrusted = !world->Known().ownerIsAlwaysTheRunningAccount;
  bool trusted = !ownerTrusted;
  ASSERT_EQ(0u, Fs().OwnerIsTrusted(again.get(), &trusted));
  EXPECT_EQ(ownerTrusted, trusted);
  bool mayWrite = ownerTrusted;
  ASSERT_EQ(0u, Fs().OthersMayWrite(again.get(), &mayWrite));
  EXPECT_EQ(!ownerTrusted, mayWrite);
  // It is a new file: an existing name is not taken over.
  FileRefHandle twice;
  EXPECT_EQ(kErrorAlreadyExists, Fs().CreateFileIn(folder.get(), L"backup.dll",
                                                   platform::NewFile::kOwnRights, twice.Receive()));
}

TEST_F(BackupContract, ANewFileTakesThePlaceOfTheOldInOneStep) {
  world->MakeFile(At(L"target.dll"), 0, "old");
  FileRefHandle folder = Folder();
  FileRefHandle file = NewFile(folder, L"target.dll.new", "new");
  ASSERT_EQ(0u, Fs().ReplaceWith(folder.get(), file.get(), L"target.dll"));
  EXPECT_FALSE(world->Exists(At(L"target.dll.new")));
  // The handle now stands for the file under its new name.
  EXPECT_EQ(0u, Fs().SetAttributesOf(file.get(), kAttrReadOnly));
  file.Reset();
  EXPECT_EQ("new", world->Content(At(L"target.dll")));
  FileRefHandle placed;
  ASSERT_EQ(0u, Fs().OpenPath(At(L"target.dll"), OpenAs::kReadFile, placed.Receive()));
  FileInfo info;
  ASSERT_EQ(0u, Fs().Info(placed.get(), &info));
  EXPECT_EQ(kAttrReadOnly, info.attributes & kAttrReadOnly);
}

// What a replacement relies on: only read-only is in the way, so a hidden
// system file is replaced as it is; and the new file may be read-only
// itself while it takes the name (the note that the old one's bit was
// cleared), then be made plain through the same handle.
TEST_F(BackupContract, AReadOnlyNewFileTakesThePlaceOfAHiddenSystemFile) {
  world->MakeFile(At(L"hidden.dll"), kAttrHidden | kAttrSystem, "old");
  FileRefHandle folder = Folder();
  FileRefHandle file = NewFile(folder, L"hidden.dll.new", "new");
  ASSERT_EQ(0u, Fs().SetAttributesOf(file.get(), kAttrReadOnly));
  ASSERT_EQ(0u, Fs().ReplaceWith(folder.get(), file.get(), L"hidden.dll"));
  EXPECT_FALSE(world->Exists(At(L"hidden.dll.new")));
  FileInfo info;
  ASSERT_EQ(0u, Fs().Info(file.get(), &info));
  EXPECT_EQ(kAttrReadOnly, info.attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem));
  ASSERT_EQ(0u, Fs().SetAttributesOf(file.get(), kAttrNormal));
  ASSERT_EQ(0u, Fs().Info(file.get(), &info));
  EXPECT_EQ(0u, info.attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem));
  file.Reset();
  EXPECT_EQ("new", world->Content(At(L"hidden.dll")));
}

TEST_F(BackupContract, ANewFileTakesAFreeName) {
  FileRefHandle folder = Folder();
  FileRefHandle file = NewFile(folder, L"free.new", "new");
  ASSERT_EQ(0u, Fs().ReplaceWith(folder.get(), file.get(), L"free.dll"));
  file.Reset();
  EXPECT_EQ("new", world->Content(At(L"free.dll")));
  EXPECT_FALSE(world->Exists(At(L"free.new")));
}

TEST_F(BackupContract, NeitherAFolderNorAReadOnlyFileNorALinkIsReplaced) {
  world->MakeFile(At(L"readonly.dll"), kAttrReadOnly, "old");
  world->MakeDir(At(L"folder.dll"));
  FileRefHandle folder = Folder();
  for (const std::wstring name : {L"readonly.dll", L"folder.dll"}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    FileRefHandle file = NewFile(folder, name + L".new", "new");
    EXPECT_NE(0u, Fs().ReplaceWith(folder.get(), file.get(), name));
    EXPECT_TRUE(world->Exists(At(name + L".new")));
    EXPECT_EQ(0u, Fs().DeleteOpened(file.get()));
  }
  EXPECT_EQ("old", world->Content(At(L"readonly.dll")));

  const contract::Link link = world->FileLink();
  if (link.path.empty()) GTEST_SKIP() << "this world cannot make a file link";
  const size_t slash = link.path.rfind(L'\\');
  FileRefHandle linkFolder;
  ASSERT_EQ(0u, Fs().OpenPath(link.path.substr(0, slash), OpenAs::kFolder, linkFolder.Receive()));
  const std::wstring name = link.path.substr(slash + 1);
  FileRefHandle file = NewFile(linkFolder, name + L".new", "new");
  EXPECT_NE(0u, Fs().ReplaceWith(linkFolder.get(), file.get(), name));
  EXPECT_EQ(0u, Fs().DeleteOpened(file.get()));
  EXPECT_TRUE(world->Exists(link.path));
  EXPECT_EQ("secret", world->Content(link.target));
}

TEST_F(BackupContract, AReadStopsAtItsLimit) {
  const std::string data = AllBytes();  // more than one buffer's worth
  world->MakeFile(At(L"data.bin"), 0, data);
  world->MakeFile(At(L"buffer.bin"), 0, data.substr(0, 65536));
  world->MakeFile(At(L"empty.bin"));
  const struct Case {
    const wchar_t* name;
    uint64_t limit;
    uint32_t error;
    std::string read;
  } cases[] = {
      {L"data.bin", data.size(), 0, data},
      {L"data.bin", data.size() + 1000, 0, data},
      {L"data.bin", data.size() - 1, kErrorFileTooLarge, ""},
      {L"data.bin", 0, kErrorFileTooLarge, ""},
      {L"buffer.bin", 65535, kErrorFileTooLarge, ""},
      {L"buffer.bin", 65536, 0, data.substr(0, 65536)},
      {L"buffer.bin", 65537, 0, data.substr(0, 65536)},
      {L"empty.bin", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::string(c.name, c.name + wcslen(c.name)) << " up to " << c.limit);
    for (OpenAs as : {OpenAs::kReadFile, OpenAs::kReadSealed}) {
      FileRefHandle file;
      ASSERT_EQ(0u, Fs().OpenPath(At(c.name), as, file.Receive()));
      std::string read = "left over";
      EXPECT_EQ(c.error, Fs().ReadUpTo(file.get(), c.limit, &read));
      EXPECT_EQ(c.read, read);
      // From the start again, whatever the reads before took.
      EXPECT_EQ(c.error, Fs().ReadUpTo(file.get(), c.limit, &read));
      EXPECT_EQ(c.read.size(), read.size());
    }
  }
}

TEST_F(BackupContract, ANewFileIsWrittenThroughToTheDisk) {
  FileRefHandle folder = Folder();
  FileRefHandle file = NewFile(folder, L"flushed.dll", "whole");
  EXPECT_EQ(0u, Fs().Flush(file.get()));
  file.Reset();
  EXPECT_EQ("whole", world->Content(At(L"flushed.dll")));
  // A handle that may only read may not flush.
  FileRefHandle reading;
  ASSERT_EQ(0u, Fs().OpenPath(At(L"flushed.dll"), OpenAs::kReadFile, reading.Receive()));
  EXPECT_NE(0u, Fs().Flush(reading.get()));
}

TEST_F(BackupContract, APendingFileIsHiddenFromItsFirstMoment) {
  FileRefHandle folder = Folder();
  FileRefHandle file;
  ASSERT_EQ(0u, Fs().CreateFileIn(folder.get(), L"b.dll.new", platform::NewFile::kHiddenOwnRights,
                                  file.Receive()));
  FileInfo info;
  ASSERT_EQ(0u, Fs().Info(file.get(), &info));
  EXPECT_EQ(kAttrHidden, info.attributes & (kAttrHidden | kAttrSystem | kAttrReadOnly));
  uint32_t listed = 0;
  ASSERT_EQ(0u, Fs().FindEntries(At(L"b.dll.new"), [&](const DirEntry& entry) {
    listed = entry.attributes;
    return false;
  }));
  EXPECT_EQ(kAttrHidden, listed & kAttrHidden);
  ASSERT_EQ(0u, Fs().WriteAll(file.get(), "pending"));
  ASSERT_EQ(0u, Fs().Flush(file.get()));
  // Rights of its own, as any protected new file.
  const bool ownerTrusted = !world->Known().ownerIsAlwaysTheRunningAccount;
  bool trusted = !ownerTrusted;
  ASSERT_EQ(0u, Fs().OwnerIsTrusted(file.get(), &trusted));
  EXPECT_EQ(ownerTrusted, trusted);
  // Shown, then put in place.
  ASSERT_EQ(0u, Fs().SetAttributesOf(file.get(), kAttrNormal));
  ASSERT_EQ(0u, Fs().ReplaceWith(folder.get(), file.get(), L"b.dll"));
  ASSERT_EQ(0u, Fs().Info(file.get(), &info));
  EXPECT_EQ(0u, info.attributes & kAttrHidden);
  file.Reset();
  EXPECT_EQ("pending", world->Content(At(L"b.dll")));
  // A new file: an existing name is not taken over.
  FileRefHandle twice;
  EXPECT_EQ(kErrorAlreadyExists,
            Fs().CreateFileIn(folder.get(), L"b.dll", platform::NewFile::kHiddenOwnRights,
                              twice.Receive()));
}

// A folder is the same one through every handle and name, and another
// folder is another: what the records of backups are tied to.
TEST_F(BackupContract, AFolderIsKnownByItsIdentity) {
  world->MakeDir(At(L"UndoDlls"));
  world->MakeDir(At(L"Other"));
  world->MakeFile(At(L"UndoDlls\\inside.dll"), 0, "inside");
  auto idOf = [&](const std::wstring& path, OpenAs as) {
    FileRefHandle entry;
    FileId id;
    EXPECT_EQ(0u, Fs().OpenPath(path, as, entry.Receive()));
    EXPECT_EQ(0u, Fs().IdOf(entry.get(), &id));
    return id;
  };
  const FileId undo = idOf(At(L"UndoDlls"), OpenAs::kFolder);
  EXPECT_EQ(undo, idOf(At(L"UndoDlls"), OpenAs::kEntry));
  FileRefHandle root = Folder();
  FileRefHandle child;
  ASSERT_EQ(0u, Fs().OpenChild(root.get(), L"UndoDlls", OpenAs::kFolder, child.Receive()));
  FileId throughRoot;
  ASSERT_EQ(0u, Fs().IdOf(child.get(), &throughRoot));
  EXPECT_EQ(undo, throughRoot);
  const FileId other = idOf(At(L"Other"), OpenAs::kFolder);
  EXPECT_NE(undo, other);
  EXPECT_EQ(undo.volumeSerial, other.volumeSerial);
  EXPECT_NE(undo, idOf(At(L"UndoDlls\\inside.dll"), OpenAs::kReadFile));
  child.Reset();
  if (!world->Rename(At(L"UndoDlls"), At(L"Moved"))) GTEST_SKIP() << "this world cannot rename";
  EXPECT_EQ(undo, idOf(At(L"Moved"), OpenAs::kFolder));
}

TEST_F(BackupContract, RecordsAreReadWithReadRightsOnly) {
  const std::wstring path = world->KeyRoot() + L"\\Records";
  {
    RegKeyHandle made;
    ASSERT_EQ(0, Reg().CreateProtectedKey(world->Hive(), path, made.Receive()));
    ASSERT_EQ(0, Reg().SetBinaryValue(made.get(), L"1A2B3C4D-00000000000104D2\\CD_GIF.DLL",
                                      "fingerprint"));
  }
  if (!world->MakeKeyReadOnly(path)) GTEST_SKIP() << "this world cannot make a key read-only";
  RegKeyHandle all;
  EXPECT_EQ(kRegAccessDenied,
            Reg().Open(world->Hive(), path, KeyAccess::kAll, true, all.Receive()));
  RegKeyHandle key;
  ASSERT_EQ(0, Reg().Open(world->Hive(), path, KeyAccess::kVerify, true, key.Receive()));
  std::string read;
  ASSERT_EQ(0, Reg().QueryBinaryValue(key.get(), L"1A2B3C4D-00000000000104D2\\CD_GIF.DLL", &read));
  EXPECT_EQ("fingerprint", read);
  uint32_t type = 0;
  EXPECT_EQ(kRegNotFound, Reg().QueryValueType(key.get(), L"SymbolicLinkValue", &type));
  bool adminOnly = true;
  EXPECT_EQ(0, Reg().KeyIsAdminOnly(key.get(), &adminOnly));
  // Nothing can be changed through it.
  EXPECT_NE(0, Reg().SetBinaryValue(key.get(), L"CD_GIF.DLL", "planted"));
  EXPECT_NE(0, Reg().DeleteValue(key.get(), L"1A2B3C4D-00000000000104D2\\CD_GIF.DLL"));
}

TEST_F(BackupContract, ProtectedKeysHoldBinaryValues) {
  const std::wstring path = world->KeyRoot() + L"\\Records\\Backups";
  RegKeyHandle key;
  ASSERT_EQ(0, Reg().CreateProtectedKey(world->Hive(), path, key.Receive()));
  bool adminOnly = false;
  ASSERT_EQ(0, Reg().KeyIsAdminOnly(key.get(), &adminOnly));
  EXPECT_TRUE(adminOnly);
  const std::string data("\0\x01\xff digest", 10);
  ASSERT_EQ(0, Reg().SetBinaryValue(key.get(), L"CD_GIF.DLL", data));
  std::string read;
  ASSERT_EQ(0, Reg().QueryBinaryValue(key.get(), L"CD_GIF.DLL", &read));
  EXPECT_EQ(data, read);
  EXPECT_EQ(kRegNotFound, Reg().QueryBinaryValue(key.get(), L"CD_HTM.DLL", &read));
  // Opened again, made no twice.
  RegKeyHandle again;
  ASSERT_EQ(0, Reg().CreateProtectedKey(world->Hive(), path, again.Receive()));
  ASSERT_EQ(0, Reg().QueryBinaryValue(again.get(), L"CD_GIF.DLL", &read));
  EXPECT_EQ(data, read);
  ASSERT_EQ(0, Reg().SetBinaryValue(again.get(), L"CD_GIF.DLL", "shorter"));
  ASSERT_EQ(0, Reg().QueryBinaryValue(key.get(), L"CD_GIF.DLL", &read));
  EXPECT_EQ("shorter", read);
}

TEST_F(BackupContract, AValueOfAnotherTypeIsNoRecord) {
  world->MakeValue(world->KeyRoot(), L"text", 1);
  RegKeyHandle key;
  ASSERT_EQ(0, Reg().Open(world->Hive(), world->KeyRoot(), KeyAccess::kQuery, true, key.Receive()));
  std::string read;
  EXPECT_EQ(kRegWrongType, Reg().QueryBinaryValue(key.get(), L"text", &read));
}

}  // namespace
