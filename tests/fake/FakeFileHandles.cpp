// The fake file system's calls through handles: names taken exactly, links
// never followed, and each handle acting on its entry whatever happens to
// the names around it.
#include <algorithm>

#include "tests/fake/FakeFiles.h"
#include "tests/fake/FakeNames.h"

namespace fake {

using platform::FileRef;
using platform::OpenAs;

uint32_t FakeFiles::SetBits(Node& node, uint32_t attributes) {
  constexpr uint32_t kSettable = platform::kAttrReadOnly | platform::kAttrHidden |
                                 platform::kAttrSystem | platform::kAttrArchive;
  node.attributes = (attributes & kSettable) |
                    (node.attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint));
  return 0;
}

// ------------------------------------------------------------------ handles

const FakeFiles::Open* FakeFiles::Find(FileRef ref) const {
  auto open = handles_.find(ref);
  return open == handles_.end() ? nullptr : &open->second;
}

FileRef FakeFiles::Add(Open open) {
  const FileRef ref = nextHandle_++;
  handles_[ref] = std::move(open);
  return ref;
}

namespace {

// What an entry opened as `as` must be. A folder link is a folder of its
// own, empty: opened as the link, it leads nowhere.
uint32_t Fits(bool dir, OpenAs as) {
  if ((as == OpenAs::kFolder || as == OpenAs::kHeldFolder) && !dir)
    return platform::kErrorDirectory;
  if ((as == OpenAs::kReadFile || as == OpenAs::kReadSealed || as == OpenAs::kReadAndDelete ||
       as == OpenAs::kAppend) &&
      dir)
    return platform::kErrorAccessDenied;
  return 0;
}

// The opens that ask for a right to change the entry.
bool Writes(OpenAs as) {
  return as == OpenAs::kEntry || as == OpenAs::kAttributes || as == OpenAs::kReadAndDelete ||
         as == OpenAs::kAppend;
}

// The opens that ask for the right to delete the entry.
bool Deletes(OpenAs as) { return as == OpenAs::kEntry || as == OpenAs::kReadAndDelete; }

}  // namespace

// The rules of every open, by path and through a folder alike: the entry
// must fit what it is opened as, a user who may only read it cannot open it
// to change it, and a holder that shares neither deleting nor writing keeps
// out the opens that would; one that shares nothing keeps out all but a
// look. A folder held (kHeldFolder) is not opened to be deleted, and one
// open to be deleted is not held.
uint32_t FakeFiles::Admit(const NodePtr& node, const NodePtr& parent, const std::wstring& path,
                          OpenAs as, FileRef* ref) {
  if (uint32_t misfit = Fits(node->dir, as)) return misfit;
  if (node->heldAlone && as != OpenAs::kLook) return platform::kErrorSharingViolation;
  if (Writes(as) && node->userMayOnlyRead) return platform::kErrorAccessDenied;
  // A file held open without delete sharing cannot be opened to be deleted.
  if (Deletes(as) && node->holdError) return node->holdError;
  for (const auto& open : handles_) {
    if (open.second.node != node) continue;
    if ((Deletes(as) && open.second.as == OpenAs::kHeldFolder) ||
        (as == OpenAs::kHeldFolder && Deletes(open.second.as)))
      return platform::kErrorSharingViolation;
  }
  if (as == OpenAs::kReadSealed && node->writerHold) return node->writerHold;
  if (as == OpenAs::kReadSealed) ++node->sealed;
  *ref = Add({node, parent, path, as});
  return 0;
}

uint32_t FakeFiles::OpenPath(const std::wstring& path, OpenAs as, FileRef* ref) {
  Call();
  *ref = 0;
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  const NodePtr node = Resolve(path, false, &error);
  if (!node) return error;
  std::wstring name;
  const NodePtr parent = Split(path).size() > 1 ? ResolveParent(path, &name, &error) : nullptr;
  return Admit(node, parent, path, as, ref);
}

uint32_t FakeFiles::OpenChild(FileRef folder, const std::wstring& name, OpenAs as, FileRef* ref) {
  Call();
  *ref = 0;
  const Open* parent = Find(folder);
  if (!parent) return kErrorInvalidHandleValue;
  if (!parent->node->dir || !parent->node->linkTarget.empty()) return platform::kErrorFileNotFound;
  if (name.empty() || name.find(L'\\') != std::wstring::npos) return platform::kErrorInvalidName;
  if (uint32_t failure = FailureFor(parent->path + L"\\" + name)) return failure;
  auto child = parent->node->children.find(Upper(name));
  if (child == parent->node->children.end()) return platform::kErrorFileNotFound;
  return Admit(child->second.node, parent->node, parent->path + L"\\" + child->second.name, as,
               ref);
}

uint32_t FakeFiles::List(FileRef folder,
                         const std::function<bool(const platform::DirEntry&)>& visit) {
  Call();
  const Open* open = Find(folder);
  if (!open) return kErrorInvalidHandleValue;
  if (open->as != OpenAs::kFolder && open->as != OpenAs::kHeldFolder)
    return platform::kErrorAccessDenied;
  if (onRead) onRead(open->path);
  if (!open->node->linkTarget.empty()) return 0;
  for (const platform::DirEntry& entry : Listing(*open->node))
    if (!visit(entry)) break;
  return 0;
}

