// The fake file system's data, times and rights of new files: reads and
// writes that can stop half way, sealed opens, and the replacement of one
// name by a new file in one step.
#include <algorithm>

#include "tests/fake/FakeFiles.h"
#include "tests/fake/FakeNames.h"

namespace fake {

using platform::FileRef;
using platform::OpenAs;

// Content is kept as text; each character stands for one byte.
namespace {

std::string Bytes(const std::wstring& content) {
  std::string bytes;
  for (wchar_t c : content) bytes += static_cast<char>(c);
  return bytes;
}

std::wstring Chars(const std::string& bytes) {
  std::wstring content;
  for (char c : bytes) content += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return content;
}

}  // namespace

void FakeFiles::SetNoRights(const std::wstring& path) {
  uint32_t error = 0;
  NodePtr node = Resolve(path, true, &error);
  if (!node) return;
  node->noRights = true;
  for (auto& child : node->children) child.second.node->noRights = true;
}

void FakeFiles::FailRead(const std::wstring& path, uint32_t error) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(path, true, &e)) node->readError = error;
}

void FakeFiles::FailWritesIn(const std::wstring& folder, uint32_t error) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(folder, true, &e)) node->failWrites = error;
}

void FakeFiles::HoldForWriting(const std::wstring& path) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(path, true, &e)) node->writerHold = platform::kErrorSharingViolation;
}

bool FakeFiles::Overwrite(const std::wstring& path, const std::wstring& content) {
  uint32_t e = 0;
  NodePtr node = Resolve(path, true, &e);
  if (!node || node->dir || node->sealed > 0) return false;
  node->content = content;
  node->zeros = 0;
  node->lastWrite = kFakeNow;
  return true;
}

void FakeFiles::Grow(const std::wstring& path, uint64_t zeros) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(path, true, &e)) node->zeros += zeros;
}

void FakeFiles::PowerCut() {
  const std::function<void(Node&)> cut = [&](Node& node) {
    if (node.unflushed) node.content = node.flushed;
    node.unflushed = false;
    if (node.linkTarget.empty())
      for (auto& child : node.children) cut(*child.second.node);
  };
  for (auto& drive : drives_) cut(*drive.second);
  // Handles of files that are no longer in any folder lose it too.
  for (auto& open : handles_) cut(*open.second.node);
}

uint32_t FakeFiles::DeleteAtRestart(const std::wstring& path) {
  Call();
  if (uint32_t failure = FailureFor(path)) return failure;
  uint32_t error = 0;
  const NodePtr node = Resolve(path, false, &error);
  if (!node) return error;
  // Only an administrator may leave work to the next start.
  if (node->userMayOnlyRead) return platform::kErrorAccessDenied;
  Log(L"at restart delete " + path);
  atRestart_.push_back(path);
  return 0;
}

void FakeFiles::Restart() {
  for (const std::wstring& path : atRestart_) {
    Release(path);
    Remove(path);
  }
  atRestart_.clear();
}

void FakeFiles::SetLastWriteOf(const std::wstring& path, uint64_t lastWrite) {
  uint32_t e = 0;
  if (NodePtr node = Resolve(path, false, &e)) node->lastWrite = lastWrite;
}

bool FakeFiles::ProtectedFile(const std::wstring& path) const {
  uint32_t e = 0;
  const NodePtr node = Resolve(path, false, &e);
  return node && node->protectedFile;
}

uint64_t FakeFiles::LastWrite(const std::wstring& path) const {
  uint32_t e = 0;
  const NodePtr node = Resolve(path, false, &e);
  return node ? node->lastWrite : 0;
}

