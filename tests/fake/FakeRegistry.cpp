// The fake registry's key tree: lookups that follow link keys as Windows
// does, keys made and removed on the way, and the set-up and inspection of
// keys and values for the tests.
#include "tests/fake/FakeRegistry.h"

#include <algorithm>

#include "tests/fake/FakeNames.h"

namespace fake {

// Gives each predefined hive an empty root with no name and no parent. The loop relies on the hive
// constants being consecutive numbers, from HKEY_CLASSES_ROOT up to HKEY_USERS.
FakeRegistry::FakeRegistry() {
  for (uint32_t hive = platform::kHkeyClassesRoot; hive <= platform::kHkeyUsers; ++hive)
    hives_[hive] = std::make_shared<Key>();
}

// Walks parts down from a starting key, ignoring case, and restarts at the target when it meets a
// link. Empty parts give from itself; a null start or a missing part gives null.
FakeRegistry::KeyPtr FakeRegistry::FindKey(const KeyPtr& from,
                                           const std::vector<std::wstring>& parts, bool followLast,
                                           int depth) const {
  // Links that lead back to themselves would recurse forever. Depth starts at 0, so 16 links in a
  // row are followed and the 17th gives null.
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
      // The target replaces everything up to and including the link, and the parts not yet walked
      // are put behind it. With A\L linking to T\U, the path A\L\Sub goes on as T\U\Sub from the
      // root of the link's hive.
      std::vector<std::wstring> rest = Split(key->linkTarget);
      rest.insert(rest.end(), parts.begin() + i + 1, parts.end());
      auto hive = hives_.find(key->linkHive);
      return hive == hives_.end() ? nullptr : FindKey(hive->second, rest, followLast, depth + 1);
    }
  }
  return key;
}

// Only a link in the last place is returned as itself; links earlier in the path are still
// followed. An unknown hive gives null and is not added.
FakeRegistry::KeyPtr FakeRegistry::KeyAt(uint32_t hive, const std::wstring& path) const {
  auto root = hives_.find(hive);
  return root == hives_.end() ? nullptr : FindKey(root->second, Split(path), false);
}

// Returns the key at path, making whatever is missing. Unlike FindKey it never follows links:
// parts behind a link key become children of the link key itself, where KeyAt, going on at the
// target, does not look.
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
      // A plain pointer, because the parent's children list already owns this key; a shared
      // pointer back would form a cycle that is never freed.
      made->parent = key.get();
      key->children.push_back(made);
      key = made;
    } else {
      key = *child;
    }
  }
  return key;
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
    // Setting a name again in other case changes only the type; the first spelling and the place
    // in the order stay.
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
  // A non-zero linkHive is what makes FindKey treat the key as a link.
  key->linkHive = targetHive;
  key->linkTarget = target;
  key->values.emplace_back(L"SymbolicLinkValue", platform::kRegTypeLink);
}

void FakeRegistry::RemoveKey(uint32_t hive, const std::wstring& path) {
  // The local pointer keeps the key alive while Erase takes it out of its parent's list. A missing
  // key is ignored.
  if (const KeyPtr key = KeyAt(hive, path)) Erase(*key);
}

void FakeRegistry::SwapForRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                                  const std::wstring& target) {
  // The old key has to go first: MakeKey would otherwise find it again, and the link would share
  // one object with its values and open handles.
  if (const KeyPtr old = KeyAt(hive, path)) Erase(*old);
  AddRegLink(hive, path, targetHive, target);
}

void FakeRegistry::FailEnumeration(uint32_t hive, const std::wstring& path, uint32_t index,
                                   long error) {
  const KeyPtr key = MakeKey(hive, path);
  // One failure is kept per key, so a second call replaces the first.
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
  // On a link key this looks at the link's own values, such as "SymbolicLinkValue".
  return std::any_of(key->values.begin(), key->values.end(),
                     [&](const auto& v) { return Upper(v.first) == Upper(name); });
}

std::vector<std::wstring> FakeRegistry::SubKeys(uint32_t hive, const std::wstring& path) const {
  std::vector<std::wstring> names;
  // A missing key and one without subkeys both give an empty list; KeyExists tells them apart.
  if (const KeyPtr key = KeyAt(hive, path))
    for (const KeyPtr& child : key->children) names.push_back(child->name);
  return names;
}

void FakeRegistry::SetKeyAdminOnly(uint32_t hive, const std::wstring& path, bool adminOnly) {
  MakeKey(hive, path)->adminOnly = adminOnly;
}

void FakeRegistry::SetBinary(uint32_t hive, const std::wstring& path, const std::wstring& name,
                             const std::string& data) {
  SetValue(hive, path, name, platform::kRegTypeBinary);
  // SetValue has already made the key, so MakeKey only finds it here. The upper-case name lets
  // BinaryData find the data in whatever case it asks.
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

void FakeRegistry::SetText(uint32_t hive, const std::wstring& path, const std::wstring& name,
                           const std::wstring& text, bool expand) {
  // 2 is REG_EXPAND_SZ and 1 is REG_SZ. The text is stored as given, unexpanded, and apart from
  // binary data, so BinaryData does not return it.
  SetValue(hive, path, name, expand ? 2 : 1);
  MakeKey(hive, path)->texts[Upper(name)] = text;
}

}  // namespace fake
