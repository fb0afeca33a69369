// The fake file system: lookups through folders and folder links, listings
// with FindFirstFile patterns, and the file operations with the refusals of
// Windows.
#include "tests/fake/FakeFiles.h"

#include <algorithm>

#include "tests/fake/FakeNames.h"

namespace fake {

using platform::DirEntry;

bool FakeFiles::MatchesPattern(const std::wstring& pattern, const std::wstring& name) {
  const std::wstring p = Upper(pattern);
  const std::wstring n = Upper(name);
  if (Wild(p.c_str(), n.c_str())) return true;
  // "X.*" also matches "X" without any extension, as FindFirstFile does.
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, L".*") == 0 && n.find(L'.') == n.npos)
    return Wild(p.substr(0, p.size() - 2).c_str(), n.c_str());
  return false;
}

FakeFiles::Node* FakeFiles::Resolve(const std::wstring& path, bool followLast, uint32_t* error,
                                    int depth) const {
  const std::vector<std::wstring> parts = Split(path);
  *error = platform::kErrorPathNotFound;
  if (parts.empty() || depth > kMaxLinkDepth) return nullptr;
  auto drive = drives_.find(Upper(parts[0]));
  if (drive == drives_.end()) return nullptr;
  Node* node = drive->second.get();
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!node->linkTarget.empty()) {
      node = Resolve(node->linkTarget, true, error, depth + 1);
      if (!node) return nullptr;
    }
    if (!node->dir) {
      *error = platform::kErrorPathNotFound;
      return nullptr;
    }
    auto child = node->children.find(Upper(parts[i]));
    if (child == node->children.end()) {
      *error = i + 1 == parts.size() ? platform::kErrorFileNotFound : platform::kErrorPathNotFound;
      return nullptr;
    }
    node = child->second.get();
  }
  if (followLast && !node->linkTarget.empty())
    return Resolve(node->linkTarget, true, error, depth + 1);
  *error = 0;
  return node;
}

FakeFiles::Node* FakeFiles::ResolveParent(const std::wstring& path, std::wstring* name,
                                          uint32_t* error) const {
  const std::vector<std::wstring> parts = Split(path);
  if (parts.size() < 2) {
    *error = platform::kErrorPathNotFound;
    return nullptr;
  }
  Node* parent = Resolve(Join(parts, parts.size() - 1), true, error);
  if (!parent || !parent->dir) {
    *error = platform::kErrorPathNotFound;
    return nullptr;
  }
  *name = parts.back();
  return parent;
}

FakeFiles::Node* FakeFiles::Make(const std::wstring& path) {
  const std::vector<std::wstring> parts = Split(path);
  auto& drive = drives_[Upper(parts.at(0))];
  if (!drive) {
    drive = std::make_unique<Node>();
    drive->name = parts[0];
    drive->dir = true;
    drive->root = true;
    drive->attributes = platform::kAttrDirectory;
  }
  Node* node = drive.get();
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!node->linkTarget.empty()) {
      uint32_t error = 0;
      Node* target = Resolve(node->linkTarget, true, &error);
      if (!target) target = Make(node->linkTarget);
      node = target;
    }
    auto& child = node->children[Upper(parts[i])];
    if (!child) {
      child = std::make_unique<Node>();
      child->name = parts[i];
      child->dir = true;
      child->attributes = platform::kAttrDirectory;
    }
    node = child.get();
  }
  return node;
}

uint32_t FakeFiles::FailureFor(const std::wstring& path) const {
  const std::wstring key = Upper(Join(Split(path), SIZE_MAX));
  for (const auto& [prefix, error] : failures_) {
    if (key.compare(0, prefix.size(), prefix) == 0 &&
        (key.size() == prefix.size() || key[prefix.size()] == L'\\'))
      return error;
  }
  return 0;
}

void FakeFiles::AddDir(const std::wstring& path, uint32_t attributes) {
  Node* node = Make(path);
  node->dir = true;
  node->attributes = attributes | platform::kAttrDirectory;
}

void FakeFiles::AddFile(const std::wstring& path, uint32_t attributes,
                        const std::wstring& content) {
  Node* node = Make(path);
  node->dir = false;
  node->children.clear();
  node->attributes = attributes & ~platform::kAttrDirectory;
  node->content = content;
}

