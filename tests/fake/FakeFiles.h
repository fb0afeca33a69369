// In-memory file system for the tests: a tree of drives, folders, files,
// folder and file links and hard links that behaves like Windows where the
// program depends on it: names without case, FindFirstFile patterns, "." and
// "..", the trimming of dots and blanks that Win32 applies to the folder of
// a search pattern (never to names given to a handle), read-only and held-open files, owners, and
// handles that keep acting on their entry whatever happens to its name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace fake {

// Win32 codes the fake returns beyond those the seam names.
constexpr uint32_t kErrorInvalidHandleValue = 6;
constexpr uint32_t kErrorDiskFull = 112;
using platform::kErrorLockViolation;

// Times as FILETIMEs: of every file the set-up makes, and of data written
// by the program (its "now").
constexpr uint64_t kFakeFileTime = 0x01C1C9D0A0B0C0D0ull;  // March 2002
constexpr uint64_t kFakeNow = 0x01DC0000F0E0D0C0ull;

class FakeFiles final : public platform::Files {
 public:
  FakeFiles() { AddDir(L"C:\\"); }
  // Takes the tree apart level by level: a tree thousands of levels deep
  // would overflow the stack in the nested destructors of its nodes.
  ~FakeFiles() override;

  // ---- Set-up. Paths are Windows paths taken exactly as written (no
  // trimming), compared without case; missing parent folders are created
  // on the way. Attributes are DOS bits.
  void AddDir(const std::wstring& path, uint32_t attributes = 0);
  void AddFile(const std::wstring& path, uint32_t attributes = 0, const std::wstring& content = {});
  // Reparse tags: the links' and some that are none.
  static constexpr uint32_t kTagMountPoint = 0xA0000003;  // junctions, mount points
  static constexpr uint32_t kTagSymlink = 0xA000000C;
  static constexpr uint32_t kTagCloud = 0x9000601A;  // a cloud file's placeholder
  static constexpr uint32_t kTagDedup = 0x80000013;
  static constexpr uint32_t kTagWof = 0x80000017;  // a compressed file
  // A folder link (directory + reparse point) whose inside is the folder
  // target: a path through it reaches target, as on Windows. tag is a name
  // surrogate's (or 0: none reported, as under Wine).
  void AddLink(const std::wstring& path, const std::wstring& target, uint32_t tag = kTagMountPoint);
  // A file link (reparse point): reading or copying it by path reaches the
  // file target, as on Windows.
  void AddFileLink(const std::wstring& path, const std::wstring& target,
                   uint32_t tag = kTagSymlink);
  // A file or folder that is a reparse point with a tag that is no name
  // surrogate (a placeholder, a deduplicated or compressed file): it is
  // the file or folder itself.
  void AddReparseFile(const std::wstring& path, uint32_t tag, const std::wstring& content = {});
  void AddReparseDir(const std::wstring& path, uint32_t tag);
  // A second name of the existing file: both names are the same file.
  void AddHardLink(const std::wstring& path, const std::wstring& existing);
  // Replaces whatever is at path by a folder link to target (the attacker's
  // move between two calls of the program). False, and nothing changed,
  // when the program holds that folder (OpenAs::kHeldFolder): Windows lets
  // nobody rename or delete it then.
  bool SwapForLink(const std::wstring& path, const std::wstring& target);
  // Removes an entry with everything below it (a link: only the link).
  void Remove(const std::wstring& path);
  void SetOwnerTrusted(const std::wstring& path, bool trusted);
  // The owner's SID in text form; trusted as SetOwnerTrusted when it is
  // Administrators, SYSTEM or TrustedInstaller. Without it an entry is owned
  // by Administrators, or by a user of the machine when not trusted.
  void SetOwner(const std::wstring& path, const std::wstring& sid);
  void SetOthersMayWrite(const std::wstring& path, bool mayWrite);
  // The user may only read the entry and everything now below it: opens that
  // ask for a write right (kEntry, kAttributes) and creating a file inside
  // fail with access denied; looking, listing and reading work.
  void LetUserOnlyRead(const std::wstring& path);
  // Lists these names of the folder first, in this order; the rest follow.
  void SetListingOrder(const std::wstring& folder, const std::vector<std::wstring>& names);
  // A file held open by another program: opening it to delete it, or
  // writing a new file over it, fails with error; reading it still works.
  void HoldOpen(const std::wstring& path, uint32_t error = platform::kErrorSharingViolation);
  void Release(const std::wstring& path);
  // Another program holds the entry open without any sharing: every open
  // but a look (OpenAs::kLook) fails with a sharing violation, until
  // ReleaseAlone.
  void HoldAlone(const std::wstring& path);
  void ReleaseAlone(const std::wstring& path);

