// The fake registry: lookups that follow link keys as Windows does, handles
// that hold the key itself, and the refusals of Windows.
#include "tests/fake/FakeRegistry.h"

#include <algorithm>

#include "tests/fake/FakeFiles.h"
#include "tests/fake/FakeNames.h"

namespace fake {

using platform::KeyAccess;
using platform::RegKey;

namespace {

// A name or path that the seam hands on as a C string: one that holds a NUL
// unit is refused, as Windows would see only the part before it.
bool HoldsNul(const std::wstring& text) { return text.find(L'\0') != std::wstring::npos; }

}  // namespace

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
      // Windows follows a link key unless the last part is opened as a link;
      // one whose "SymbolicLinkValue" is gone leads nowhere.
      if (key->linkTarget.empty()) return nullptr;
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

long FakeRegistry::QueryValueType(RegKey key, const std::wstring& name, uint32_t* type) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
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

long FakeRegistry::DeleteValue(RegKey key, const std::wstring& name) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll) return platform::kRegAccessDenied;
  const std::wstring wanted = Upper(AnsiBestFit(name));
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == wanted; });
  if (value == found->values.end()) return platform::kRegNotFound;
  found->data.erase(Upper(value->first));
  found->values.erase(value);
  // A link key without it leads nowhere.
  if (found->linkHive && wanted == L"SYMBOLICLINKVALUE") found->linkTarget.clear();
  return 0;
}

void FakeRegistry::SetKeyAdminOnly(uint32_t hive, const std::wstring& path, bool adminOnly) {
  MakeKey(hive, path)->adminOnly = adminOnly;
}

void FakeRegistry::SetBinary(uint32_t hive, const std::wstring& path, const std::wstring& name,
                             const std::string& data) {
  SetValue(hive, path, name, platform::kRegTypeBinary);
  MakeKey(hive, path)->data[Upper(name)] = data;
}

std::string FakeRegistry::BinaryData(uint32_t hive, const std::wstring& path,
                                     const std::wstring& name) const {
  const KeyPtr key = KeyAt(hive, path);
  if (!key) return {};
  auto found = key->data.find(Upper(name));
  return found == key->data.end() ? std::string() : found->second;
}

std::vector<std::wstring> FakeRegistry::ValueNames(uint32_t hive, const std::wstring& path) const {
  std::vector<std::wstring> names;
  if (const KeyPtr key = KeyAt(hive, path))
    for (const auto& value : key->values) names.push_back(value.first);
  return names;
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

long FakeRegistry::KeyIsAdminOnly(RegKey key, bool* adminOnly) {
  Call();
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  *adminOnly = found->adminOnly;
  return 0;
}

long FakeRegistry::SetBinaryValue(RegKey key, const std::wstring& name, const std::string& data) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (access != KeyAccess::kAll || found->unwritable) return platform::kRegAccessDenied;
  if (writeError_) return std::exchange(writeError_, 0);
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == Upper(name); });
  if (value == found->values.end())
    found->values.emplace_back(name, platform::kRegTypeBinary);
  else
    value->second = platform::kRegTypeBinary;
  found->data[Upper(name)] = data;
  return 0;
}

long FakeRegistry::QueryBinaryValue(RegKey key, const std::wstring& name, std::string* data) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == Upper(name); });
  if (value == found->values.end()) return platform::kRegNotFound;
  if (value->second != platform::kRegTypeBinary) return platform::kRegWrongType;
  auto stored = found->data.find(Upper(name));
  *data = stored == found->data.end() ? std::string() : stored->second;
  return 0;
}

void FakeRegistry::Close(RegKey key) {
  closing_ = true;
  Call();
  closing_ = false;
  if (!handles_.erase(key)) ++badCloses_;
}

void FakeRegistry::SetText(uint32_t hive, const std::wstring& path, const std::wstring& name,
                           const std::wstring& text, bool expand) {
  SetValue(hive, path, name, expand ? 2 : 1);
  MakeKey(hive, path)->texts[Upper(name)] = text;
}

