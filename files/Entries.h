// Every step the program takes on a file or folder, through handles. The
// program runs elevated in folders that others may write (the banner cache,
// the folder beside the program), so a path it was given or listed is no
// proof of what it reaches. This room solves, once for every caller:
//
// - Links. A junction, mount point or symbolic link would lead a step
//   outside its folder. Each entry is opened as itself, by its exact name,
//   through the handle of a folder that was checked to be a real one: a
//   link is never entered, and goes as the link.
// - Hard links. A file with further names shares its data and attributes
//   with a file elsewhere: it is told apart (kSharedFile), its attributes
//   are never changed, and only this name goes.
// - Names Win32 trims. "x ." or "A.GIF." would be read by path as another
//   entry; a counted name through a handle is the entry listed.
// - Names that change between two calls. Whatever is swapped in after a
//   check, the next step acts on the handle that was checked, not on what
//   the name now leads to.
// - Depth. A cache nested deeper than MAX_PATH can name is reached one name
//   at a time from an open folder (FolderTrail), never by its full path.
// - Read-only in the way. It is cleared only where it keeps an entry from
//   going and put back when the deletion fails all the same; a deleted
//   entry is gone when the call returns, as its handle is closed inside.
// - Half-written files. A file that takes another's place is written in
//   full under a name of its own, flushed, and put in place in one step;
//   what a cut leaves under that name, and a read-only bit cleared for the
//   step, the next run puts right.
//
// Every open asks only for the rights of its step, so a user who may only
// read a folder still goes through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace files {

// What an open entry is, decided from its information alone.
enum class EntryKind {
  kRealFolder,  // a folder of its own
  kRealFile,    // a file with this one name
  kLink,        // a link (reparse point) to a folder or file
  kSharedFile,  // a file with further names (hard links) elsewhere
};
EntryKind KindOf(const platform::FileInfo& info);
// The kind of an open entry; 0 or the error of reading its information.
uint32_t ReadKind(platform::FileRef ref, EntryKind* kind, platform::FileInfo* info = nullptr);
// Whether an open entry is a folder of its own (not a link to one).
bool IsRealFolder(platform::FileRef ref);
// Whether an open failed because nothing stands there: no entry of that
// name, or no folder on the way to it.
inline bool IsGone(uint32_t error) {
  return error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound;
}

// ---- Opening
// The path without its trailing backslashes; a drive's root ("C:\") keeps
// its one.
std::wstring WithoutTrailingSlash(const std::wstring& path);

// Opens the entry of that exact name in an open folder, as asked; a link is
// opened as itself.
inline uint32_t OpenEntry(platform::FileRef folder, const std::wstring& name, platform::OpenAs as,
                          platform::FileRefHandle* entry) {
  return platform::Fs().OpenChild(folder, name, as, entry->Receive());
}
// Opens the subfolder of that exact name in an open folder to be listed and
// gone through, and checks that it is a real folder:
// kErrorReparsePointEncountered when it is a link.
uint32_t OpenRealSubfolder(platform::FileRef folder, const std::wstring& name,
                           platform::FileRefHandle* subfolder);
// Opens a folder by its full path and holds it (OpenAs::kHeldFolder): nobody
// may rename or delete it until the handle closes.
inline uint32_t HoldFolder(const std::wstring& path, platform::FileRefHandle* folder) {
  return platform::Fs().OpenPath(path, platform::OpenAs::kHeldFolder, folder->Receive());
}
// The information of the entry of that exact name in an open folder, looked
// at only (OpenAs::kLook): the look asks for no right that takes part in
// sharing, so it sees also a file that another program holds alone.
uint32_t LookAt(platform::FileRef folder, const std::wstring& name, platform::FileInfo* info);

// Opens a folder by its full path (trailing backslash allowed) to be looked
// at and listed, and checks that it is a real folder:
// kErrorReparsePointEncountered when it is a link. Places.h opens the
// places of a command with it.
uint32_t OpenRealFolder(const std::wstring& path, platform::FileRefHandle* folder);

