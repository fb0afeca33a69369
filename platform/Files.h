// The file system as the program sees it: the folders it starts from, the
// first-match listing, and every step on a file or folder through a handle
// to that very entry. Paths are Windows paths; each call returns 0 or the
// Win32 error it left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// DOS file attributes, as a listing and Info report them.
constexpr uint32_t kAttrReadOnly = 0x1;
constexpr uint32_t kAttrHidden = 0x2;
constexpr uint32_t kAttrSystem = 0x4;
constexpr uint32_t kAttrVolume = 0x8;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint32_t kAttrNormal = 0x80;
// Reported only for a link: see AttributesAsSeen.
constexpr uint32_t kAttrReparsePoint = 0x400;

// A reparse point is a link when its tag is a name surrogate: junctions,
// symbolic links, mount points and any other tag with that bit. A cloud
// placeholder, a deduplicated or a compressed file is the file or folder it
// stands for. No tag at all (0, as Wine reports a Unix link) counts as a link.
constexpr uint32_t kReparseTagNameSurrogate = 0x20000000;
constexpr bool IsLinkReparseTag(uint32_t tag) {
  return tag == 0 || (tag & kReparseTagNameSurrogate) != 0;
}
// The attributes of an entry as the platform reports them: the reparse
// point bit stays only on a link.
constexpr uint32_t AttributesAsSeen(uint32_t attributes, uint32_t reparseTag) {
  return (attributes & kAttrReparsePoint) && !IsLinkReparseTag(reparseTag)
             ? attributes & ~kAttrReparsePoint
             : attributes;
}

// Win32 error codes the program tells apart.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorLockViolation = 33;
constexpr uint32_t kErrorUserMappedFile = 1224;  // a section (a loaded DLL) holds it
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorDirNotEmpty = 145;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorFileTooLarge = 223;
constexpr uint32_t kErrorDirectory = 267;  // not a folder where one was expected

// Not on Windows XP: what the program reports when a path leads through a
// link (reparse point) that it does not follow.
constexpr uint32_t kErrorReparsePointEncountered = 4395;

struct DirEntry {
  std::wstring name;
  uint32_t attributes = 0;
};

// An open file or folder; 0 is "none". Owned by FileRefHandle (Platform.h).
using FileRef = uintptr_t;

// What an open entry is, read through its handle.
struct FileInfo {
  uint32_t attributes = 0;  // DOS bits, directory and reparse point included
  uint32_t links = 1;       // names of the same file (hard links)
  uint64_t size = 0;        // bytes of data; 0 for a folder
  uint64_t lastWrite = 0;   // when its data last changed, as a FILETIME
};

// Which entry an open one is, whatever its name or path: the serial number
// of its volume and its file index there (GetFileInformationByHandle). Two
// entries that exist at the same time never have the same.
struct FileId {
  uint32_t volumeSerial = 0;
  uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

// What an entry is opened for. Every open takes the entry itself: a link
// (reparse point) is opened as the link, never what it leads to, and the
// name is taken exactly as given, never trimmed. Each asks only for the
// rights of its step: a folder or file opened to be looked at, listed or
// read can be opened by a user who may only read it, and cannot be changed
// through that handle.
enum class OpenAs {
  kEntry,          // to read its information, change its attributes, delete it
  kFolder,         // to read its information, list it and open entries inside
                   // it; no write right (nor delete: a folder that is some
                   // program's current folder cannot be opened for that)
  kReadFile,       // to read its information and its data; no write right (nor
                   // delete: a file held open without delete sharing cannot be
                   // opened for that)
  kReadSealed,     // as kReadFile, while no one else may write, rename or
                   // delete it (others may only read); fails while someone
                   // holds it open for one of those
  kAttributes,     // to read its information and change its attributes; not
                   // to delete it
  kReadAndDelete,  // as kReadFile, and as kEntry: to read its data, change
                   // its attributes and delete it, so that the file deleted
                   // is the file read; fails as kEntry does while someone
                   // holds it open without delete sharing
  kAppend,         // to read its information and write at its end only; no
                   // right to change what it holds already, nor to delete it
  kHeldFolder,     // as kFolder, while nobody may rename, move or delete it
                   // (others may go on reading and writing inside): a path
                   // through it leads to it for as long as it is held
  kLook,           // to read its information, identity and owner, nothing
                   // else: such an open takes no part in sharing, so it opens
                   // also an entry that someone holds without any sharing (a
                   // loaded hive file)
};

// The rights a new file gets (Files::CreateFileIn).
enum class NewFile { kFolderRights, kOwnRights, kHiddenOwnRights };

class Files {
 public:
  virtual ~Files() = default;

  // GetSystemDirectoryA into a buffer of `size` blanks; the whole buffer,
  // converted from the ANSI code page, NULs and trailing blanks included.
  virtual std::wstring SystemDirectoryBuffer(uint32_t size) = 0;
  // Folder of the running program file, without a trailing backslash except
  // for a drive root.
  virtual std::wstring ProgramDir() = 0;

