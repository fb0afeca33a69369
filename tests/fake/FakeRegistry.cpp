// The fake registry: lookups that follow link keys as Windows does, handles
// that remember the path they resolved to, and the refusals of Windows.
#include "tests/fake/FakeRegistry.h"

#include <algorithm>

#include "tests/fake/FakeNames.h"

namespace fake {

using platform::KeyAccess;
using platform::RegKey;

FakeRegistry::FakeRegistry() {
  for (uint32_t hive = platform::kHkeyClassesRoot; hive <= platform::kHkeyUsers; ++hive)
    hives_[hive] = std::make_unique<Key>();
}

FakeRegistry::Key* FakeRegistry::FindKey(uint32_t hive, const std::vector<std::wstring>& parts,
                                         bool followLast, std::vector<std::wstring>* resolved,
                                         uint32_t* resolvedHive, int depth) const {
  auto root = hives_.find(hive);
  if (root == hives_.end() || depth > kMaxLinkDepth) return nullptr;
  Key* key = root->second.get();
  std::vector<std::wstring> path;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::wstring wanted = Upper(parts[i]);
    auto child = std::find_if(key->children.begin(), key->children.end(),
                              [&](const auto& c) { return Upper(c->name) == wanted; });
    if (child == key->children.end()) return nullptr;
    key = child->get();
    path.push_back(key->name);
    const bool last = i + 1 == parts.size();
    if (key->linkHive && (!last || followLast)) {
      // Windows follows a link key unless the last part is opened as a link.
      std::vector<std::wstring> rest = Split(key->linkTarget);
      rest.insert(rest.end(), parts.begin() + i + 1, parts.end());
      return FindKey(key->linkHive, rest, followLast, resolved, resolvedHive, depth + 1);
    }
  }
  if (resolved) *resolved = path;
  if (resolvedHive) *resolvedHive = hive;
  return key;
}

FakeRegistry::Key* FakeRegistry::KeyAt(uint32_t hive, const std::wstring& path) const {
  return FindKey(hive, Split(path), false, nullptr, nullptr);
}

FakeRegistry::Key* FakeRegistry::MakeKey(uint32_t hive, const std::wstring& path) {
  auto& root = hives_[hive];
  if (!root) root = std::make_unique<Key>();
  Key* key = root.get();
  for (const std::wstring& part : Split(path)) {
    const std::wstring wanted = Upper(part);
    auto child = std::find_if(key->children.begin(), key->children.end(),
                              [&](const auto& c) { return Upper(c->name) == wanted; });
    if (child == key->children.end()) {
      key->children.push_back(std::make_unique<Key>());
      key->children.back()->name = part;
      key = key->children.back().get();
    } else {
      key = child->get();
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
  Key* found = FindKey(handle->second.hive, handle->second.path, false, nullptr, nullptr);
  *error = found ? 0 : kErrorKeyDeleted;
  *access = handle->second.access;
  return found;
}

void FakeRegistry::AddKey(uint32_t hive, const std::wstring& path) { MakeKey(hive, path); }

void FakeRegistry::SetValue(uint32_t hive, const std::wstring& path, const std::wstring& name,
                            uint32_t type) {
  Key* key = MakeKey(hive, path);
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
  Key* key = MakeKey(hive, path);
  key->linkHive = targetHive;
  key->linkTarget = target;
  key->values.emplace_back(L"SymbolicLinkValue", platform::kRegTypeLink);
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
  const Key* key = KeyAt(hive, path);
  if (!key) return false;
  return std::any_of(key->values.begin(), key->values.end(),
                     [&](const auto& v) { return Upper(v.first) == Upper(name); });
}

std::vector<std::wstring> FakeRegistry::SubKeys(uint32_t hive, const std::wstring& path) const {
  std::vector<std::wstring> names;
  if (const Key* key = KeyAt(hive, path))
    for (const auto& child : key->children) names.push_back(child->name);
  return names;
}

long FakeRegistry::Open(uint32_t hive, const std::wstring& path, KeyAccess access, bool asLink,
                        RegKey* key) {
  if (!hives_.count(hive)) return kErrorInvalidHandle;
  std::vector<std::wstring> resolved;
  uint32_t resolvedHive = 0;
  const Key* found = FindKey(hive, Split(path), !asLink, &resolved, &resolvedHive);
  if (!found) return platform::kRegNotFound;
  if (found->unreadable) return platform::kRegAccessDenied;
  if (found->unwritable && access == KeyAccess::kAll) return platform::kRegAccessDenied;
  const RegKey handle = nextHandle_++;
  handles_[handle] = Handle{resolvedHive, resolved, access};
  *key = handle;
  return 0;
}

long FakeRegistry::QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) {
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  for (const auto& value : found->values) {
    if (Upper(value.first) == Upper(name)) {
      *type = value.second;
      return 0;
    }
  }
  return platform::kRegNotFound;
}

long FakeRegistry::QueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) {
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  *subKeys = static_cast<uint32_t>(found->children.size());
  *maxSubKeyLen = 0;
  for (const auto& child : found->children)
    *maxSubKeyLen = std::max(*maxSubKeyLen, static_cast<uint32_t>(child->name.size()));
  return 0;
}

long FakeRegistry::EnumKey(RegKey key, uint32_t index, uint32_t bufferChars, std::wstring* name) {
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  // KEY_QUERY_VALUE alone does not include enumerating the subkeys.
  if (access != KeyAccess::kAll) return platform::kRegAccessDenied;
  if (index >= found->children.size()) return kErrorNoMoreItems;
  const std::wstring& child = found->children[index]->name;
  if (child.size() + 1 > bufferChars) return kErrorMoreData;
  *name = child;
  return 0;
}

long FakeRegistry::DeleteKey(RegKey key, const std::wstring& subKey) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kErrorInvalidHandle;
  // RegDeleteKeyA opens the subkey without REG_OPTION_OPEN_LINK: a link
  // key leads to its target, which is what gets deleted.
  std::vector<std::wstring> parts = handle->second.path;
  for (const std::wstring& part : Split(subKey)) parts.push_back(part);
  std::vector<std::wstring> resolved;
  uint32_t hive = 0;
  const Key* target = FindKey(handle->second.hive, parts, true, &resolved, &hive);
  if (!target) return platform::kRegNotFound;
  if (resolved.empty() || target->unreadable || target->unwritable || !target->children.empty())
    return platform::kRegAccessDenied;
  Key* parent = FindKey(hive, std::vector<std::wstring>(resolved.begin(), resolved.end() - 1),
                        false, nullptr, nullptr);
  auto& siblings = parent->children;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                              [&](const auto& c) { return c.get() == target; }));
  return 0;
}

long FakeRegistry::DeleteValue(RegKey key, const std::wstring& name) {
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll) return platform::kRegAccessDenied;
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == Upper(name); });
  if (value == found->values.end()) return platform::kRegNotFound;
  found->values.erase(value);
  return 0;
}

void FakeRegistry::Close(RegKey key) {
  if (hives_.count(static_cast<uint32_t>(key))) return;
  if (!handles_.erase(key)) ++badCloses_;
}

}  // namespace fake
