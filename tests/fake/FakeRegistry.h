// In-memory registry for the tests: one tree per hive, with link keys,
// unreadable and unwritable keys, the NT refusal to delete a key that has
// subkeys, and a count of open handles to catch leaks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"

namespace fake {

// Registry codes the fake returns beyond those the seam names.
constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorMoreData = 234;
constexpr long kErrorNoMoreItems = 259;
constexpr long kErrorKeyDeleted = 1018;

class FakeRegistry final : public platform::Registry {
 public:
  FakeRegistry();

  // Key paths are relative to the hive.
  void AddKey(uint32_t hive, const std::wstring& path);
  void SetValue(uint32_t hive, const std::wstring& path, const std::wstring& name,
                uint32_t type = 1);
  // A REG_LINK key: holds "SymbolicLinkValue" and leads to target.
  void AddRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                  const std::wstring& target);
  // Opening fails with 5 for any access.
  void MakeKeyUnreadable(uint32_t hive, const std::wstring& path);
  // Opening for more than query/enumerate fails with 5; so does deleting it.
  void MakeKeyUnwritable(uint32_t hive, const std::wstring& path);
  bool KeyExists(uint32_t hive, const std::wstring& path) const;  // never follows links
  bool ValueExists(uint32_t hive, const std::wstring& path, const std::wstring& name) const;
  std::vector<std::wstring> SubKeys(uint32_t hive, const std::wstring& path) const;
  int OpenKeyCount() const { return static_cast<int>(handles_.size()); }
  int BadCloseCount() const { return badCloses_; }

  // platform::Registry
  long Open(uint32_t hive, const std::wstring& path, platform::KeyAccess access, bool asLink,
            platform::RegKey* key) override;
  long QueryValueType(platform::RegKey key, const std::wstring& name, uint32_t* type) override;
  long QueryInfo(platform::RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) override;
  long EnumKey(platform::RegKey key, uint32_t index, uint32_t bufferChars,
               std::wstring* name) override;
  long DeleteKey(platform::RegKey key, const std::wstring& subKey) override;
  long DeleteValue(platform::RegKey key, const std::wstring& name) override;
  void Close(platform::RegKey key) override;

 private:
  struct Key {
    std::wstring name;
    std::vector<std::pair<std::wstring, uint32_t>> values;
    std::vector<std::unique_ptr<Key>> children;  // insertion order
    bool unreadable = false;
    bool unwritable = false;
    uint32_t linkHive = 0;  // non-zero: a REG_LINK key
    std::wstring linkTarget;
  };
  struct Handle {
    uint32_t hive;
    std::vector<std::wstring> path;  // resolved components
    platform::KeyAccess access;
  };

  Key* FindKey(uint32_t hive, const std::vector<std::wstring>& parts, bool followLast,
               std::vector<std::wstring>* resolved, uint32_t* resolvedHive, int depth = 0) const;
  Key* KeyAt(uint32_t hive, const std::wstring& path) const;  // no link following
  Key* MakeKey(uint32_t hive, const std::wstring& path);
  Key* HandleKey(platform::RegKey key, platform::KeyAccess* access, long* error) const;

  std::map<uint32_t, std::unique_ptr<Key>> hives_;
  std::map<platform::RegKey, Handle> handles_;
  platform::RegKey nextHandle_ = 0x1000;
  int badCloses_ = 0;
};

}  // namespace fake
