// The fake file system: the tree, its set-up and its inspection, the
// folders the program starts from, and the first-match search with the
// Win32 reading of its pattern's folder.
#include "tests/fake/FakeFiles.h"

#include <algorithm>

#include "tests/fake/FakeNames.h"

namespace fake {

using platform::DirEntry;

namespace {

// The directory bit is added from the node's kind, so a folder is listed as one even if its stored
// bits lack it. A result of zero becomes kAttrNormal, as Windows reports for a file with no other
// bits.
uint32_t Reported(bool dir, uint32_t attributes, uint32_t reparseTag) {
  if (dir) attributes |= platform::kAttrDirectory;
  attributes = platform::AttributesAsSeen(attributes, reparseTag);
  return attributes ? attributes : platform::kAttrNormal;
}

}  // namespace

// Links hold their target as a path and AddHardLink refuses folders, so no node owns itself
// through a cycle and emptying the drives releases the whole tree.
FakeFiles::~FakeFiles() {
  std::vector<NodePtr> nodes;
  for (auto& [name, drive] : drives_) nodes.push_back(std::move(drive));
  while (!nodes.empty()) {
    const NodePtr node = std::move(nodes.back());
    nodes.pop_back();
    // The children move to the work list and the map is cleared before node goes out of scope. Its
    // own destructor then finds nothing below it and cannot recurse. A hard-linked file comes up
    // once per name.
    for (auto& [key, entry] : node->children) nodes.push_back(std::move(entry.node));
    node->children.clear();
  }
}

// Both sides are upper-cased first, so case never matters. "READ*.*" fails on "README" for want of
// a dot and is tried again as "READ*".
bool FakeFiles::MatchesPattern(const std::wstring& pattern, const std::wstring& name) {
  const std::wstring p = Upper(pattern);
  const std::wstring n = Upper(name);
  if (Wild(p.c_str(), n.c_str())) return true;
  // "X.*" also matches "X" without any extension, as FindFirstFile does.
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, L".*") == 0 && n.find(L'.') == n.npos)
    return Wild(p.substr(0, p.size() - 2).c_str(), n.c_str());
  return false;
}

// For example "C:\a.\b..\c. ." becomes "C:\a\b.\c": inner parts lose one dot at most, the last
// part loses every trailing dot and blank. The drive at index 0 is kept as it is.
std::wstring FakeFiles::Win32Path(const std::wstring& path) {
  const std::vector<std::wstring> parts = Split(path);
  std::vector<std::wstring> kept;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::wstring part = parts[i];
    if (i > 0) {
      if (part == L".") continue;
      // Tested before any trimming, which would turn an inner ".." into "." or a last one into
      // nothing. The size check keeps the drive, so "C:\..\.." stays at "C:".
      if (part == L"..") {
        if (kept.size() > 1) kept.pop_back();
        continue;
      }
      if (i + 1 < parts.size()) {
        if (part.back() == L'.') part.pop_back();
      } else {
        while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
      }
      // A last part made of dots and blanks alone, such as "...", trims to nothing and drops out,
      // leaving its folder.
      if (part.empty()) continue;
    }
    kept.push_back(part);
  }
  return Join(kept, kept.size());
}

// Walks the tree from the drive, one part at a time, and returns null with *error set, or the node
// with *error 0. depth counts nested link targets, so links that lead to each other end in path
// not found instead of endless recursion.
FakeFiles::NodePtr FakeFiles::Resolve(const std::wstring& path, bool followLast, uint32_t* error,
                                      int depth) const {
  const std::vector<std::wstring> parts = Split(path);
  *error = platform::kErrorPathNotFound;
  if (parts.empty() || depth > kMaxLinkDepth) return nullptr;
  auto drive = drives_.find(Upper(parts[0]));
  if (drive == drives_.end()) return nullptr;
  NodePtr node = drive->second;
  for (size_t i = 1; i < parts.size(); ++i) {
    // node is still the previous part here, so a link in the middle of a path is followed even
    // when followLast is false; that flag governs the final part only.
    if (!node->linkTarget.empty()) {
      node = Resolve(node->linkTarget, true, error, depth + 1);
      if (!node) return nullptr;
    }
    // *error is set again because a nested Resolve that succeeded has cleared it to 0.
    if (!node->dir) {
      *error = platform::kErrorPathNotFound;
      return nullptr;
    }
    auto child = node->children.find(Upper(parts[i]));
    // For "C:\a\b", a missing "a" gives path not found, while a missing "b" gives file not found,
    // the distinction Windows makes.
    if (child == node->children.end()) {
      *error = i + 1 == parts.size() ? platform::kErrorFileNotFound : platform::kErrorPathNotFound;
      return nullptr;
    }
    node = child->second.node;
  }
  if (followLast && !node->linkTarget.empty())
    return Resolve(node->linkTarget, true, error, depth + 1);
  *error = 0;
  return node;
}