uint32_t FakeFiles::ReadUpTo(FileRef from, uint64_t limit, std::string* data) {
  Call();
  data->clear();
  const Open* source = Find(from);
  if (!source) return kErrorInvalidHandleValue;
  const Node& node = *source->node;
  if ((source->as != OpenAs::kReadFile && source->as != OpenAs::kReadSealed &&
       source->as != OpenAs::kReadAndDelete) ||
      !node.linkTarget.empty())
    return platform::kErrorAccessDenied;
  const uint64_t size = node.content.size() + node.zeros;
  // What the read takes before it stops: half, when reading fails.
  const uint64_t taken = std::min(node.readError ? size / 2 : size, limit);
  *data = Bytes(node.content.substr(0, static_cast<size_t>(taken)));
  data->resize(static_cast<size_t>(taken), '\0');
  if (node.readError) return node.readError;
  if (size > limit) {
    data->clear();
    return platform::kErrorFileTooLarge;
  }
  return 0;
}

uint32_t FakeFiles::Flush(FileRef ref) {
  Call();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  // Only a handle that may write may flush, as FlushFileBuffers asks.
  if (!open->made) return platform::kErrorAccessDenied;
  Log(L"flush " + open->path);
  open->node->unflushed = false;
  return 0;
}

uint32_t FakeFiles::WriteAll(FileRef to, const std::string& data) {
  Call();
  const Open* target = Find(to);
  if (!target) return kErrorInvalidHandleValue;
  Node& node = *target->node;
  node.lastWrite = kFakeNow;
  if (!node.unflushed) node.flushed = node.content;
  node.unflushed = true;
  if (node.writeError) {
    node.content += Chars(data.substr(0, data.size() / 2));
    Log(L"write " + target->path + L" (part)");
    return node.writeError;
  }
  node.content += Chars(data);
  Log(L"write " + target->path);
  return 0;
}

uint32_t FakeFiles::SetLastWrite(FileRef ref, uint64_t lastWrite) {
  Call();
  const Open* open = Find(ref);
  if (!open) return kErrorInvalidHandleValue;
  open->node->lastWrite = lastWrite;
  return 0;
}

uint32_t FakeFiles::CreateFileIn(FileRef folder, const std::wstring& name, platform::NewFile made,
                                 FileRef* ref) {
  const uint32_t error = CreateWithFolderRights(folder, name, ref);
  if (error || made == platform::NewFile::kFolderRights) return error;
  Node& node = *handles_[*ref].node;
  // A volume without rights keeps none.
  node.protectedFile = !node.noRights;
  node.ownerTrusted = true;
  node.othersMayWrite = false;
  if (made == platform::NewFile::kHiddenOwnRights) node.attributes = platform::kAttrHidden;
  return 0;
}

uint32_t FakeFiles::ReplaceWith(FileRef folder, FileRef from, const std::wstring& name) {
  Call();
  const Open* parent = Find(folder);
  auto moving = handles_.find(from);
  if (!parent || moving == handles_.end()) return kErrorInvalidHandleValue;
  Node& dir = *parent->node;
  if (!dir.dir || !dir.linkTarget.empty() || moving->second.parent.get() != &dir)
    return platform::kErrorAccessDenied;
  if (name.empty() || name.find(L'\\') != std::wstring::npos) return platform::kErrorInvalidName;
  auto source = std::find_if(dir.children.begin(), dir.children.end(),
                             [&](const auto& e) { return e.second.node == moving->second.node; });
  if (source == dir.children.end()) return platform::kErrorFileNotFound;
  auto old = dir.children.find(Upper(name));
  if (old != dir.children.end() && old != source) {
    const Node& existing = *old->second.node;
    if (existing.dir || !existing.linkTarget.empty() ||
        (existing.attributes & platform::kAttrReadOnly))
      return platform::kErrorAccessDenied;
    if (existing.holdError) return existing.holdError;
    --old->second.node->links;
    dir.children.erase(old);
  }
  Entry entry = source->second;
  dir.children.erase(source);
  entry.name = name;
  dir.children[Upper(name)] = entry;
  const std::wstring path = parent->path + L"\\" + name;
  Log(L"rename " + moving->second.path + L" > " + path);
  moving->second.path = path;
  return 0;
}

}  // namespace fake