uint32_t FakeRegistry::AddHiveFile(const std::wstring& file) {
  const uint32_t root = nextHiveFile_++;
  hives_[root] = std::make_shared<Key>();
  hives_[root]->hiveRoot = true;
  hiveFiles_[Upper(file)] = HiveFile{root, 0, L"", files_ ? files_->IndexAt(file) : 0};
  return root;
}

void FakeRegistry::FailHiveLoad(const std::wstring& file, long error) {
  hiveFiles_[Upper(file)].loadError = error;
}

std::vector<std::wstring> FakeRegistry::LoadedUserHives() const {
  std::vector<std::wstring> names;
  for (const auto& file : hiveFiles_)
    if (!file.second.loadedAs.empty()) names.push_back(file.second.loadedAs);
  return names;
}

long FakeRegistry::QueryText(RegKey key, const std::wstring& name, std::wstring* text) {
  Call();
  text->clear();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  KeyAccess access = KeyAccess::kQuery;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  auto value = found->texts.find(Upper(name));
  if (value == found->texts.end()) return platform::kRegNotFound;
  *text = value->second;
  const std::wstring drive = L"%SystemDrive%";
  uint32_t type = 0;
  QueryValueType(key, name, &type);
  if (type == 2 && Upper(text->substr(0, drive.size())) == Upper(drive))
    text->replace(0, drive.size(), L"C:");
  return 0;
}

long FakeRegistry::LoadUserHive(const std::wstring& name, const std::wstring& file) {
  Call();
  hiveLog_.push_back(L"load " + name + L" " + file);
  if (beforeHiveLoad) beforeHiveLoad(file);
  if (HoldsNul(name) || HoldsNul(file)) return platform::kRegInvalidName;
  if (!privilegesHeld || !privilegesHeld()) return kErrorPrivilegeNotHeld;
  if (KeyAt(platform::kHkeyUsers, name)) return platform::kRegAccessDenied;
  auto found = hiveFiles_.end();
  uint64_t index = 0;
  if (files_) {
    // Opened by path, following links, and held, with its log files.
    if (uint32_t error = files_->OpenHive(file, &index)) return static_cast<long>(error);
    found = std::find_if(hiveFiles_.begin(), hiveFiles_.end(),
                         [&](const auto& f) { return f.second.index == index; });
  }
  if (found == hiveFiles_.end()) found = hiveFiles_.find(Upper(file));
  if (found == hiveFiles_.end() || found->second.loadError || !found->second.loadedAs.empty()) {
    if (files_) files_->CloseHive(index);
    if (found == hiveFiles_.end()) return platform::kRegNotFound;
    return found->second.loadError ? found->second.loadError : kErrorSharingViolation;
  }
  HiveFile& hive = found->second;
  hive.index = index ? index : hive.index;
  const KeyPtr& users = hives_[platform::kHkeyUsers];
  const KeyPtr& root = hives_[hive.root];
  root->name = name;
  root->parent = users.get();
  users->children.push_back(root);
  hive.loadedAs = name;
  return 0;
}

long FakeRegistry::UnloadUserHive(const std::wstring& name) {
  Call();
  if (HoldsNul(name)) return platform::kRegInvalidName;
  hiveLog_.push_back(L"unload " + name);
  if (!privilegesHeld || !privilegesHeld()) return kErrorPrivilegeNotHeld;
  auto file = std::find_if(hiveFiles_.begin(), hiveFiles_.end(),
                           [&](const auto& f) { return Upper(f.second.loadedAs) == Upper(name); });
  if (file == hiveFiles_.end()) return kErrorInvalidParameter;
  const KeyPtr& root = hives_[file->second.root];
  // Windows refuses while a key of the hive is open.
  for (const auto& handle : handles_)
    for (const Key* k = handle.second.key.get(); k; k = k->parent)
      if (k == root.get()) return platform::kRegAccessDenied;
  auto& siblings = hives_[platform::kHkeyUsers]->children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), root));
  root->parent = nullptr;
  file->second.loadedAs.clear();
  if (files_) files_->CloseHive(file->second.index);
  return 0;
}

}  // namespace fake