uint32_t FakeFiles::Info(FileRef ref, platform::FileInfo* info) {
  Call();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  const Node& node = *open->node;
  const uint32_t seen = platform::AttributesAsSeen(node.attributes, node.reparseTag);
  info->attributes =
      node.dir ? seen | platform::kAttrDirectory : (seen ? seen : platform::kAttrNormal);
  info->links = static_cast<uint32_t>(std::max(node.links, 1));
  info->size = node.dir ? 0 : node.content.size() + node.zeros;
  info->lastWrite = node.lastWrite;
  return 0;
}

uint32_t FakeFiles::SetAttributesOf(FileRef ref, uint32_t attributes) {
  Call();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  if (!Writes(open->as) || open->as == OpenAs::kAppend)  // not opened for it
    return platform::kErrorAccessDenied;
  Log(L"attrib " + open->path + L" " + Hex(attributes));
  return SetBits(*open->node, attributes);
}

uint32_t FakeFiles::DeleteOpened(FileRef ref) {
  Call();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  const Node& node = *open->node;
  // Only an entry opened for it may be deleted through its handle.
  if (!open->parent || !Deletes(open->as)) return platform::kErrorAccessDenied;
  if (node.linkTarget.empty()) {
    if (node.attributes & platform::kAttrReadOnly) return platform::kErrorAccessDenied;
    if (node.holdError) return node.holdError;
    if (node.dir && !node.children.empty()) return platform::kErrorDirNotEmpty;
  }
  auto& siblings = open->parent->children;
  auto entry = std::find_if(siblings.begin(), siblings.end(),
                            [&](const auto& e) { return e.second.node == open->node; });
  if (entry == siblings.end()) return platform::kErrorFileNotFound;  // deleted meanwhile
  Log((node.dir ? L"rmdir " : L"delete ") + open->path);
  --open->node->links;
  siblings.erase(entry);
  return 0;
}

uint32_t FakeFiles::CreateWithFolderRights(FileRef folder, const std::wstring& name, FileRef* ref) {
  Call();
  *ref = 0;
  const Open* parent = Find(folder);
  if (!parent) return kErrorInvalidHandleValue;
  if (!parent->node->dir || !parent->node->linkTarget.empty()) return platform::kErrorFileNotFound;
  if (parent->node->userMayOnlyRead) return platform::kErrorAccessDenied;
  Entry& entry = parent->node->children[Upper(name)];
  if (entry.node) return platform::kErrorAlreadyExists;
  entry = Entry{name, std::make_shared<Node>()};
  entry.node->noRights = parent->node->noRights;
  entry.node->writeError = parent->node->failWrites;
  Log(L"create " + parent->path + L"\\" + name);
  *ref = Add({entry.node, parent->node, parent->path + L"\\" + name, OpenAs::kEntry, true});
  return 0;
}

// The folder of that exact name, as the \\?\ form names it on Windows.
uint32_t FakeFiles::CreateProtectedDir(const std::wstring& path) {
  Call();
  if (uint32_t failure = FailureFor(path)) return failure;
  std::wstring name;
  uint32_t error = 0;
  const NodePtr parent = ResolveParent(path, &name, &error);
  if (!parent) return error;
  Entry& child = parent->children[Upper(name)];
  if (child.node) return platform::kErrorAlreadyExists;
  child = Entry{name, std::make_shared<Node>()};
  child.node->dir = true;
  child.node->attributes = platform::kAttrDirectory;
  child.node->protectedDir = true;
  Log(L"mkdir " + path);
  return 0;
}

uint32_t FakeFiles::OwnerIsTrusted(FileRef ref, bool* trusted) {
  Call();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  *trusted = open->node->ownerTrusted && !open->node->noRights;
  return 0;
}

uint32_t FakeFiles::OwnerOf(FileRef ref, std::wstring* sid) {
  Call();
  sid->clear();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  // Reading the owner needs READ_CONTROL, which an open for attributes lacks.
  if (open->as == platform::OpenAs::kAttributes) return platform::kErrorAccessDenied;
  const Node& node = *open->node;
  if (node.noRights) return 0;
  if (!node.owner.empty())
    *sid = node.owner;
  else
    *sid = node.ownerTrusted ? L"S-1-5-32-544" : L"S-1-5-21-1000-1000-1000-1001";
  return 0;
}

uint32_t FakeFiles::OthersMayWrite(FileRef folder, bool* mayWrite) {
  Call();
  const Open* open = Find(folder);
  if (!open) return kErrorInvalidHandleValue;
  // An owner may always rewrite the rights.
  *mayWrite = open->node->othersMayWrite || open->node->noRights || !open->node->ownerTrusted;
  return 0;
}

uint32_t FakeFiles::IdOf(FileRef ref, platform::FileId* id) {
  Call();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  id->volumeSerial = VolumeSerialOf(open->path.empty() ? L'C' : open->path[0]);
  id->index = open->node->index;
  return 0;
}

void FakeFiles::Close(FileRef ref) {
  auto open = handles_.find(ref);
  if (open == handles_.end()) {
    ++badCloses_;
    return;
  }
  if (open->second.as == OpenAs::kReadSealed) --open->second.node->sealed;
  handles_.erase(open);
}

}  // namespace fake