// The last name need not exist; it is handed back as written. Each failure becomes path not found:
// for "C:\b\x" without "b", Resolve alone would say file not found, since "b" is the last part it
// was given.
FakeFiles::NodePtr FakeFiles::ResolveParent(const std::wstring& path, std::wstring* name,
                                            uint32_t* error) const {
  const std::vector<std::wstring> parts = Split(path);
  if (parts.size() < 2) {
    *error = platform::kErrorPathNotFound;
    return nullptr;
  }
  NodePtr parent = Resolve(Join(parts, parts.size() - 1), true, error);
  if (!parent || !parent->dir) {
    *error = platform::kErrorPathNotFound;
    return nullptr;
  }
  *name = parts.back();
  return parent;
}

// Returns the node at path, creating each missing part as a plain folder. Parts already there keep
// their node and the spelling they were made with. A link at the very end is returned itself, not
// its target.
FakeFiles::NodePtr FakeFiles::Make(const std::wstring& path) {
  const std::vector<std::wstring> parts = Split(path);
  NodePtr& drive = drives_[Upper(parts.at(0))];
  if (!drive) {
    drive = std::make_shared<Node>();
    drive->dir = true;
    drive->root = true;
    drive->attributes = platform::kAttrDirectory;
  }
  NodePtr node = drive;
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!node->linkTarget.empty()) {
      uint32_t error = 0;
      NodePtr target = Resolve(node->linkTarget, true, &error);
      // A link whose target does not exist yet gets that target created, so set-up calls may add a
      // link before the folder it leads to.
      node = target ? target : Make(node->linkTarget);
    }
    Entry& child = node->children[Upper(parts[i])];
    if (!child.node) {
      child.name = parts[i];
      child.node = std::make_shared<Node>();
      child.node->dir = true;
      child.node->attributes = platform::kAttrDirectory;
    }
    node = child.node;
  }
  return node;
}

// Puts node at path in place of whatever was there.
void FakeFiles::Put(const std::wstring& path, NodePtr node) {
  const std::vector<std::wstring> parts = Split(path);
  NodePtr parent = Make(Join(parts, parts.size() - 1));
  Entry& entry = parent->children[Upper(parts.back())];
  // The displaced node loses this name but lives on while another hard link or an open handle
  // shares it.
  if (entry.node) --entry.node->links;
  entry = Entry{parts.back(), std::move(node)};
}

// Prefix and path go through the same Split, Join and Upper, so they compare part by part without
// case. The following backslash must match too: "C:\DATA" covers "C:\DATA\X" but not
// "C:\DATABASE". In map order a shorter prefix comes before a longer one that extends it, so the
// outer folder's error wins.
uint32_t FakeFiles::FailureFor(const std::wstring& path) const {
  const std::wstring key = Upper(Join(Split(path), SIZE_MAX));
  for (const auto& [prefix, error] : failures_) {
    if (key.compare(0, prefix.size(), prefix) == 0 &&
        (key.size() == prefix.size() || key[prefix.size()] == L'\\'))
      return error;
  }
  return 0;
}

// On a folder already there, the attributes are replaced and the children kept.
void FakeFiles::AddDir(const std::wstring& path, uint32_t attributes) {
  NodePtr node = Make(path);
  node->dir = true;
  node->attributes = attributes | platform::kAttrDirectory;
}

