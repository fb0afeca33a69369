// The fake file system's path calls: each path is read the way Win32 reads
// it (trimmed, "." and ".." resolved) before it is looked up, and a path
// through a link leads where the link does.
#include "tests/fake/FakeFiles.h"
#include "tests/fake/FakeNames.h"

namespace fake {

using platform::DirEntry;

// Gives back exactly size characters in each case. The default system folder has 17, so size 17
// yields 17 blanks, while size 20 yields the path, its terminator and two blanks.
std::wstring FakeFiles::SystemDirectoryBuffer(uint32_t size) {
  Call();
  // A buffer too small stays untouched, as GetSystemDirectoryA leaves it.
  if (systemDir_.size() + 1 > size) return std::wstring(size, L' ');
  std::wstring buffer = systemDir_;
  buffer.push_back(L'\0');
  buffer.resize(size, L' ');
  return buffer;
}

uint32_t FakeFiles::FindEntries(const std::wstring& pattern,
                                const std::function<bool(const DirEntry&)>& visit) {
  // The hook behind Call() may change the tree, so it has to run before the failure check and the
  // lookup, which then see the new layout.
  Call();
  if (uint32_t failure = FailureFor(pattern)) return failure;
  const size_t slash = pattern.rfind(L'\\');
  if (slash == std::wstring::npos) return platform::kErrorPathNotFound;
  uint32_t error = 0;
  // Only the folder part is trimmed and resolved: C:\a\..\b\*.txt searches C:\b, and a link at its
  // end is followed. The name part is matched as written.
  const NodePtr folder = Resolve(Win32Path(pattern.substr(0, slash)), true, &error);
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
  for (const DirEntry& entry : Listing(*folder))
    if (MatchesPattern(name, entry.name)) matches.push_back(entry);
  for (const DirEntry& entry : matches)
    if (!visit(entry)) break;
  return 0;
}

uint32_t FakeFiles::GetAttributes(const std::wstring& path, uint32_t* attributes) {
  Call();
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  // The last link is not followed, so a link reports its own attributes and one whose target is
  // gone still answers.
  const NodePtr node = Resolve(Win32Path(path), false, &error);
  if (!node) return error;
  const uint32_t seen = platform::AttributesAsSeen(node->attributes, node->reparseTag);
  *attributes = node->dir ? seen | platform::kAttrDirectory : (seen ? seen : platform::kAttrNormal);
  return 0;
}

uint32_t FakeFiles::SetAttributes(const std::wstring& path, uint32_t attributes) {
  Call();
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  const NodePtr node = Resolve(Win32Path(path), false, &error);
  if (!node) return error;
  Log(L"attrib " + path + L" " + Hex(attributes));
  // SetBits keeps the directory and reparse bits the node has, so this call cannot turn a folder
  // into a file or a link into a plain entry.
  return SetBits(*node, attributes);
}

uint32_t FakeFiles::CopyFileOver(const std::wstring& from, const std::wstring& to) {
  Call();
  if (uint32_t failure = FailureFor(from)) return failure;
  if (uint32_t failure = FailureFor(to)) return failure;
  uint32_t error = 0;
  const NodePtr source = Resolve(Win32Path(from), true, &error);
  if (!source) return error;
  if (source->dir) return platform::kErrorAccessDenied;
  std::wstring name;
  const NodePtr parent = ResolveParent(Win32Path(to), &name, &error);
  if (!parent) return error;
  // operator[] adds an empty entry for a new name, and its null node tells that case apart. The
  // error returns below need an existing node, so none of them leaves an entry without one.
  Entry& target = parent->children[Upper(name)];
  if (target.node) {
    // CopyFile writes through a file link into its target.
    uint32_t e = 0;
    // A link whose target is missing or is a folder fails with access denied, and nothing is
    // created at the target.
    NodePtr written =
        target.node->linkTarget.empty() ? target.node : Resolve(target.node->linkTarget, true, &e);
    if (!written || written->dir) return platform::kErrorAccessDenied;
    if (written->holdError) return written->holdError;
    if (written->attributes & (platform::kAttrReadOnly | platform::kAttrHidden))
      return platform::kErrorAccessDenied;
    // Assigned into the existing node instead of replacing it, so other hard links and open
    // handles see the new content.
    written->content = source->content;
    written->attributes = source->attributes;
  } else {
    target = Entry{name, std::make_shared<Node>()};
    target.node->content = source->content;
    target.node->attributes = source->attributes;
  }
  Log(L"copy " + from + L" > " + to);
  return 0;
}

uint32_t FakeFiles::DeleteFile(const std::wstring& path) {
  Call();
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  const NodePtr parent = ResolveParent(Win32Path(path), &name, &error);
  if (!parent) return error;
  auto child = parent->children.find(Upper(name));
  if (child == parent->children.end()) return platform::kErrorFileNotFound;
  // The entry comes straight from the parent's map, so a file link is judged and deleted itself
  // and its target stays.
  const Node& node = *child->second.node;
  if (node.dir) return platform::kErrorAccessDenied;
  if (node.attributes & platform::kAttrReadOnly) return platform::kErrorAccessDenied;
  if (node.holdError) return node.holdError;
  Log(L"delete " + path);
  // Counted down before the erase, which invalidates child and may free the node. Other names or
  // handles that share the node then see one link less.
  --child->second.node->links;
  parent->children.erase(child);
  return 0;
}

uint32_t FakeFiles::CreateDir(const std::wstring& path) {
  Call();
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  const NodePtr parent = ResolveParent(Win32Path(path), &name, &error);
  if (!parent) return error;
  // A file, folder or link already under that name blocks the call. The name was trimmed, so
  // C:\a\b. makes b, while the log keeps the path as given.
  Entry& child = parent->children[Upper(name)];
  if (child.node) return platform::kErrorAlreadyExists;
  child = Entry{name, std::make_shared<Node>()};
  child.node->dir = true;
  child.node->attributes = platform::kAttrDirectory;
  Log(L"mkdir " + path);
  return 0;
}

uint32_t FakeFiles::CreateProtectedDir(const std::wstring& path) {
  const uint32_t error = CreateDir(path);
  uint32_t e = 0;
  if (error == 0) Resolve(Win32Path(path), false, &e)->protectedDir = true;
  return error;
}

uint32_t FakeFiles::RemoveDir(const std::wstring& path) {
  Call();
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  const NodePtr parent = ResolveParent(Win32Path(path), &name, &error);
  if (!parent) return error;
  auto child = parent->children.find(Upper(name));
  if (child == parent->children.end()) return platform::kErrorFileNotFound;
  const Node& node = *child->second.node;
  if (!node.dir) return platform::kErrorDirectory;
  // A folder link skips these checks: neither its read-only bit, a hold nor the content of its
  // target keeps the link from being removed.
  if (node.linkTarget.empty()) {
    if (node.attributes & platform::kAttrReadOnly) return platform::kErrorAccessDenied;
    if (node.holdError) return node.holdError;
    if (!node.children.empty()) return platform::kErrorDirNotEmpty;
  }
  Log(L"rmdir " + path);
  parent->children.erase(child);
  return 0;
}

}  // namespace fake