// An entry of a tree below an open root, as a walk through the tree lists
// it: the folder that holds it, by its index in the tree's list of folders
// (0 stands for the root itself), and its exact name there. A folder stands
// in that list after the folder that holds it.
struct TreeEntry {
  size_t folder = 0;
  std::wstring name;
};

// Opens entry after entry of a tree below an open root, keeping the
// folders on the way to the last one open: the next entry in the same part
// of the tree is reached from there, so a walk through a tree of any depth
// opens each folder on its way once, not once per entry below it. Every
// folder on the way must be a real one; the entry itself is opened as
// asked and not checked. An entry whose folders do not stand in the tree's
// order is refused. Only folders on the way are kept, never an entry opened
// or what lies below it; the root and the list stay the caller's.
class FolderTrail {
 public:
  FolderTrail(platform::FileRef root, const std::vector<TreeEntry>& folders)
      : root_(root), folders_(folders) {}
  uint32_t Open(const TreeEntry& entry, platform::OpenAs as, platform::FileRefHandle* opened);
  // Closes the folders kept.
  void Release() { kept_.clear(); }

 private:
  struct Kept {
    size_t index;
    platform::FileRefHandle folder;
  };
  platform::FileRef root_;
  const std::vector<TreeEntry>& folders_;
  std::vector<Kept> kept_;  // from the root down
};

// ---- Looking at and reading an open entry

// Its identity.
inline uint32_t IdOf(platform::FileRef entry, platform::FileId* id) {
  return platform::Fs().IdOf(entry, id);
}
// Its owner, as a SID in text; empty on a volume without owners.
inline uint32_t OwnerOf(platform::FileRef entry, std::wstring* sid) {
  return platform::Fs().OwnerOf(entry, sid);
}
// Whether its owner is one the program trusts with what goes into the
// system folder; an owner that cannot be read is not.
inline bool OwnerIsTrusted(platform::FileRef entry) {
  bool trusted = false;
  return platform::Fs().OwnerIsTrusted(entry, &trusted) == 0 && trusted;
}
// Whether anyone else may change it (or, for a folder, what lies in it);
// rights that cannot be read say yes.
inline bool OthersMayChange(platform::FileRef entry) {
  bool othersMayWrite = true;
  return platform::Fs().OthersMayWrite(entry, &othersMayWrite) != 0 || othersMayWrite;
}
// Its data from the start, never more than limit bytes (kErrorFileTooLarge
// and no data when it holds more).
inline uint32_t ReadData(platform::FileRef file, uint64_t limit, std::string* data) {
  return platform::Fs().ReadUpTo(file, limit, data);
}

// ---- Listing

// The entries of an open folder, without "." and "..", in the order the
// file system yields them; read in one go, so that no listing stays open
// while the caller goes on.
uint32_t ListFolder(platform::FileRef folder, std::vector<platform::DirEntry>* entries);
// The same, handed one by one to visit until it returns false; visit opens
// nothing, so no other listing is open meanwhile.
inline uint32_t ListFolder(platform::FileRef folder,
                           const std::function<bool(const platform::DirEntry&)>& visit) {
  return platform::Fs().List(folder, visit);
}

// Creates a folder by its full path that only Administrators and SYSTEM may
// change (others may read), not inheriting the rights of its parent.
inline uint32_t CreateProtectedFolder(const std::wstring& path) {
  return platform::Fs().CreateProtectedDir(path);
}

// Clears the attributes of a real folder, opened for just that; a link
// keeps its own.
void ClearFolderAttributes(platform::FileRef folder);
// Has Windows delete the file at the full path in the system folder at its
// next start, before any program runs: for a file a running program holds.
inline uint32_t DeleteAtRestart(const std::wstring& path) {
  return platform::Fs().DeleteAtRestart(path);
}

// ---- Deleting. A deleted entry is gone when the call returns: its handle
// is closed inside, as a folder marked for deletion stays in its parent
// until its last handle closes (before Windows 10, and under Wine).

