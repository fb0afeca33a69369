// The world a contract test runs in: a scratch folder and a scratch registry
// key, and the few things a test needs to set up that the platform seam does
// not offer. One implementation stands on the fake platform, one on Windows;
// the same tests run against both, so the fake keeps behaving like Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace contract {

// Keeps a file open the way a running program keeps its DLL: others may read
// it, but may neither write nor delete it, until this is destroyed.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
};

// Where the system under test departs from Windows in ways the tests know
// of. Each case checks the Windows behaviour only where it is there.
struct Deviations {
  // Windows refuses to let a copy replace a read-only or hidden file;
  // Wine (here run by root) replaces it.
  bool copyReplacesReadOnlyOrHidden = false;
  // Wine reports the archive attribute on every file, whatever was set.
  bool archiveAlwaysSet = false;
  // Wine opens what a Unix link leads to even when asked for the link, and
  // would delete that: the platform tells such a link by the name Wine
  // reports and refuses to change or delete it.
  bool linksCannotBeDeleted = false;
  // Wine deletes an open entry by the name it had when it was opened.
  bool deletesByOpenedName = false;
  // Wine keeps no owner given to a new file or folder: each is owned by the
  // running account, which Wine reports as the elevated half of a split
  // token, so that the program trusts no file's owner there.
  bool ownerIsAlwaysTheRunningAccount = false;
  // Wine changes attributes through any handle, also one opened without
  // the right to.
  bool attributesSetWithoutTheRight = false;
  // Wine names an open entry by its Unix path, and has no name for one
  // whose path is longer than a Unix path may be (4,096 bytes): the
  // platform then cannot tell that folder from a Unix link and takes it for
  // one. Windows reaches and names folders at any depth.
  bool deepFoldersReadAsLinks = false;
};

// A link and the entry it leads to, both full paths; empty when the world
// cannot make one.
struct Link {
  std::wstring path;
  std::wstring target;
};

class World {
 public:
  virtual ~World() = default;

  virtual Deviations Known() = 0;

  // ---- Files. Paths are full Windows paths, names taken exactly as written
  // (blanks and dots at their end kept).
  // An empty scratch folder, without a trailing backslash; removed afterwards.
  virtual std::wstring Root() = 0;
  // Creates a file holding the ASCII text content, then gives it attributes
  // (0 leaves those of a new file).
  virtual void MakeFile(const std::wstring& path, uint32_t attributes = 0,
                        const std::string& content = {}) = 0;
  virtual void MakeDir(const std::wstring& path, uint32_t attributes = 0) = 0;
  virtual std::string Content(const std::wstring& path) = 0;
  virtual std::unique_ptr<HeldFile> HoldOpen(const std::wstring& path) = 0;
  // Keeps a file open the way the system keeps a loaded hive file: sharing
  // nothing, so that others may open it for nothing that takes part in
  // sharing (reading, writing, deleting).
  virtual std::unique_ptr<HeldFile> HoldAlone(const std::wstring& path) = 0;
  // Whether an entry of exactly that name exists (a link: the link itself).
  virtual bool Exists(const std::wstring& path) = 0;
  // A new folder link (directory + reparse point) whose target folder holds
  // the file "inner.txt".
  virtual Link FolderLink() = 0;
  // A new file link whose target file holds "secret".
  virtual Link FileLink() = 0;
  // A second name of an existing file. False when this world cannot.
  virtual bool MakeHardLink(const std::wstring& path, const std::wstring& existing) = 0;
  // Makes a chain of `levels` folders of that name below the existing
  // folder, each created through its parent's handle, so that the chain may
  // be deeper than a full path can name. False when this world cannot.
  virtual bool MakeFolderChain(const std::wstring& folder, const std::wstring& name,
                               int levels) = 0;
  // Renames an entry. False when this world cannot.
  virtual bool Rename(const std::wstring& from, const std::wstring& to) = 0;
  // Gives the entry an owner the program must not trust (the Users group).
  // False when this world cannot.
  virtual bool MakeOwnerUntrusted(const std::wstring& path) = 0;
  // Lets everyone add and delete entries in the folder.
  virtual bool LetOthersWrite(const std::wstring& path) = 0;
  // Another program opens the file for writing, sharing everything, and
  // writes content over its start. False when it cannot.
  virtual bool TryWrite(const std::wstring& path, const std::string& content) = 0;
  // The write rights (data, extended attributes, attributes, delete, access
  // list, owner) that the handle of an open entry (a platform::FileRef)
  // holds. False when this world cannot tell.
  virtual bool WriteRights(uintptr_t entry, uint32_t* rights) = 0;

  // ---- Registry.
  virtual uint32_t Hive() = 0;
  // An empty scratch key of at least two components below Hive(); removed
  // afterwards with everything below it.
  virtual std::wstring KeyRoot() = 0;
  // Creates a key with the keys on its way. Each name is taken whole, as any
  // program can make it through the native calls: NUL units included.
  virtual void MakeKey(const std::wstring& path) = 0;
  // A value of the given type with empty data.
  virtual void MakeValue(const std::wstring& path, const std::wstring& name, uint32_t type) = 0;
  // From now on the user may read the key but neither change nor delete it
  // (names as in MakeKey). False when this world cannot do that.
  virtual bool MakeKeyReadOnly(const std::wstring& path) = 0;
  // A registry link at path that leads to the key target (both below
  // Hive()). False when this world cannot make one.
  virtual bool MakeRegistryLink(const std::wstring& path, const std::wstring& target) = 0;
  // Whether the system's ANSI code page holds every character of text.
  virtual bool AnsiHolds(const std::wstring& text) = 0;
};

// A fresh world for one test; installs its platform as Sys().
std::unique_ptr<World> MakeWorld();

}  // namespace contract