void FakeFiles::AddLink(const std::wstring& path, const std::wstring& target) {
  const std::vector<std::wstring> parts = Split(path);
  Node* parent = Make(Join(parts, parts.size() - 1));
  const std::wstring name = parts.back();
  auto node = std::make_unique<Node>();
  node->name = name;
  node->dir = true;
  node->attributes = platform::kAttrDirectory | platform::kAttrReparsePoint;
  node->linkTarget = target;
  parent->children[Upper(name)] = std::move(node);
}

void FakeFiles::Remove(const std::wstring& path) {
  std::wstring name;
  uint32_t error = 0;
  if (Node* parent = ResolveParent(path, &name, &error)) parent->children.erase(Upper(name));
}

bool FakeFiles::Exists(const std::wstring& path) const {
  uint32_t error = 0;
  return Resolve(path, false, &error) != nullptr;
}

bool FakeFiles::IsDir(const std::wstring& path) const {
  uint32_t error = 0;
  const Node* node = Resolve(path, false, &error);
  return node && node->dir;
}

uint32_t FakeFiles::Attributes(const std::wstring& path) const {
  uint32_t error = 0;
  const Node* node = Resolve(path, false, &error);
  return node ? node->attributes : 0;
}

std::wstring FakeFiles::Content(const std::wstring& path) const {
  uint32_t error = 0;
  const Node* node = Resolve(path, true, &error);
  return node ? node->content : std::wstring();
}

std::vector<std::wstring> FakeFiles::Children(const std::wstring& path) const {
  std::vector<std::wstring> names;
  uint32_t error = 0;
  const Node* node = Resolve(path, true, &error);
  if (!node) return names;
  for (const std::wstring& name : node->order) {
    auto child = node->children.find(Upper(name));
    if (child != node->children.end()) names.push_back(child->second->name);
  }
  for (const auto& [key, child] : node->children) {
    bool ordered = std::any_of(node->order.begin(), node->order.end(),
                               [&](const std::wstring& n) { return Upper(n) == key; });
    if (!ordered) names.push_back(child->name);
  }
  return names;
}

void FakeFiles::SetListingOrder(const std::wstring& folder,
                                const std::vector<std::wstring>& names) {
  Make(folder)->order = names;
}

void FakeFiles::HoldOpen(const std::wstring& path, uint32_t error) {
  uint32_t e = 0;
  if (Node* node = Resolve(path, true, &e)) node->holdError = error;
}

void FakeFiles::Release(const std::wstring& path) { HoldOpen(path, 0); }

void FakeFiles::FailPath(const std::wstring& prefix, uint32_t error) {
  failures_[Upper(Join(Split(prefix), SIZE_MAX))] = error;
}

namespace {

uint32_t Reported(bool dir, uint32_t attributes) {
  if (dir) attributes |= platform::kAttrDirectory;
  return attributes ? attributes : platform::kAttrNormal;
}

}  // namespace

uint32_t FakeFiles::FindEntries(const std::wstring& pattern,
                                const std::function<bool(const DirEntry&)>& visit) {
  if (uint32_t failure = FailureFor(pattern)) return failure;
  const size_t slash = pattern.rfind(L'\\');
  if (slash == std::wstring::npos) return platform::kErrorPathNotFound;
  uint32_t error = 0;
  const Node* folder = Resolve(pattern.substr(0, slash), true, &error);
  if (!folder || !folder->dir) return platform::kErrorPathNotFound;
  const std::wstring name = pattern.substr(slash + 1);
  // Nothing matched reads as a listing that ran, as in the Win32 platform.
  if (name.empty()) return 0;

  // Taken whole before the caller sees any, so the caller may change the tree.
  std::vector<DirEntry> matches;
  if (!folder->root) {
    for (const wchar_t* dot : {L".", L".."})
      if (MatchesPattern(name, dot)) matches.push_back({dot, platform::kAttrDirectory});
  }
  for (const std::wstring& childName : Children(pattern.substr(0, slash))) {
    const Node* child = folder->children.at(Upper(childName)).get();
    if (MatchesPattern(name, child->name))
      matches.push_back({child->name, Reported(child->dir, child->attributes)});
  }
  for (const DirEntry& entry : matches)
    if (!visit(entry)) break;
  return 0;
}