// Make yields a folder when nothing was there, so the node is turned into a file here. An existing
// file keeps its node, and with it its index, owner, other hard links and open handles.
void FakeFiles::AddFile(const std::wstring& path, uint32_t attributes,
                        const std::wstring& content) {
  NodePtr node = Make(path);
  node->dir = false;
  node->children.clear();
  node->attributes = attributes & ~platform::kAttrDirectory;
  node->content = content;
}

void FakeFiles::AddLink(const std::wstring& path, const std::wstring& target, uint32_t tag) {
  auto node = std::make_shared<Node>();
  node->dir = true;
  node->attributes = platform::kAttrDirectory | platform::kAttrReparsePoint;
  node->linkTarget = target;
  node->reparseTag = tag;
  Put(path, node);
}

// dir stays false, so listings show a file even if the target is a folder.
void FakeFiles::AddFileLink(const std::wstring& path, const std::wstring& target, uint32_t tag) {
  auto node = std::make_shared<Node>();
  node->attributes = platform::kAttrReparsePoint;
  node->linkTarget = target;
  node->reparseTag = tag;
  Put(path, node);
}

// linkTarget stays empty, so Resolve stops at this node and never treats it as a link; the tag
// only affects what is reported.
void FakeFiles::AddReparseFile(const std::wstring& path, uint32_t tag,
                               const std::wstring& content) {
  AddFile(path, platform::kAttrReparsePoint, content);
  Make(path)->reparseTag = tag;
}

void FakeFiles::AddReparseDir(const std::wstring& path, uint32_t tag) {
  AddDir(path, platform::kAttrReparsePoint);
  Make(path)->reparseTag = tag;
}

// Does nothing when existing is missing or a folder. The count goes up before Put, which lowers
// that of the node it displaces, so linking a name to its own file leaves the count unchanged.
void FakeFiles::AddHardLink(const std::wstring& path, const std::wstring& existing) {
  uint32_t error = 0;
  NodePtr node = Resolve(existing, false, &error);
  if (!node || node->dir) return;
  ++node->links;
  Put(path, node);
}

// Only a kHeldFolder handle on the node refuses the swap. Other handles share the old node and go
// on acting on it after its name leads elsewhere.
bool FakeFiles::SwapForLink(const std::wstring& path, const std::wstring& target) {
  uint32_t error = 0;
  if (const NodePtr node = Resolve(path, false, &error))
    for (const auto& open : handles_)
      if (open.second.node == node && open.second.as == platform::OpenAs::kHeldFolder) return false;
  AddLink(path, target);
  return true;
}

// A missing path is ignored, and a drive root cannot be removed because it has no parent. An open
// handle keeps the node alive after its name is gone.
void FakeFiles::Remove(const std::wstring& path) {
  std::wstring name;
  uint32_t error = 0;
  NodePtr parent = ResolveParent(path, &name, &error);
  if (!parent) return;
  auto child = parent->children.find(Upper(name));
  if (child == parent->children.end()) return;
  --child->second.node->links;
  parent->children.erase(child);
}

// Changes only the trust flag; a SID set earlier by SetOwner stays.
void FakeFiles::SetOwnerTrusted(const std::wstring& path, bool trusted) {
  uint32_t error = 0;
  if (NodePtr node = Resolve(path, false, &error)) node->ownerTrusted = trusted;
}

void FakeFiles::SetOwner(const std::wstring& path, const std::wstring& sid) {
  uint32_t error = 0;
  if (NodePtr node = Resolve(path, false, &error)) {
    node->owner = sid;
    // Administrators and SYSTEM are compared whole, TrustedInstaller by the start of its SID.
    node->ownerTrusted =
        sid == L"S-1-5-32-544" || sid == L"S-1-5-18" || sid.rfind(L"S-1-5-80-956008885-", 0) == 0;
  }
}

void FakeFiles::SetOthersMayWrite(const std::wstring& path, bool mayWrite) {
  uint32_t error = 0;
  if (NodePtr node = Resolve(path, false, &error)) node->othersMayWrite = mayWrite;
}

