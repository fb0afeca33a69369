// The fake registry's user hives: hive files loaded below HKEY_USERS and
// unloaded again, refused without the backup and restore privileges or
// while a key of the hive is open, each step written to the hive log.
#include <algorithm>

#include "tests/fake/FakeFiles.h"
#include "tests/fake/FakeNames.h"
#include "tests/fake/FakeRegistry.h"

namespace fake {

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
