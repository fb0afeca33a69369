// The fake registry: lookups that follow link keys as Windows does, handles
// that hold the key itself, and the refusals of Windows.
#include "tests/fake/FakeRegistry.h"

#include <algorithm>

#include "tests/fake/FakeNames.h"

namespace fake {

using platform::KeyAccess;
using platform::RegKey;

FakeRegistry::FakeRegistry() {
  for (uint32_t hive = platform::kHkeyClassesRoot; hive <= platform::kHkeyUsers; ++hive)
    hives_[hive] = std::make_shared<Key>();
}

FakeRegistry::KeyPtr FakeRegistry::FindKey(const KeyPtr& from,
                                           const std::vector<std::wstring>& parts, bool followLast,
                                           int depth) const {
  if (!from || depth > kMaxLinkDepth) return nullptr;
  KeyPtr key = from;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::wstring wanted = Upper(parts[i]);
    auto child = std::find_if(key->children.begin(), key->children.end(),
                              [&](const KeyPtr& c) { return Upper(c->name) == wanted; });
    if (child == key->children.end()) return nullptr;
    key = *child;
    const bool last = i + 1 == parts.size();
    if (key->linkHive && (!last || followLast)) {
      // Windows follows a link key unless the last part is opened as a link.
      std::vector<std::wstring> rest = Split(key->linkTarget);
      rest.insert(rest.end(), parts.begin() + i + 1, parts.end());
      auto hive = hives_.find(key->linkHive);
      return hive == hives_.end() ? nullptr : FindKey(hive->second, rest, followLast, depth + 1);
    }
  }
  return key;
}

FakeRegistry::KeyPtr FakeRegistry::KeyAt(uint32_t hive, const std::wstring& path) const {
  auto root = hives_.find(hive);
  return root == hives_.end() ? nullptr : FindKey(root->second, Split(path), false);
}

FakeRegistry::KeyPtr FakeRegistry::MakeKey(uint32_t hive, const std::wstring& path) {
  KeyPtr& root = hives_[hive];
  if (!root) root = std::make_shared<Key>();
  KeyPtr key = root;
  for (const std::wstring& part : Split(path)) {
    const std::wstring wanted = Upper(part);
    auto child = std::find_if(key->children.begin(), key->children.end(),
                              [&](const KeyPtr& c) { return Upper(c->name) == wanted; });
    if (child == key->children.end()) {
      auto made = std::make_shared<Key>();
      made->name = part;
      made->parent = key.get();
      key->children.push_back(made);
      key = made;
    } else {
      key = *child;
    }
  }
  return key;
}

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

void FakeRegistry::Erase(Key& key) {
  key.deleted = true;
  for (const KeyPtr& child : key.children) Erase(*child);
  if (key.parent) {
    auto& siblings = key.parent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [&](const KeyPtr& c) { return c.get() == &key; }));
  }
}

void FakeRegistry::AddKey(uint32_t hive, const std::wstring& path) { MakeKey(hive, path); }

void FakeRegistry::SetValue(uint32_t hive, const std::wstring& path, const std::wstring& name,
                            uint32_t type) {
  const KeyPtr key = MakeKey(hive, path);
  for (auto& value : key->values) {
    if (Upper(value.first) == Upper(name)) {
      value.second = type;
      return;
    }
  }
  key->values.emplace_back(name, type);
}

void FakeRegistry::AddRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                              const std::wstring& target) {
  const KeyPtr key = MakeKey(hive, path);
  key->linkHive = targetHive;
  key->linkTarget = target;
  key->values.emplace_back(L"SymbolicLinkValue", platform::kRegTypeLink);
}

void FakeRegistry::RemoveKey(uint32_t hive, const std::wstring& path) {
  if (const KeyPtr key = KeyAt(hive, path)) Erase(*key);
}

void FakeRegistry::SwapForRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                                  const std::wstring& target) {
  if (const KeyPtr old = KeyAt(hive, path)) Erase(*old);
  AddRegLink(hive, path, targetHive, target);
}

void FakeRegistry::FailEnumeration(uint32_t hive, const std::wstring& path, uint32_t index,
                                   long error) {
  const KeyPtr key = MakeKey(hive, path);
  key->failIndex = index;
  key->failError = error;
}

void FakeRegistry::MakeKeyUnreadable(uint32_t hive, const std::wstring& path) {
  MakeKey(hive, path)->unreadable = true;
}

void FakeRegistry::MakeKeyUnwritable(uint32_t hive, const std::wstring& path) {
  MakeKey(hive, path)->unwritable = true;
}

bool FakeRegistry::KeyExists(uint32_t hive, const std::wstring& path) const {
  return KeyAt(hive, path) != nullptr;
}

bool FakeRegistry::ValueExists(uint32_t hive, const std::wstring& path,
                               const std::wstring& name) const {
  const KeyPtr key = KeyAt(hive, path);
  if (!key) return false;
  return std::any_of(key->values.begin(), key->values.end(),
                     [&](const auto& v) { return Upper(v.first) == Upper(name); });
}

std::vector<std::wstring> FakeRegistry::SubKeys(uint32_t hive, const std::wstring& path) const {
  std::vector<std::wstring> names;
  if (const KeyPtr key = KeyAt(hive, path))
    for (const KeyPtr& child : key->children) names.push_back(child->name);
  return names;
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
  if (handle->second.key->deleted) return kErrorKeyDeleted;
  return OpenFrom(handle->second.key, name, access, asLink, key);
}

long FakeRegistry::QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  const std::wstring wanted = Upper(AnsiBestFit(name));
  for (const auto& value : found->values) {
    if (Upper(value.first) == wanted) {
      *type = value.second;
      return 0;
    }
  }
  return platform::kRegNotFound;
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
  if (access != KeyAccess::kAll) return platform::kRegAccessDenied;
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

long FakeRegistry::DeleteOpened(RegKey key) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll || !found->parent || found->unwritable || found->unreadable ||
      !found->children.empty())
    return platform::kRegAccessDenied;
  Erase(*found);
  return 0;
}

long FakeRegistry::DeleteValue(RegKey key, const std::wstring& name) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll) return platform::kRegAccessDenied;
  const std::wstring wanted = Upper(AnsiBestFit(name));
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == wanted; });
  if (value == found->values.end()) return platform::kRegNotFound;
  found->values.erase(value);
  return 0;
}

void FakeRegistry::Close(RegKey key) {
  Call();
  if (!handles_.erase(key)) ++badCloses_;
}

}  // namespace fake