  // ---- What loading a hive file does to the files (FakeRegistry): as
  // Windows does it, by path, following links. Opens the hive file and the
  // log files beside it (NTUSER.DAT.LOG, .LOG1 and .LOG2 of NTUSER.DAT:
  // those there, and .LOG1 and .LOG2 made when missing, owned by SYSTEM),
  // writes each log file (through whatever it leads to) and holds them all
  // without sharing until CloseHive. *index gets the hive file's index. A
  // hive file that is missing, or that is open (also by the program), is
  // not loaded.
  uint32_t OpenHive(const std::wstring& file, uint64_t* index);
  void CloseHive(uint64_t index);
  // What the load writes into a log file.
  static constexpr wchar_t kHiveLogWritten[] = L"log of a loaded hive";
  // The file index of the entry at path, links followed; 0 when none.
  uint64_t IndexAt(const std::wstring& path) const;
  // Every call given a path at or below prefix (OpenPath, FindEntries,
  // CreateProtectedDir), and every open of a name there through its folder
  // (OpenChild), fails with error (a drive that is not ready, a folder
  // without rights).
  void FailPath(const std::wstring& prefix, uint32_t error);
  // A folder on a volume without owners and rights (FAT, exFAT, many
  // shares): every file in it, also one made later, has an owner the
  // program cannot trust, and everyone may change it.
  void SetNoRights(const std::wstring& path);
  // Reading the file's data stops half way with error (a byte-range lock
  // taken by another program, a medium pulled out).
  void FailRead(const std::wstring& path, uint32_t error = kErrorLockViolation);
  // Writing a file made later in the folder stops half way with error.
  void FailWritesIn(const std::wstring& folder, uint32_t error = kErrorDiskFull);
  // Another program holds the file open for writing (it shares reading and
  // writing): opening it sealed fails with a sharing violation.
  void HoldForWriting(const std::wstring& path);
  // Another program writes content into the file (following links), as
  // anyone with write rights may: fails while the program holds it sealed.
  bool Overwrite(const std::wstring& path, const std::wstring& content);
  void SetLastWriteOf(const std::wstring& path, uint64_t lastWrite);
  // The file grows by that many zero bytes at its end, kept as a size only
  // (as in a sparse file). Taking more than 256 MiB of it into memory at once
  // throws std::bad_alloc, as a 32-bit program runs out of room for it.
  void Grow(const std::wstring& path, uint64_t zeros);
  // The power fails: every file loses what the program wrote into it since
  // it last flushed it (Flush). Names, new files and renames stay.
  void PowerCut();
  // Windows starts again: the deletions left for its start are done.
  void Restart();
  // The paths of the deletions left for the next start, in order.
  const std::vector<std::wstring>& AtRestart() const { return atRestart_; }
  void SetProgramDir(const std::wstring& dir) { programDir_ = dir; }
  void SetSystemDir(const std::wstring& dir) { systemDir_ = dir; }
  // Called at the start of every operation of the seam, with its number
  // (1, 2, ...): the place where the layout changes between two calls.
  std::function<void(int call)> beforeCall;
  // Told of every folder the program reads the entries of: a search's
  // pattern, or the path a listed folder was opened by.
  std::function<void(const std::wstring& path)> onRead;

