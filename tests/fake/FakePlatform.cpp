// In-memory fake of the platform seam. Behaves like Windows where the
// program's logic depends on it: case-insensitive names, FindFirstFile
// patterns, "." and "..", read-only and held-open files, folder links,
// registry links and the NT refusal to delete a key with subkeys.
#include "tests/fake/FakePlatform.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace fake {

using platform::DirEntry;
using platform::RegKey;

namespace {

// Names are folded here before they are used as lookup keys or compared, while the nodes and keys
// keep the spelling they were created with. Letters outside ASCII follow the C locale, as towupper
// does.
std::wstring Upper(const std::wstring& text) {
  std::wstring result = text;
  for (wchar_t& c : result) c = static_cast<wchar_t>(std::towupper(c));
  return result;
}

std::vector<std::wstring> Split(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (wchar_t c : path) {
    if (c == L'\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Joins the first count parts. A count beyond the end is harmless, so SIZE_MAX means the whole
// path, and parts.size() - 1 gives the parent: C:, A, B with 2 becomes C:\A.
std::wstring Join(const std::vector<std::wstring>& parts, size_t count) {
  std::wstring result;
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) result += L'\\';
    result += parts[i];
  }
  return result;
}

std::wstring Hex(uint32_t value) {
  // The longest result is 0x and eight digits plus the terminator, 11 characters.
  wchar_t buffer[16];
  std::swprintf(buffer, 16, L"0x%X", value);
  return buffer;
}

// Matches with one point of return instead of recursion: on a mismatch the last star takes one
// more character and the rest is tried again. *AB against AAB first pairs A with A, fails on B
// against A, goes back with the star holding the first A, and then matches AB. Case counts here,
// so callers fold both sides first.
bool Wild(const wchar_t* p, const wchar_t* n) {
  const wchar_t* starP = nullptr;
  const wchar_t* starN = nullptr;
  while (*n) {
    // A star in the pattern is kept out of the literal comparison, so it acts as a wildcard even
    // where the name holds the same character.
    if (*p == L'?' || (*p && *p != L'*' && *p == *n)) {
      ++p;
      ++n;
    } else if (*p == L'*') {
      // The star starts out matching nothing; starN remembers where its text begins so that it can
      // grow later.
      starP = p++;
      starN = n;
    } else if (starP) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (*p == L'*') ++p;
  // The name is used up at this point, so the pattern fits only if nothing but stars was left of
  // it.
  return *p == 0;
}

// The bits add up to 0x20019. RegOpen takes any requested right outside this set as a wish to
// write.
constexpr uint32_t kKeyReadRights = 0x0001 | 0x0008 | 0x0010 | 0x20000;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kKeySetValue = 0x0002;
// Shared by the file tree and the registry. Links that lead to each other end in a failed lookup
// once the depth passes 16 instead of recursing without end.
constexpr int kMaxLinkDepth = 16;

// The fake's waiting window: logs what the program does with it.
class FakeProgressWindow : public platform::ProgressWindow {
 public:
  // The log is addressed by index because opening another window can grow the vector and move its
  // elements. onPump is a pointer to the platform's own hook, so a hook set after the window was
  // opened still runs; the window must therefore not outlive the platform.
  FakeProgressWindow(std::shared_ptr<std::vector<ProgressLog>> logs, size_t index,
                     std::function<void()>* onPump)
      : logs_(std::move(logs)), index_(index), onPump_(onPump) {}
  // Destruction is what counts as closing; OpenProgressWindowCount looks at this flag.
  ~FakeProgressWindow() override { (*logs_)[index_].closed = true; }
  void SetValue(int percent) override {
    (*logs_)[index_].events.push_back({ProgressEvent::kValue, percent});
  }
  void Wait(int ms) override {
    (*logs_)[index_].events.push_back({ProgressEvent::kWait, ms});
    // Runs after the event is logged, so the hook already finds this wait in the log. Nothing
    // really sleeps.
    if (onPump_ && *onPump_) (*onPump_)();
  }

 private:
  std::shared_ptr<std::vector<ProgressLog>> logs_;
  size_t index_;
  std::function<void()>* onPump_;
};

}  // namespace

FakePlatform::FakePlatform() : progress_(std::make_shared<std::vector<ProgressLog>>()) {
  // Relies on the predefined hive handles being consecutive numbers from classes root to users.
  for (uint32_t hive = platform::kHkeyClassesRoot; hive <= platform::kHkeyUsers; ++hive)
    hives_[hive] = std::make_unique<Key>();
  AddDir(L"C:\\");
  // Comes last, so the program gets a platform that already has its hives and drive C:.
  platform::SetSys(this);
}

// Clears the seam without checking which fake is registered, so two fakes should not overlap in
// lifetime.
FakePlatform::~FakePlatform() { platform::SetSys(nullptr); }

// ---------------------------------------------------------------- file tree

bool FakePlatform::MatchesPattern(const std::wstring& pattern, const std::wstring& name) {
  // Both sides are folded because Wild compares exactly.
  const std::wstring p = Upper(pattern);
  const std::wstring n = Upper(name);
  if (Wild(p.c_str(), n.c_str())) return true;
  // "X.*" also matches "X" without any extension, as FindFirstFile does.
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, L".*") == 0 && n.find(L'.') == n.npos)
    return Wild(p.substr(0, p.size() - 2).c_str(), n.c_str());
  return false;
}

