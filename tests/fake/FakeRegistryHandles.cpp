// The fake registry's calls on keys through handles: opening (a link
// followed unless opened as one), creating, listing, asking and deleting;
// each handle holds the key itself, and the refusals of Windows come back
// as its codes.
#include <algorithm>

#include "tests/fake/FakeNames.h"
#include "tests/fake/FakeRegistry.h"

namespace fake {

using platform::KeyAccess;
using platform::RegKey;

FakeRegistry::Key* FakeRegistry::HandleKey(RegKey key, KeyAccess* access, long* error) const {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) {
    *error = kErrorInvalidHandle;
    return nullptr;
  }
  *access = handle->second.access;
  *error = handle->second.key->deleted ? kErrorKeyDeleted : 0;
  return handle->second.key->deleted ? nullptr : handle->second.key.get();
}

long FakeRegistry::OpenFrom(const KeyPtr& from, const std::wstring& path, KeyAccess access,
                            bool asLink, RegKey* key) {
  *key = 0;
  const KeyPtr found = FindKey(from, Split(path), !asLink);
  if (!found) return platform::kRegNotFound;
  if (found->unreadable) return platform::kRegAccessDenied;
  if (found->unwritable && access == KeyAccess::kAll) return platform::kRegAccessDenied;
  const RegKey handle = nextHandle_++;
  handles_[handle] = Handle{found, access};
  *key = handle;
  return 0;
}

long FakeRegistry::Open(uint32_t hive, const std::wstring& path, KeyAccess access, bool asLink,
                        RegKey* key) {
  Call();
  *key = 0;
  if (HoldsNul(path)) return platform::kRegInvalidName;
  auto root = hives_.find(hive);
  if (root == hives_.end()) return kErrorInvalidHandle;
  return OpenFrom(root->second, AnsiBestFit(path), access, asLink, key);
}

long FakeRegistry::OpenChild(RegKey parent, const std::wstring& name, KeyAccess access, bool asLink,
                             RegKey* key) {
  Call();
  *key = 0;
  auto handle = handles_.find(parent);
  if (handle == handles_.end()) return kErrorInvalidHandle;
  const KeyPtr& from = handle->second.key;
  if (from->deleted) return kErrorKeyDeleted;
  if (from->linkHive) {
    // A name relative to a link key opened as the link is looked up where
    // the link leads, as Windows parses it; nowhere once its value is gone.
    auto hive = hives_.find(from->linkHive);
    if (from->linkTarget.empty() || hive == hives_.end()) return platform::kRegNotFound;
    return OpenFrom(hive->second, from->linkTarget + L"\\" + name, access, asLink, key);
  }
  return OpenFrom(from, name, access, asLink, key);
}

long FakeRegistry::CreateProtectedKey(uint32_t hive, const std::wstring& path, RegKey* key) {
  Call();
  *key = 0;
  if (HoldsNul(path)) return platform::kRegInvalidName;
  auto root = hives_.find(hive);
  if (root == hives_.end()) return kErrorInvalidHandle;
  // Each missing key is made below what its parent leads to, as Windows
  // follows a link on the way.
  KeyPtr at = root->second;
  for (const std::wstring& part : Split(path)) {
    KeyPtr next = FindKey(at, {part}, true);
    if (!next) {
      if (at->unwritable || at->unreadable) return platform::kRegAccessDenied;
      next = std::make_shared<Key>();
      next->name = part;
      next->parent = at.get();
      at->children.push_back(next);
    }
    at = next;
  }
  if (at->unreadable || at->unwritable) return platform::kRegAccessDenied;
  const RegKey handle = nextHandle_++;
  handles_[handle] = Handle{at, KeyAccess::kAll};
  *key = handle;
  return 0;
}

long FakeRegistry::QueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  *subKeys = static_cast<uint32_t>(found->children.size());
  *maxSubKeyLen = 0;
  for (const KeyPtr& child : found->children)
    *maxSubKeyLen = std::max(*maxSubKeyLen, static_cast<uint32_t>(child->name.size()));
  return 0;
}

long FakeRegistry::EnumKey(RegKey key, uint32_t index, uint32_t bufferChars, std::wstring* name) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  // KEY_QUERY_VALUE alone does not include enumerating the subkeys.
  if (access == KeyAccess::kQuery) return platform::kRegAccessDenied;
  if (index == found->failIndex) {
    found->failIndex = UINT32_MAX;
    name->clear();
    return found->failError;
  }
  if (index >= found->children.size()) return kErrorNoMoreItems;
  const std::wstring child =
      listThroughAnsi_ ? AnsiBestFit(found->children[index]->name) : found->children[index]->name;
  if (child.size() + 1 > bufferChars) return kErrorMoreData;
  *name = child;
  return 0;
}

long FakeRegistry::QueryLinkTarget(RegKey key, std::wstring* target) {
  Call();
  target->clear();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (!found->linkHive || found->linkTarget.empty()) return platform::kRegNotFound;
  // The native path of the target, as Windows keeps it.
  const wchar_t* root = found->linkHive == platform::kHkeyUsers          ? L"\\REGISTRY\\USER"
                        : found->linkHive == platform::kHkeyLocalMachine ? L"\\REGISTRY\\MACHINE"
                                                                         : L"\\REGISTRY\\OTHER";
  *target = std::wstring(root) + L"\\" + found->linkTarget;
  return 0;
}

long FakeRegistry::KeyIsAdminOnly(RegKey key, bool* adminOnly) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  *adminOnly = found->adminOnly;
  return 0;
}

long FakeRegistry::DeleteOpened(RegKey key) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll || !found->parent || found->hiveRoot || found->unwritable ||
      found->unreadable || !found->children.empty())
    return platform::kRegAccessDenied;
  Erase(*found);
  return 0;
}

void FakeRegistry::Close(RegKey key) {
  closing_ = true;
  Call();
  closing_ = false;
  if (!handles_.erase(key)) ++badCloses_;
}

}  // namespace fake