// Deletes an entry opened to be deleted (kEntry, kReadAndDelete) and closes
// its handle, also on failure.
// A link goes as the link and a file with further names as this name, both
// without touching the attributes they share; of any other entry read-only
// is cleared only when it is in the way, and put back when the deletion
// fails all the same. 0 or the error.
uint32_t DeleteEntry(platform::FileRefHandle&& entry);
// Deletes whatever entry stands under name in the open folder (a link as
// the link); 0 also when there is none.
uint32_t DeleteName(platform::FileRef folder, const std::wstring& name);

// ---- Writing

// A file to be written: its data and when that last changed (a FILETIME).
struct FileData {
  const std::string& data;
  uint64_t lastWrite = 0;
};

// Writes a new file under name into the open folder, where nothing of that
// name may stand: with rights of its own (NewFile::kOwnRights) or the
// folder's, its data flushed to the disk. On failure nothing stays; on
// success the file stays open in `written` for the steps that follow.
uint32_t WriteNewFile(platform::FileRef folder, const std::wstring& name, const FileData& file,
                      bool protectedRights, platform::FileRefHandle* written);
// The name under which a file that is to take the place of name is written
// in full first: never one that the program looks for otherwise.
std::wstring PendingName(const std::wstring& name);
// Writes the file that is to take the place of name under PendingName(name)
// (what stood there goes first, a link as the link): hidden from its first
// moment, so that no search for normal files sees it, with rights of its
// own, its data flushed to the disk. On failure nothing stays.
uint32_t WritePending(platform::FileRef folder, const std::wstring& name, const FileData& file,
                      platform::FileRefHandle* pending);
// Puts the open file `pending`, a new file of the folder, in the place of
// name in one step, by the rules of ReplaceFile; a hidden one is shown
// right before. Afterwards name is the pending file or what it was before.
// While the read-only bit of the file it replaces is cleared, the pending
// file is read-only: the note that RemovePending reads after a cut.
uint32_t PutInPlace(platform::FileRef folder, platform::FileRef pending, const std::wstring& name);
// Ends what a replacement of name cut short (a kill, a power cut) left in
// the open folder: a real file with one name under PendingName(name) goes,
// and when it is read-only, the real file name gets back the read-only bit
// that PutInPlace cleared. A link, a folder or a file with further names
// under the pending name stays; so does whatever the account may not
// delete.
void RemovePending(platform::FileRef folder, const std::wstring& name);
// Puts a file with that data in the place of name in the open folder, in
// one step: afterwards the folder holds either the new file under name or
// what it held before, never a part. What stands there is written over by
// these rules: a real file also when it is read-only (the bit put back when
// the replacing fails, or by RemovePending when it is cut short), hidden or
// system, a link or a file with further names by deleting that name first,
// a folder never. On success the new file stays open in `written`.
uint32_t ReplaceFile(platform::FileRef folder, const std::wstring& name, const FileData& file,
                     platform::FileRefHandle* written);
// ---- Files written for the administrator (a log, a table)
// Writes data at the end of a file opened to append (OpenToAppend), and
// through to the disk.
inline uint32_t Append(platform::FileRef file, const std::string& data) {
  return platform::Fs().WriteAll(file, data);
}
inline uint32_t Flush(platform::FileRef file) { return platform::Fs().Flush(file); }

// Opens the file name in the open folder to write at its end, and makes it
// when it is not there, with the folder's rights. Only a real file with
// this one name is written through: kErrorReparsePointEncountered for a
// link, kErrorAccessDenied for a file with further names or a folder.
// *size is what it held before.
uint32_t OpenToAppend(platform::FileRef folder, const std::wstring& name,
                      platform::FileRefHandle* file, uint64_t* size);
// Gives the real file name of the open folder the name aside in one step,
// in place of what stood there under aside (a real file too); nothing to
// do when name is not there.
uint32_t MoveAside(platform::FileRef folder, const std::wstring& name, const std::wstring& aside);
// Whether a file may be written under name in the open folder: nothing
// stands there, or a real file with this one name (as OpenToAppend).
uint32_t CheckWritableName(platform::FileRef folder, const std::wstring& name);

// Gives a written file the attributes of the file it copies, where those
// are more than plain.
void CopyAttributes(platform::FileRef written, uint32_t attributes);

}  // namespace files
