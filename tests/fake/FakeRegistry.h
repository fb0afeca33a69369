// In-memory registry for the tests: one tree per hive, with link keys,
// unreadable and unwritable keys, the NT refusal to delete a key that has
// subkeys, and a count of open handles to catch leaks. The calls the seam
// makes with A functions (Open, QueryValueType, DeleteValue) see names as
// the ANSI code page's best-fit mapping leaves them; the W calls see them
// exactly. Key names are counted: one may hold NUL units (AddKey takes them
// in a path), which the listing gives and OpenChild takes whole, while the
// calls that pass a C string refuse them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"

namespace fake {

class FakeFiles;

// Registry codes the fake returns beyond those the seam names.
constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorMoreData = 234;
constexpr long kErrorNoMoreItems = 259;
constexpr long kErrorKeyDeleted = 1018;
constexpr long kErrorInvalidParameter = 87;
constexpr long kErrorSharingViolation = 32;
constexpr long kErrorBadDb = 1009;
constexpr long kErrorPrivilegeNotHeld = 1314;

class FakeRegistry final : public platform::Registry {
 public:
  FakeRegistry();

  // Key paths are relative to the hive.
  void AddKey(uint32_t hive, const std::wstring& path);
  void SetValue(uint32_t hive, const std::wstring& path, const std::wstring& name,
                uint32_t type = 1);
  // Removes a key with everything below it (a link: only the link).
  void RemoveKey(uint32_t hive, const std::wstring& path);
  // A REG_LINK key: holds "SymbolicLinkValue" and leads to target.
  void AddRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                  const std::wstring& target);
  // Replaces the key at path (and all below it) by a link to target: the
  // attacker's move between two calls of the program.
  void SwapForRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                      const std::wstring& target);
  // The next enumeration of the key at path fails with error at index, and
  // leaves the name empty.
  void FailEnumeration(uint32_t hive, const std::wstring& path, uint32_t index, long error);
  // From now on enumerations give the names as RegEnumKeyExA would: through
  // the best-fit mapping of the ANSI code page.
  void ListThroughAnsi() { listThroughAnsi_ = true; }
  // Opening fails with 5 for any access.
  void MakeKeyUnreadable(uint32_t hive, const std::wstring& path);
  // Opening for more than query/enumerate fails with 5; so does deleting it.
  void MakeKeyUnwritable(uint32_t hive, const std::wstring& path);
  // A key that someone else than Administrators and SYSTEM owns or may
  // change (adminOnly false), as a key made by hand with loose rights.
  void SetKeyAdminOnly(uint32_t hive, const std::wstring& path, bool adminOnly);
  // A REG_BINARY value with data, the key made on the way.
  void SetBinary(uint32_t hive, const std::wstring& path, const std::wstring& name,
                 const std::string& data);
  // The data of a value (empty when missing), never following links.
  std::string BinaryData(uint32_t hive, const std::wstring& path, const std::wstring& name) const;
  // The names of the values of a key, in the order they were made.
  std::vector<std::wstring> ValueNames(uint32_t hive, const std::wstring& path) const;
  // The next SetBinaryValue fails with error.
  void FailNextWrite(long error) { writeError_ = error; }
  bool KeyExists(uint32_t hive, const std::wstring& path) const;  // never follows links
  bool ValueExists(uint32_t hive, const std::wstring& path, const std::wstring& name) const;
  std::vector<std::wstring> SubKeys(uint32_t hive, const std::wstring& path) const;
  // Called at the start of every operation of the seam, with its number.
  std::function<void(int call)> beforeCall;
  // Whether the operation beforeCall is told of is a Close, which runs in
  // the destructors of the handles' owners: nothing may be thrown there.
  bool Closing() const { return closing_; }
  int OpenKeyCount() const { return static_cast<int>(handles_.size()); }

  // Users' profiles. A text value (REG_SZ, or REG_EXPAND_SZ with expand;
  // the fake expands only %SystemDrive% to C:).
  void SetText(uint32_t hive, const std::wstring& path, const std::wstring& name,
               const std::wstring& text, bool expand = false);
  // The files that LoadUserHive opens and writes, as Windows does
  // (FakeFiles::OpenHive); without them a hive file is known by its path.
  void UseFiles(FakeFiles* files) { files_ = files; }
  // A hive file that LoadUserHive can load; its keys are reached through the
  // returned root, which AddKey, KeyExists ... take like a hive, also while
  // it is loaded below HKEY_USERS. With the files, it is that file (its
  // index), wherever a path to it comes from.
  uint32_t AddHiveFile(const std::wstring& file);
  // Loading the file fails with error (32: in use, 1009: damaged).
  void FailHiveLoad(const std::wstring& file, long error);
  // Called as LoadUserHive starts, with the file: the moment between the
  // program's last look at the files and the system's opening them.
  std::function<void(const std::wstring& file)> beforeHiveLoad;
  // Whether the backup and restore privileges are enabled; unset: never.
  std::function<bool()> privilegesHeld;
  // The names below HKEY_USERS that LoadUserHive loaded and that are still
  // loaded, and every load and unload in order ("load NAME FILE", "unload NAME").
  std::vector<std::wstring> LoadedUserHives() const;
  const std::vector<std::wstring>& HiveLog() const { return hiveLog_; }
  int BadCloseCount() const { return badCloses_; }

  // platform::Registry
  long Open(uint32_t hive, const std::wstring& path, platform::KeyAccess access, bool asLink,
            platform::RegKey* key) override;
  long QueryValueType(platform::RegKey key, const std::wstring& name, uint32_t* type) override;
  long QueryInfo(platform::RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) override;
  long EnumKey(platform::RegKey key, uint32_t index, uint32_t bufferChars,
               std::wstring* name) override;
  long OpenChild(platform::RegKey parent, const std::wstring& name, platform::KeyAccess access,
                 bool asLink, platform::RegKey* key) override;
  long DeleteOpened(platform::RegKey key) override;
  long DeleteValue(platform::RegKey key, const std::wstring& name) override;
  long CreateProtectedKey(uint32_t hive, const std::wstring& path, platform::RegKey* key) override;
  long KeyIsAdminOnly(platform::RegKey key, bool* adminOnly) override;
  long SetBinaryValue(platform::RegKey key, const std::wstring& name,
                      const std::string& data) override;
  long QueryBinaryValue(platform::RegKey key, const std::wstring& name, std::string* data) override;
  void Close(platform::RegKey key) override;
  long QueryText(platform::RegKey key, const std::wstring& name, std::wstring* text) override;
  long LoadUserHive(const std::wstring& name, const std::wstring& file) override;
  long UnloadUserHive(const std::wstring& name) override;
  long QueryLinkTarget(platform::RegKey key, std::wstring* target) override;

 private:
  struct Key;
  using KeyPtr = std::shared_ptr<Key>;
  struct Key {
    std::wstring name;
    Key* parent = nullptr;  // null for a hive
    bool deleted = false;
    std::vector<std::pair<std::wstring, uint32_t>> values;
    std::map<std::wstring, std::string> data;  // by upper-case value name
    bool adminOnly = true;
    std::vector<KeyPtr> children;                // insertion order
    std::map<std::wstring, std::wstring> texts;  // by upper-case value name
    bool hiveRoot = false;                       // a hive file's root
    bool unreadable = false;
    bool unwritable = false;
    uint32_t linkHive = 0;  // non-zero: a REG_LINK key
    std::wstring linkTarget;
    uint32_t failIndex = UINT32_MAX;  // an enumeration index that fails once
    long failError = 0;
  };
  // A handle is the key itself, as on Windows: renaming or replacing the
  // name does not change what it acts on.
  struct Handle {
    KeyPtr key;
    platform::KeyAccess access;
  };

  KeyPtr FindKey(const KeyPtr& from, const std::vector<std::wstring>& parts, bool followLast,
                 int depth = 0) const;
  KeyPtr KeyAt(uint32_t hive, const std::wstring& path) const;  // no link following
  KeyPtr MakeKey(uint32_t hive, const std::wstring& path);
  long OpenFrom(const KeyPtr& from, const std::wstring& path, platform::KeyAccess access,
                bool asLink, platform::RegKey* key);
  Key* HandleKey(platform::RegKey key, platform::KeyAccess* access, long* error) const;
  static void Erase(Key& key);

  struct HiveFile {
    uint32_t root = 0;
    long loadError = 0;
    std::wstring loadedAs;  // empty: not loaded
    uint64_t index = 0;     // of the file, with the files
  };
  FakeFiles* files_ = nullptr;
  std::map<uint32_t, KeyPtr> hives_;
  std::map<std::wstring, HiveFile> hiveFiles_;  // by upper-case path
  std::vector<std::wstring> hiveLog_;
  uint32_t nextHiveFile_ = 0x90000000;
  std::map<platform::RegKey, Handle> handles_;
  platform::RegKey nextHandle_ = 0x1000;
  int badCloses_ = 0;
  bool listThroughAnsi_ = false;
  int calls_ = 0;
  long writeError_ = 0;
  bool closing_ = false;
  void Call() {
    ++calls_;
    if (beforeCall) beforeCall(calls_);
  }
};

}  // namespace fake