// Marks nodes, not names, so a hard-linked file is marked under its other names too. Entries added
// afterwards start unmarked.
void FakeFiles::LetUserOnlyRead(const std::wstring& path) {
  // As an inherited access list: the entry and what lies in it, not what a
  // link inside leads to.
  const std::function<void(Node&)> mark = [&](Node& node) {
    node.userMayOnlyRead = true;
    if (node.linkTarget.empty())
      for (auto& child : node.children) mark(*child.second.node);
  };
  uint32_t error = 0;
  if (NodePtr node = Resolve(path, false, &error)) mark(*node);
}

// A link whose target is missing still exists here, since the last link is not followed.
bool FakeFiles::Exists(const std::wstring& path) const {
  uint32_t error = 0;
  return Resolve(path, false, &error) != nullptr;
}

bool FakeFiles::IsDir(const std::wstring& path) const {
  uint32_t error = 0;
  const NodePtr node = Resolve(path, false, &error);
  return node && node->dir;
}

// Judged by the target, not the reparse bit, so entries from AddReparseFile and AddReparseDir are
// no links.
bool FakeFiles::IsLink(const std::wstring& path) const {
  uint32_t error = 0;
  const NodePtr node = Resolve(path, false, &error);
  return node && !node->linkTarget.empty();
}

// A plain file with no bits also gives 0, so Exists is needed to tell it from a missing one.
uint32_t FakeFiles::Attributes(const std::wstring& path) const {
  uint32_t error = 0;
  const NodePtr node = Resolve(path, false, &error);
  return node ? node->attributes : 0;
}

std::wstring FakeFiles::Content(const std::wstring& path) const {
  uint32_t error = 0;
  const NodePtr node = Resolve(path, true, &error);
  return node ? node->content : std::wstring();
}

bool FakeFiles::ProtectedDir(const std::wstring& path) const {
  uint32_t error = 0;
  const NodePtr node = Resolve(path, false, &error);
  return node && node->protectedDir;
}

std::vector<DirEntry> FakeFiles::Listing(const Node& folder) const {
  std::vector<DirEntry> entries;
  auto add = [&](const Entry& e) {
    entries.push_back({e.name, Reported(e.node->dir, e.node->attributes, e.node->reparseTag)});
  };
  // Names in order that are not in the folder are skipped, so an order may be set before its files
  // are made.
  for (const std::wstring& name : folder.order) {
    auto child = folder.children.find(Upper(name));
    if (child != folder.children.end()) add(child->second);
  }
  // The rest follow in the map's order, by upper-case name: with A, B and C in the folder and
  // order {"c"}, the result is C, A, B.
  for (const auto& [key, child] : folder.children) {
    const bool ordered = std::any_of(folder.order.begin(), folder.order.end(),
                                     [&](const std::wstring& n) { return Upper(n) == key; });
    if (!ordered) add(child);
  }
  return entries;
}

std::vector<std::wstring> FakeFiles::Children(const std::wstring& path) const {
  std::vector<std::wstring> names;
  uint32_t error = 0;
  const NodePtr node = Resolve(path, true, &error);
  if (node)
    for (const DirEntry& entry : Listing(*node)) names.push_back(entry.name);
  return names;
}

// Creates the folder when missing and replaces any earlier order.
void FakeFiles::SetListingOrder(const std::wstring& folder,
                                const std::vector<std::wstring>& names) {
  Make(folder)->order = names;
}

// An error of 0 means not held, which is how Release ends the hold.
void FakeFiles::HoldOpen(const std::wstring& path, uint32_t error) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(path, true, &e)) node->holdError = error;
}

void FakeFiles::Release(const std::wstring& path) { HoldOpen(path, 0); }

// Sets the same flag as OpenHive does, so ReleaseAlone on a loaded hive's file lifts that hold as
// well.
void FakeFiles::HoldAlone(const std::wstring& path) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(path, true, &e)) node->heldAlone = true;
}

void FakeFiles::ReleaseAlone(const std::wstring& path) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(path, true, &e)) node->heldAlone = false;
}