// Walks the tree from the drive, following links met on the way. With followLast false a link in
// last place is returned itself, which lets callers inspect or remove the link instead of its
// target. On success *error is 0; on failure the result is null and *error holds the Windows code.
FakePlatform::Node* FakePlatform::Resolve(const std::wstring& path, bool followLast,
                                          uint32_t* error, int depth) const {
  const std::vector<std::wstring> parts = Split(path);
  *error = platform::kErrorPathNotFound;
  if (parts.empty() || depth > kMaxLinkDepth) return nullptr;
  auto drive = drives_.find(Upper(parts[0]));
  if (drive == drives_.end()) return nullptr;
  Node* node = drive->second.get();
  for (size_t i = 1; i < parts.size(); ++i) {
    // Checked before descending, so a link in the middle of a path is followed whatever followLast
    // says.
    if (!node->linkTarget.empty()) {
      node = Resolve(node->linkTarget, true, error, depth + 1);
      if (!node) return nullptr;
    }
    // The error is set again here because a followed link has reset it to 0.
    if (!node->dir) {
      *error = platform::kErrorPathNotFound;
      return nullptr;
    }
    auto child = node->children.find(Upper(parts[i]));
    // Only a missing last part counts as a missing file. For C:\A\B, no A gives path not found (i
    // is 1, and 2 is not 3), while no B gives file not found (i is 2, and 3 equals the number of
    // parts).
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

// Finds the folder that holds the last part, which itself need not exist. *name keeps the caller's
// spelling and has to go through Upper before it is used as a key in children. Every failure is
// reported as path not found, also where Resolve said file not found.
FakePlatform::Node* FakePlatform::ResolveParent(const std::wstring& path, std::wstring* name,
                                                uint32_t* error) const {
  const std::vector<std::wstring> parts = Split(path);
  // A bare drive has no parent, so it can't be created, deleted or replaced through this route.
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

// Creates whatever is missing along the path, the last part included, and always as folders;
// AddFile turns the last one into a file afterwards. Existing nodes are left as they are. The path
// needs at least one part, since at(0) throws otherwise.
FakePlatform::Node* FakePlatform::Make(const std::wstring& path) {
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
    // Building below a link goes on in its target, which is created first if it does not exist
    // yet.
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

// Compares text only and does not follow links. Both sides are normalised by Split, Join and
// Upper, so case and extra backslashes don't matter.
uint32_t FakePlatform::FailureFor(const std::wstring& path) const {
  const std::wstring key = Upper(Join(Split(path), SIZE_MAX));
  for (const auto& [prefix, error] : failures_) {
    // The prefix must end at a part boundary: C:\APP covers C:\APP and C:\APP\X, but not C:\APPS,
    // where the next character is S.
    if (key.compare(0, prefix.size(), prefix) == 0 &&
        (key.size() == prefix.size() || key[prefix.size()] == L'\\'))
      return error;
  }
  return 0;
}

void FakePlatform::AddDir(const std::wstring& path, uint32_t attributes) {
  Node* node = Make(path);
  node->dir = true;
  node->attributes = attributes | platform::kAttrDirectory;
}

void FakePlatform::AddFile(const std::wstring& path, uint32_t attributes,
                           const std::wstring& content) {
  Node* node = Make(path);
  node->dir = false;
  // Make delivers a folder, and an existing one may have contents; a file must not keep them.
  node->children.clear();
  node->attributes = attributes & ~platform::kAttrDirectory;
  node->content = content;
}

// The target is stored as text and looked up on use, so it may be missing or be added later. An
// existing node at the path is replaced along with its contents. The path needs a part besides the
// drive.
void FakePlatform::AddLink(const std::wstring& path, const std::wstring& target) {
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

// Test-side removal: read-only, held and failing paths don't stop it, and nothing is logged. A
// link goes without its target.
void FakePlatform::Remove(const std::wstring& path) {
  std::wstring name;
  uint32_t error = 0;
  if (Node* parent = ResolveParent(path, &name, &error)) parent->children.erase(Upper(name));
}

// Does not follow a link in last place, so a link whose target is missing still exists.
bool FakePlatform::Exists(const std::wstring& path) const {
  uint32_t error = 0;
  return Resolve(path, false, &error) != nullptr;
}

bool FakePlatform::IsDir(const std::wstring& path) const {
  uint32_t error = 0;
  const Node* node = Resolve(path, false, &error);
  return node && node->dir;
}

// Returns the stored bits, or 0 for a missing path. A file without attributes also gives 0 here,
// whereas GetAttributes reports it as normal.
uint32_t FakePlatform::Attributes(const std::wstring& path) const {
  uint32_t error = 0;
  const Node* node = Resolve(path, false, &error);
  return node ? node->attributes : 0;
}

std::wstring FakePlatform::Content(const std::wstring& path) const {
  uint32_t error = 0;
  const Node* node = Resolve(path, true, &error);
  return node ? node->content : std::wstring();
}

// Names from the set order come first, then the remaining children in the order of the map.
// FindEntries lists through here, so SetListingOrder decides what the program sees first.
std::vector<std::wstring> FakePlatform::Children(const std::wstring& path) const {
  std::vector<std::wstring> names;
  uint32_t error = 0;
  const Node* node = Resolve(path, true, &error);
  if (!node) return names;
  for (const std::wstring& name : node->order) {
    // An ordered name without a node is skipped, so the order may be set before the files are
    // added and may survive their deletion.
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

void FakePlatform::SetListingOrder(const std::wstring& folder,
                                   const std::vector<std::wstring>& names) {
  Make(folder)->order = names;
}

// The error is what a later delete, folder removal or copy onto the node returns; 0 means not
// held. A path that does not resolve is ignored, so the node has to be added first.
void FakePlatform::HoldOpen(const std::wstring& path, uint32_t error) {
  uint32_t e = 0;
  if (Node* node = Resolve(path, true, &e)) node->holdError = error;
}

void FakePlatform::Release(const std::wstring& path) { HoldOpen(path, 0); }

// Stored in the same folded form that FailureFor builds, otherwise the prefix would not match.
void FakePlatform::FailPath(const std::wstring& prefix, uint32_t error) {
  failures_[Upper(Join(Split(prefix), SIZE_MAX))] = error;
}

namespace {

// Windows reports the normal attribute only when no other is set, so an empty set turns into it.
uint32_t Reported(bool dir, uint32_t attributes) {
  if (dir) attributes |= platform::kAttrDirectory;
  return attributes ? attributes : platform::kAttrNormal;
}

}  // namespace

uint32_t FakePlatform::FindEntries(const std::wstring& pattern,
                                   const std::function<bool(const DirEntry&)>& visit) {
  // The pattern is checked as a path, so a failure set on C:\A also stops a listing of C:\A\*.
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
  // A drive root has no dot entries in Windows. Elsewhere they pass the same pattern test as real
  // names and come first.
  if (!folder->root) {
    for (const wchar_t* dot : {L".", L".."})
      if (MatchesPattern(name, dot)) matches.push_back({dot, platform::kAttrDirectory});
  }
  for (const std::wstring& childName : Children(pattern.substr(0, slash))) {
    // Children has just listed this same folder, so at() finds the entry.
    const Node* child = folder->children.at(Upper(childName)).get();
    if (MatchesPattern(name, child->name))
      matches.push_back({child->name, Reported(child->dir, child->attributes)});
  }
  for (const DirEntry& entry : matches)
    if (!visit(entry)) break;
  return 0;
}

// Reports on a link itself and not on its target. *attributes is written only on success.
uint32_t FakePlatform::GetAttributes(const std::wstring& path, uint32_t* attributes) {
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  const Node* node = Resolve(path, false, &error);
  if (!node) return error;
  *attributes = Reported(node->dir, node->attributes);
  return 0;
}

uint32_t FakePlatform::SetAttributes(const std::wstring& path, uint32_t attributes) {
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  Node* node = Resolve(path, false, &error);
  if (!node) return error;
  constexpr uint32_t kSettable = platform::kAttrReadOnly | platform::kAttrHidden |
                                 platform::kAttrSystem | platform::kAttrArchive;
  // The four settable bits are replaced as a whole, so passing the normal attribute clears them.
  // The folder and link bits come from the node and can't be changed by the caller. The log line
  // below shows the requested value, not the stored one.
  node->attributes = (attributes & kSettable) |
                     (node->attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint));
  Log(L"attrib " + path + L" " + Hex(attributes));
  return 0;
}

// A link as source is followed, while the target name is taken as it stands in its folder. Each
// check comes before the first change, so a refused copy leaves an existing target untouched.
uint32_t FakePlatform::CopyFileOver(const std::wstring& from, const std::wstring& to) {
  if (uint32_t failure = FailureFor(from)) return failure;
  if (uint32_t failure = FailureFor(to)) return failure;
  uint32_t error = 0;
  const Node* source = Resolve(from, true, &error);
  if (!source) return error;
  if (source->dir) return platform::kErrorAccessDenied;
  std::wstring name;
  Node* parent = ResolveParent(to, &name, &error);
  if (!parent) return error;
  // Indexing adds an empty slot for a new name. It is filled below without a return in between, so
  // no null node stays in the tree.
  auto& target = parent->children[Upper(name)];
  if (target) {
    if (target->dir) return platform::kErrorAccessDenied;
    if (target->holdError) return target->holdError;
    // Windows refuses to overwrite hidden files as well as read-only ones, so the program has to
    // clear both attributes first.
    if (target->attributes & (platform::kAttrReadOnly | platform::kAttrHidden))
      return platform::kErrorAccessDenied;
  } else {
    target = std::make_unique<Node>();
    target->name = name;
  }
  target->content = source->content;
  // Attributes travel with the content: a read-only source leaves a read-only copy, which a second
  // copy over it would then be refused.
  target->attributes = source->attributes;
  Log(L"copy " + from + L" > " + to);
  return 0;
}

uint32_t FakePlatform::DeleteFile(const std::wstring& path) {
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  Node* parent = ResolveParent(path, &name, &error);
  if (!parent) return error;
  auto child = parent->children.find(Upper(name));
  if (child == parent->children.end()) return platform::kErrorFileNotFound;
  const Node& node = *child->second;
  // Links to folders are stored with dir set, so they are refused here too and have to go through
  // RemoveDir. Read-only is tested before held, so a file that is both gives access denied.
  if (node.dir) return platform::kErrorAccessDenied;
  if (node.attributes & platform::kAttrReadOnly) return platform::kErrorAccessDenied;
  if (node.holdError) return node.holdError;
  Log(L"delete " + path);
  parent->children.erase(child);
  return 0;
}

uint32_t FakePlatform::CreateDir(const std::wstring& path) {
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  Node* parent = ResolveParent(path, &name, &error);
  if (!parent) return error;
  // Inserts an empty slot if the name is new; a file, folder or link already there is reported
  // before anything changes.
  auto& child = parent->children[Upper(name)];
  if (child) return platform::kErrorAlreadyExists;
  child = std::make_unique<Node>();
  child->name = name;
  child->dir = true;
  child->attributes = platform::kAttrDirectory;
  Log(L"mkdir " + path);
  return 0;
}

uint32_t FakePlatform::RemoveDir(const std::wstring& path) {
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  Node* parent = ResolveParent(path, &name, &error);
  if (!parent) return error;
  auto child = parent->children.find(Upper(name));
  if (child == parent->children.end()) return platform::kErrorFileNotFound;
  const Node& node = *child->second;
  if (!node.dir) return kErrorDirectory;
  // A link is removed by itself, whatever its target contains. The read-only, held and not-empty
  // checks apply to real folders only.
  if (node.linkTarget.empty()) {
    if (node.attributes & platform::kAttrReadOnly) return platform::kErrorAccessDenied;
    if (node.holdError) return node.holdError;
    if (!node.children.empty()) return platform::kErrorDirNotEmpty;
  }
  Log(L"rmdir " + path);
  parent->children.erase(child);
  return 0;
}

// Fixed texts, so expected messages don't depend on the language of the machine running the tests.
// Other codes show their number, as in Fehler 1234.
std::wstring FakePlatform::ErrorText(uint32_t code) {
  switch (code) {
    case platform::kErrorFileNotFound:
      return L"Das System kann die angegebene Datei nicht finden.";
    case platform::kErrorAccessDenied:
      return L"Zugriff verweigert";
    case platform::kErrorSharingViolation:
      return L"Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess "
             L"verwendet wird.";
    default:
      return L"Fehler " + std::to_wstring(code);
  }
}

// Returns exactly size characters, the way a caller's raw buffer would look. A 19-character path
// needs a size of 20: with 20 it fits with its terminator, with 19 only blanks come back.
std::wstring FakePlatform::SystemDirectoryBuffer(uint32_t size) {
  // A buffer too small stays untouched, as GetSystemDirectoryA leaves it.
  if (systemDir_.size() + 1 > size) return std::wstring(size, L' ');
  std::wstring buffer = systemDir_;
  buffer.push_back(L'\0');
  // Blanks follow the terminator, so the caller has to cut the text at the null character.
  buffer.resize(size, L' ');
  return buffer;
}

// ----------------------------------------------------------------- registry

FakePlatform::Key* FakePlatform::FindKey(uint32_t hive, const std::vector<std::wstring>& parts,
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
      // The parts still to come are appended to the link's target and the search restarts in the
      // target's hive. With L linking to T, the path L\X continues as T\X.
      rest.insert(rest.end(), parts.begin() + i + 1, parts.end());
      return FindKey(key->linkHive, rest, followLast, resolved, resolvedHive, depth + 1);
    }
  }
  if (resolved) *resolved = path;
  if (resolvedHive) *resolvedHive = hive;
  return key;
}

// Used by the test-side queries. A link key in last place is returned itself, so a test can check
// that it is still there.
FakePlatform::Key* FakePlatform::KeyAt(uint32_t hive, const std::wstring& path) const {
  return FindKey(hive, Split(path), false, nullptr, nullptr);
}

// Creates missing keys and does not follow links: parts below a link key are added under the link
// key itself. New keys go to the end, and RegEnumKey counts in that order.
FakePlatform::Key* FakePlatform::MakeKey(uint32_t hive, const std::wstring& path) {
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

// A handle holds a path, not a pointer, and the key is searched for on each call. That is how a
// key deleted while open is noticed and reported as such, without a dangling pointer.
FakePlatform::Key* FakePlatform::HandleKey(RegKey key, uint32_t* access, long* error) const {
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

void FakePlatform::AddKey(uint32_t hive, const std::wstring& path) { MakeKey(hive, path); }

void FakePlatform::SetValue(uint32_t hive, const std::wstring& path, const std::wstring& name,
                            uint32_t type) {
  Key* key = MakeKey(hive, path);
  // Setting a name again changes only its type; the first spelling stays. Values hold no data,
  // just name and type.
  for (auto& value : key->values) {
    if (Upper(value.first) == Upper(name)) {
      value.second = type;
      return;
    }
  }
  key->values.emplace_back(name, type);
}

void FakePlatform::AddRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                              const std::wstring& target) {
  Key* key = MakeKey(hive, path);
  // linkHive is what makes FindKey treat the key as a link. The target is looked up on use and
  // need not exist yet.
  key->linkHive = targetHive;
  key->linkTarget = target;
  key->values.emplace_back(L"SymbolicLinkValue", platform::kRegTypeLink);
}

// RegOpen and RegDeleteKey then deny access. Handles opened earlier keep working.
void FakePlatform::MakeKeyUnreadable(uint32_t hive, const std::wstring& path) {
  MakeKey(hive, path)->unreadable = true;
}

// Opening for reading still works; RegOpen refuses only requests that go beyond the read rights,
// and RegDeleteKey refuses the key.
void FakePlatform::MakeKeyUnwritable(uint32_t hive, const std::wstring& path) {
  MakeKey(hive, path)->unwritable = true;
}

bool FakePlatform::KeyExists(uint32_t hive, const std::wstring& path) const {
  return KeyAt(hive, path) != nullptr;
}

bool FakePlatform::ValueExists(uint32_t hive, const std::wstring& path,
                               const std::wstring& name) const {
  const Key* key = KeyAt(hive, path);
  if (!key) return false;
  return std::any_of(key->values.begin(), key->values.end(),
                     [&](const auto& v) { return Upper(v.first) == Upper(name); });
}

std::vector<std::wstring> FakePlatform::SubKeys(uint32_t hive, const std::wstring& path) const {
  std::vector<std::wstring> names;
  if (const Key* key = KeyAt(hive, path))
    for (const auto& child : key->children) names.push_back(child->name);
  return names;
}

long FakePlatform::RegOpen(uint32_t hive, const std::wstring& path, uint32_t options,
                           uint32_t access, RegKey* key) {
  if (!hives_.count(hive)) return kErrorInvalidHandle;
  std::vector<std::wstring> resolved;
  uint32_t resolvedHive = 0;
  const bool followLast = (options & platform::kRegOptionOpenLink) == 0;
  const Key* found = FindKey(hive, Split(path), followLast, &resolved, &resolvedHive);
  if (!found) return platform::kErrorFileNotFound;
  if (found->unreadable) return platform::kErrorAccessDenied;
  // Asking for kKeySetValue leaves 0x2 after the mask and is denied; a pure read request leaves 0
  // and passes.
  if (found->unwritable && (access & ~kKeyReadRights)) return platform::kErrorAccessDenied;
  const RegKey handle = nextHandle_++;
  // The resolved place is stored, so later calls on the handle don't go through the links again.
  handles_[handle] = Handle{resolvedHive, resolved, access};
  *key = handle;
  return 0;
}

long FakePlatform::RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type) {
  uint32_t access = 0;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  // The rights asked for at opening decide, not the state of the key now.
  if (!(access & platform::kKeyQueryValue)) return platform::kErrorAccessDenied;
  for (const auto& value : found->values) {
    if (Upper(value.first) == Upper(name)) {
      *type = value.second;
      return 0;
    }
  }
  return platform::kErrorFileNotFound;
}

long FakePlatform::RegQueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) {
  uint32_t access = 0;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (!(access & platform::kKeyQueryValue)) return platform::kErrorAccessDenied;
  *subKeys = static_cast<uint32_t>(found->children.size());
  *maxSubKeyLen = 0;
  // The length leaves out the terminator. With subkeys AB and ABCDE it is 5, and RegEnumKey needs
  // a buffer of 6.
  for (const auto& child : found->children)
    *maxSubKeyLen = std::max(*maxSubKeyLen, static_cast<uint32_t>(child->name.size()));
  return 0;
}

long FakePlatform::RegEnumKey(RegKey key, uint32_t index, uint32_t bufferChars,
                              std::wstring* name) {
  uint32_t access = 0;
  long error = 0;
  const Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (!(access & kKeyEnumerateSubKeys)) return platform::kErrorAccessDenied;
  // The index is a position in the list of children. Deleting a key moves the later ones down by
  // one, which matters to a caller that deletes while it enumerates.
  if (index >= found->children.size()) return kErrorNoMoreItems;
  const std::wstring& child = found->children[index]->name;
  if (child.size() + 1 > bufferChars) return kErrorMoreData;
  *name = child;
  return 0;
}

long FakePlatform::RegDeleteKey(RegKey key, const std::wstring& subKey) {
  // Goes to the handle directly and not through HandleKey, because the rights the key was opened
  // with play no part in deleting a subkey.
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kErrorInvalidHandle;
  // RegDeleteKeyA opens the subkey without REG_OPTION_OPEN_LINK: a link
  // key leads to its target, which is what gets deleted.
  std::vector<std::wstring> parts = handle->second.path;
  // An empty subkey adds no part, so the key behind the handle is itself the one to delete.
  for (const std::wstring& part : Split(subKey)) parts.push_back(part);
  std::vector<std::wstring> resolved;
  uint32_t hive = 0;
  const Key* target = FindKey(handle->second.hive, parts, true, &resolved, &hive);
  if (!target) return platform::kErrorFileNotFound;
  // An empty resolved path means the root of a hive, which has no parent; stopping here also keeps
  // end() - 1 below valid.
  if (resolved.empty() || target->unreadable || target->unwritable || !target->children.empty())
    return platform::kErrorAccessDenied;
  // Built from the resolved path, so the parent is that of the link's target. The link key stays
  // behind, and lookups through it fail from then on.
  Key* parent = FindKey(hive, std::vector<std::wstring>(resolved.begin(), resolved.end() - 1),
                        false, nullptr, nullptr);
  auto& siblings = parent->children;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                              [&](const auto& c) { return c.get() == target; }));
  return 0;
}

long FakePlatform::RegDeleteValue(RegKey key, const std::wstring& name) {
  uint32_t access = 0;
  long error = 0;
  Key* found = HandleKey(key, &access, &error);
  if (!found) return error;
  if (!(access & kKeySetValue)) return platform::kErrorAccessDenied;
  // Erasing moves later values forward; the key itself stays even when its last value goes.
  auto value = std::find_if(found->values.begin(), found->values.end(),
                            [&](const auto& v) { return Upper(v.first) == Upper(name); });
  if (value == found->values.end()) return platform::kErrorFileNotFound;
  found->values.erase(value);
  return 0;
}

void FakePlatform::RegClose(RegKey key) {
  // Closing a predefined hive is allowed and has no effect. Anything else that is not open, such
  // as a handle closed twice, adds to badCloses_.
  if (hives_.count(static_cast<uint32_t>(key))) return;
  if (!handles_.erase(key)) ++badCloses_;
}

// ------------------------------------------------- boxes, shell, clock, windows

void FakePlatform::QueueAnswers(std::initializer_list<int> answers) {
  // Answers are appended and used up first in, first out, one for each box.
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

int FakePlatform::MessageBox(const std::wstring& text, uint32_t flags) {
  boxes_.push_back({text, flags});
  // Runs before the answer is chosen, so the hook can look at the box and still queue the answer
  // for it.
  if (onMessageBox) onMessageBox(boxes_.back());
  if (answers_.empty()) return defaultAnswer_;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void FakePlatform::ShellOpen(const std::wstring& target, int show) {
  shellCalls_.push_back({target, show});
}

std::wstring FakePlatform::DateText(const platform::LocalTime& t) {
  wchar_t buffer[32];
  // Fixed day-first form with leading zeros, independent of system settings: 5 March 2024 becomes
  // 05.03.2024.
  std::swprintf(buffer, 32, L"%02d.%02d.%04d", t.day, t.month, t.year);
  return buffer;
}

std::wstring FakePlatform::TimeText(const platform::LocalTime& t) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buffer;
}

bool FakePlatform::GetVersion(platform::OsVersion* version) {
  // On failure *version is left as the caller set it.
  if (!versionSucceeds_) return false;
  *version = os_;
  return true;
}

void FakePlatform::ProcessPendingMessages() {
  // Counts only calls made here; a progress window's Wait runs the same hook without adding to
  // this number.
  ++pumps_;
  if (onPump) onPump();
}

std::unique_ptr<platform::ProgressWindow> FakePlatform::OpenProgressWindow() {
  // The log entry has to exist before the window, which writes to it through its index. Entries
  // stay after closing, so a test can still read what happened.
  progress_->push_back({});
  return std::make_unique<FakeProgressWindow>(progress_, progress_->size() - 1, &onPump);
}

int FakePlatform::OpenProgressWindowCount() const {
  return static_cast<int>(std::count_if(progress_->begin(), progress_->end(),
                                        [](const ProgressLog& log) { return !log.closed; }));
}

}  // namespace fake