  // Lists the entries that match a FindFirstFile pattern, in the order the
  // file system yields them, until visit returns false. Returns 0 when the
  // listing ran (also when nothing matched) or the error.
  virtual uint32_t FindEntries(const std::wstring& pattern,
                               const std::function<bool(const DirEntry&)>& visit) = 0;

  // ---- Through handles: each operation acts on the entry it was given,
  // whatever happens to the names around it meanwhile.
  // Opens a full path, exactly as written (no trimming of dots or blanks).
  virtual uint32_t OpenPath(const std::wstring& path, OpenAs as, FileRef* ref) = 0;
  // Opens the entry of that exact name inside an open folder.
  virtual uint32_t OpenChild(FileRef folder, const std::wstring& name, OpenAs as, FileRef* ref) = 0;
  // Lists an open folder, without "." and "..", until visit returns false.
  virtual uint32_t List(FileRef folder, const std::function<bool(const DirEntry&)>& visit) = 0;
  virtual uint32_t Info(FileRef ref, FileInfo* info) = 0;
  virtual uint32_t SetAttributesOf(FileRef ref, uint32_t attributes) = 0;
  // Deletes the open entry: a file, an empty folder, or a link as a link.
  virtual uint32_t DeleteOpened(FileRef ref) = 0;
  // Creates a new file of that name inside an open folder, opened for
  // writing; fails when the name exists. What may be written over is the
  // caller's decision (ReplaceWith puts a new file in an old one's place).
  // Its rights are the folder's (kFolderRights), or its own (kOwnRights):
  // owner Administrators where the account may give it, Administrators and
  // SYSTEM may do everything, everyone may read, nothing inherited from the
  // folder; on a volume without rights (FAT, many shares) it is a plain new
  // file. kHiddenOwnRights is kOwnRights and hidden from its first moment:
  // a file written in full before it takes another's place, which no
  // search for normal files sees meanwhile.
  virtual uint32_t CreateFileIn(FileRef folder, const std::wstring& name, NewFile made,
                                FileRef* ref) = 0;
  // Whether the entry's owner is one the program may trust with what goes
  // into the system directory: Administrators, SYSTEM, TrustedInstaller or
  // the account the program runs as when that account is an administrator
  // (not the unelevated half of a split token). On a volume without owners
  // the answer is no.
  virtual uint32_t OwnerIsTrusted(FileRef ref, bool* trusted) = 0;
  // Whether anyone but those trusted owners may create, change or delete
  // entries in the open folder, change the open file, or change their
  // rights: an untrusted owner (who may rewrite the rights), or an allow
  // entry of any type for someone else (inherit-only entries aside, which
  // apply only to what is made inside). On a volume without rights: yes.
  virtual uint32_t OthersMayWrite(FileRef ref, bool* mayWrite) = 0;
  // The owner of the open entry (opened kFolder, kHeldFolder, kReadFile,
  // kReadSealed or kLook) as a SID in text form ("S-1-5-32-544"); empty on
  // a volume without owners.
  virtual uint32_t OwnerOf(FileRef ref, std::wstring* sid) = 0;
  // Creates a folder that only Administrators and SYSTEM may change (others
  // may read), not inheriting the rights of its parent.
  virtual uint32_t CreateProtectedDir(const std::wstring& path) = 0;
  // Writes data into `to`, a file opened by CreateFileIn, after what it
  // holds.
  virtual uint32_t WriteAll(FileRef to, const std::string& data) = 0;
  // Sets when the data of the open file last changed (a FILETIME), as a
  // copy by CopyFile keeps it.
  virtual uint32_t SetLastWrite(FileRef ref, uint64_t lastWrite) = 0;
  // Puts the open file `from`, a new file inside the open folder, in the
  // place of the entry `name` of that folder in one step: afterwards either
  // `from` bears the name and the old file is gone, or nothing changed. A
  // folder, a link or a read-only file of that name is not replaced.
  virtual uint32_t ReplaceWith(FileRef folder, FileRef from, const std::wstring& name) = 0;
  virtual void Close(FileRef ref) = 0;

  // The identity of the open entry.
  virtual uint32_t IdOf(FileRef ref, FileId* id) = 0;
  // Reads the data of `from` (opened kReadFile or kReadSealed) from its
  // start, never more than limit bytes: kErrorFileTooLarge, and no data,
  // when it holds more. Holds no more than limit bytes (and one buffer) in
  // memory, whatever the file's size.
  virtual uint32_t ReadUpTo(FileRef from, uint64_t limit, std::string* data) = 0;
  // Writes the data of a file made by the program (CreateFileIn) through to the disk
  // (FlushFileBuffers): a power cut afterwards keeps it whole.
  virtual uint32_t Flush(FileRef ref) = 0;
  // Has Windows delete the file at the full path at its next start, before
  // any program runs (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT): for a
  // file in the system folder that a running program holds. The path is
  // taken exactly as written, in the program's view of the system folder.
  virtual uint32_t DeleteAtRestart(const std::wstring& path) = 0;
};

}  // namespace platform