  // ---- Inspection, exact paths, never following a last link.
  bool Exists(const std::wstring& path) const;
  bool IsDir(const std::wstring& path) const;
  bool IsLink(const std::wstring& path) const;
  uint32_t Attributes(const std::wstring& path) const;   // stored bits, 0 if missing
  std::wstring Content(const std::wstring& path) const;  // follows links
  bool ProtectedDir(const std::wstring& path) const;
  // Whether the file got rights of its own (CreateFileIn with kOwnRights).
  bool ProtectedFile(const std::wstring& path) const;
  uint64_t LastWrite(const std::wstring& path) const;  // 0 if missing
  // Names inside a folder in listing order, without "." and "..".
  std::vector<std::wstring> Children(const std::wstring& path) const;
  // Mutating operations in order: "delete X", "rmdir X", "attrib X 0x80",
  // "mkdir X", "create X", "replace X", "write X", "rename X > Y".
  const std::vector<std::wstring>& FileLog() const { return fileLog_; }
  void ClearFileLog() { fileLog_.clear(); }
  int OpenFileCount() const { return static_cast<int>(handles_.size()); }
  // The volume serial number the fake gives a drive (its letter's).
  static uint32_t VolumeSerialOf(wchar_t drive) { return 0x7E570000u | (drive & ~0x20u); }
  int BadFileCloseCount() const { return badCloses_; }

  // Pattern matching of FindFirstFile on one name (exposed for tests).
  static bool MatchesPattern(const std::wstring& pattern, const std::wstring& name);
  // A path as Win32 reads it: one trailing dot off each inner part, all
  // trailing dots and blanks off the last one, "." and ".." resolved.
  static std::wstring Win32Path(const std::wstring& path);

  // ---- platform::Files
  std::wstring SystemDirectoryBuffer(uint32_t size) override;
  std::wstring ProgramDir() override { return programDir_; }
  uint32_t FindEntries(const std::wstring& pattern,
                       const std::function<bool(const platform::DirEntry&)>& visit) override;
  uint32_t OpenPath(const std::wstring& path, platform::OpenAs as, platform::FileRef* ref) override;
  uint32_t OpenChild(platform::FileRef folder, const std::wstring& name, platform::OpenAs as,
                     platform::FileRef* ref) override;
  uint32_t List(platform::FileRef folder,
                const std::function<bool(const platform::DirEntry&)>& visit) override;
  uint32_t Info(platform::FileRef ref, platform::FileInfo* info) override;
  uint32_t SetAttributesOf(platform::FileRef ref, uint32_t attributes) override;
  uint32_t DeleteOpened(platform::FileRef ref) override;
  uint32_t CreateFileIn(platform::FileRef folder, const std::wstring& name, platform::NewFile made,
                        platform::FileRef* ref) override;
  uint32_t OwnerIsTrusted(platform::FileRef ref, bool* trusted) override;
  uint32_t OthersMayWrite(platform::FileRef folder, bool* mayWrite) override;
  uint32_t OwnerOf(platform::FileRef ref, std::wstring* sid) override;
  uint32_t CreateProtectedDir(const std::wstring& path) override;
  uint32_t WriteAll(platform::FileRef to, const std::string& data) override;
  uint32_t SetLastWrite(platform::FileRef ref, uint64_t lastWrite) override;
  uint32_t ReplaceWith(platform::FileRef folder, platform::FileRef from,
                       const std::wstring& name) override;
  void Close(platform::FileRef ref) override;
  uint32_t IdOf(platform::FileRef ref, platform::FileId* id) override;
  uint32_t ReadUpTo(platform::FileRef from, uint64_t limit, std::string* data) override;
  uint32_t Flush(platform::FileRef ref) override;
  uint32_t DeleteAtRestart(const std::wstring& path) override;