// Indexes are handed out from 0x10001 upwards, so 0 is never a real one.
uint64_t FakeFiles::IndexAt(const std::wstring& path) const {
  uint32_t e = 0;
  const NodePtr node = Resolve(path, true, &e);
  return node ? node->index : 0;
}

// Collects the hive and its logs first, then checks them all, and only then writes and holds, so a
// sharing violation leaves every existing file's content as it was. Logs created on the way stay
// even then.
uint32_t FakeFiles::OpenHive(const std::wstring& file, uint64_t* index) {
  *index = 0;
  std::vector<NodePtr> held;
  uint32_t error = 0;
  const NodePtr hive = Resolve(file, true, &error);
  if (!hive) return error;
  if (hive->dir) return platform::kErrorAccessDenied;
  held.push_back(hive);
  for (const wchar_t* suffix : {L".LOG", L".LOG1", L".LOG2"}) {
    const std::wstring path = file + suffix;
    NodePtr log = Resolve(path, true, &error);
    if (!log && std::wstring(suffix) != L".LOG") {
      std::wstring name;
      if (!ResolveParent(path, &name, &error)) continue;
      AddFile(path);
      log = Resolve(path, true, &error);
      log->owner = L"S-1-5-18";
    }
    // A log name that is a folder is passed over without failing the load.
    if (!log || log->dir) continue;
    held.push_back(log);
  }
  // Opened without sharing: nothing else may be open.
  for (const NodePtr& node : held) {
    if (node->heldAlone) return platform::kErrorSharingViolation;
    for (const auto& open : handles_)
      if (open.second.node == node) return platform::kErrorSharingViolation;
  }
  // Starts at 1 because held[0] is the hive itself, which must keep its content.
  for (size_t i = 1; i < held.size(); ++i) {
    held[i]->content = kHiveLogWritten;
    held[i]->zeros = 0;
  }
  for (const NodePtr& node : held) node->heldAlone = true;
  *index = hive->index;
  // Kept by index rather than path, so CloseHive releases the same nodes even if their names have
  // changed since. A second load of the same hive stops at heldAlone and never replaces this
  // entry.
  loadedHives_[hive->index] = held;
  return 0;
}

// An index with no loaded hive is ignored, such as the 0 a failed OpenHive leaves or one already
// closed.
void FakeFiles::CloseHive(uint64_t index) {
  auto loaded = loadedHives_.find(index);
  if (loaded == loadedHives_.end()) return;
  for (const NodePtr& node : loaded->second) node->heldAlone = false;
  loadedHives_.erase(loaded);
}

void FakeFiles::FailPath(const std::wstring& prefix, uint32_t error) {
  failures_[Upper(Join(Split(prefix), SIZE_MAX))] = error;
}

std::wstring FakeFiles::SystemDirectoryBuffer(uint32_t size) {
  Call();
  // A buffer too small stays untouched, as GetSystemDirectoryA leaves it.
  if (systemDir_.size() + 1 > size) return std::wstring(size, L' ');
  // The default folder has 17 characters and so needs a size of 18. With 20 the buffer holds the
  // path, the terminator and 2 blanks, so a reader must stop at the terminator.
  std::wstring buffer = systemDir_;
  buffer.push_back(L'\0');
  buffer.resize(size, L' ');
  return buffer;
}

uint32_t FakeFiles::FindEntries(const std::wstring& pattern,
                                const std::function<bool(const DirEntry&)>& visit) {
  // Comes first, so a change that beforeCall makes to the tree is already seen by this search.
  Call();
  if (onRead) onRead(pattern);
  if (uint32_t failure = FailureFor(pattern)) return failure;
  const size_t slash = pattern.rfind(L'\\');
  if (slash == std::wstring::npos) return platform::kErrorPathNotFound;
  uint32_t error = 0;
  // Only the folder part is read the Win32 way: "C:\Data.\*" searches "C:\Data", while the name
  // pattern after the last backslash stays as given.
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
  // A visitor that returns false ends the search early, which still counts as success.
  for (const DirEntry& entry : matches)
    if (!visit(entry)) break;
  return 0;
}

}  // namespace fake