uint32_t FakeFiles::GetAttributes(const std::wstring& path, uint32_t* attributes) {
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  const Node* node = Resolve(path, false, &error);
  if (!node) return error;
  *attributes = Reported(node->dir, node->attributes);
  return 0;
}

uint32_t FakeFiles::SetAttributes(const std::wstring& path, uint32_t attributes) {
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  Node* node = Resolve(path, false, &error);
  if (!node) return error;
  constexpr uint32_t kSettable = platform::kAttrReadOnly | platform::kAttrHidden |
                                 platform::kAttrSystem | platform::kAttrArchive;
  node->attributes = (attributes & kSettable) |
                     (node->attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint));
  Log(L"attrib " + path + L" " + Hex(attributes));
  return 0;
}

uint32_t FakeFiles::CopyFileOver(const std::wstring& from, const std::wstring& to) {
  if (uint32_t failure = FailureFor(from)) return failure;
  if (uint32_t failure = FailureFor(to)) return failure;
  uint32_t error = 0;
  const Node* source = Resolve(from, true, &error);
  if (!source) return error;
  if (source->dir) return platform::kErrorAccessDenied;
  std::wstring name;
  Node* parent = ResolveParent(to, &name, &error);
  if (!parent) return error;
  auto& target = parent->children[Upper(name)];
  if (target) {
    if (target->dir) return platform::kErrorAccessDenied;
    if (target->holdError) return target->holdError;
    if (target->attributes & (platform::kAttrReadOnly | platform::kAttrHidden))
      return platform::kErrorAccessDenied;
  } else {
    target = std::make_unique<Node>();
    target->name = name;
  }
  target->content = source->content;
  target->attributes = source->attributes;
  Log(L"copy " + from + L" > " + to);
  return 0;
}

uint32_t FakeFiles::DeleteFile(const std::wstring& path) {
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  Node* parent = ResolveParent(path, &name, &error);
  if (!parent) return error;
  auto child = parent->children.find(Upper(name));
  if (child == parent->children.end()) return platform::kErrorFileNotFound;
  const Node& node = *child->second;
  if (node.dir) return platform::kErrorAccessDenied;
  if (node.attributes & platform::kAttrReadOnly) return platform::kErrorAccessDenied;
  if (node.holdError) return node.holdError;
  Log(L"delete " + path);
  parent->children.erase(child);
  return 0;
}

uint32_t FakeFiles::CreateDir(const std::wstring& path) {
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  Node* parent = ResolveParent(path, &name, &error);
  if (!parent) return error;
  auto& child = parent->children[Upper(name)];
  if (child) return platform::kErrorAlreadyExists;
  child = std::make_unique<Node>();
  child->name = name;
  child->dir = true;
  child->attributes = platform::kAttrDirectory;
  Log(L"mkdir " + path);
  return 0;
}

uint32_t FakeFiles::RemoveDir(const std::wstring& path) {
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  Node* parent = ResolveParent(path, &name, &error);
  if (!parent) return error;
  auto child = parent->children.find(Upper(name));
  if (child == parent->children.end()) return platform::kErrorFileNotFound;
  const Node& node = *child->second;
  if (!node.dir) return kErrorDirectory;
  if (node.linkTarget.empty()) {
    if (node.attributes & platform::kAttrReadOnly) return platform::kErrorAccessDenied;
    if (node.holdError) return node.holdError;
    if (!node.children.empty()) return platform::kErrorDirNotEmpty;
  }
  Log(L"rmdir " + path);
  parent->children.erase(child);
  return 0;
}

std::wstring FakeFiles::SystemDirectoryBuffer(uint32_t size) {
  // A buffer too small stays untouched, as GetSystemDirectoryA leaves it.
  if (systemDir_.size() + 1 > size) return std::wstring(size, L' ');
  std::wstring buffer = systemDir_;
  buffer.push_back(L'\0');
  buffer.resize(size, L' ');
  return buffer;
}

}  // namespace fake