 private:
  // A new file with the rights of its folder.
  uint32_t CreateWithFolderRights(platform::FileRef folder, const std::wstring& name,
                                  platform::FileRef* ref);
  std::vector<std::wstring> atRestart_;
  struct Node;
  using NodePtr = std::shared_ptr<Node>;
  // One name in a folder; hard links are entries that share a node.
  struct Entry {
    std::wstring name;
    NodePtr node;
  };
  struct Node {
    bool dir = false;
    bool root = false;  // a drive root lists no "." and ".."
    uint32_t attributes = 0;
    std::wstring content;
    std::wstring linkTarget;  // non-empty: a link (folder or file, by dir)
    uint32_t reparseTag = 0;  // with kAttrReparsePoint
    uint32_t holdError = 0;
    int links = 1;
    bool ownerTrusted = true;
    std::wstring owner;  // empty: as ownerTrusted says
    bool othersMayWrite = false;
    bool protectedDir = false;
    uint64_t lastWrite = kFakeFileTime;
    bool noRights = false;       // on a volume without rights
    bool protectedFile = false;  // rights of its own
    uint32_t readError = 0;
    uint32_t failWrites = 0;  // a folder: writes of files made in it fail
    uint32_t writeError = 0;  // a file: writing it fails half way
    uint32_t writerHold = 0;  // another program has it open for writing
    int sealed = 0;           // sealed opens of the program
    bool userMayOnlyRead = false;
    std::map<std::wstring, Entry> children;  // by upper-case name
    std::vector<std::wstring> order;         // explicit listing order
    uint64_t index = NewIndex();             // its file index on the volume
    uint64_t zeros = 0;                      // zero bytes after content (Grow)
    bool heldAlone = false;                  // held by another without sharing
    bool unflushed = false;                  // written to since the last Flush
    std::wstring flushed;                    // then: what a power cut leaves
  };
  static uint64_t NewIndex() {
    static uint64_t last = 0x10000;
    return ++last;
  }
  struct Open {
    NodePtr node;
    NodePtr parent;     // null for a drive root
    std::wstring path;  // as opened, for the log
    platform::OpenAs as;
    bool made = false;  // a new file the program made: open for writing
  };

  // Lookups by exact parts. *error gets 2 (last part missing) or 3 (a
  // folder on the way missing).
  NodePtr Resolve(const std::wstring& path, bool followLast, uint32_t* error, int depth = 0) const;
  NodePtr ResolveParent(const std::wstring& path, std::wstring* name, uint32_t* error) const;
  NodePtr Make(const std::wstring& path);
  void Put(const std::wstring& path, NodePtr node);
  uint32_t FailureFor(const std::wstring& path) const;
  uint32_t Admit(const NodePtr& node, const NodePtr& parent, const std::wstring& path,
                 platform::OpenAs as, platform::FileRef* ref);
  void Log(const std::wstring& line) { fileLog_.push_back(line); }
  int Call() { return beforeCall ? (beforeCall(++calls_), calls_) : ++calls_; }
  std::vector<platform::DirEntry> Listing(const Node& folder) const;
  const Open* Find(platform::FileRef ref) const;
  platform::FileRef Add(Open open);
  static uint32_t SetBits(Node& node, uint32_t attributes);

  std::map<std::wstring, NodePtr> drives_;
  std::map<std::wstring, uint32_t> failures_;
  std::vector<std::wstring> fileLog_;
  std::map<platform::FileRef, Open> handles_;
  std::map<uint64_t, std::vector<NodePtr>> loadedHives_;  // by the hive file's index
  platform::FileRef nextHandle_ = 0x100;
  int badCloses_ = 0;
  int calls_ = 0;
  std::wstring programDir_ = L"C:\\Programme\\Tilvaro";
  std::wstring systemDir_ = L"C:\\WINDOWS\\SYSTEM";
};

}  // namespace fake
