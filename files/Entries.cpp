// Entries through handles: the kinds, the walk from folder to folder, and
// deleting, writing and replacing as one set of rules.
#include "files/Entries.h"

#include <algorithm>

namespace files {

namespace {

using platform::FileRef;
using platform::FileRefHandle;
using platform::Fs;
using platform::OpenAs;

// The attributes a copy takes over from its original.
constexpr uint32_t kCopiedAttributes = platform::kAttrReadOnly | platform::kAttrHidden |
                                       platform::kAttrSystem | platform::kAttrArchive;

// Written through to the disk: a file that takes another's place is whole
// before its name says so, also after a power cut.
uint32_t WriteData(FileRef file, const FileData& data) {
  uint32_t error = Fs().WriteAll(file, data.data);
  if (!error) error = Fs().SetLastWrite(file, data.lastWrite);
  if (!error) error = Fs().Flush(file);
  return error;
}

// Writes a new file with the creation given; on failure nothing stays.
template <typename Create>
uint32_t WriteCreated(const FileData& file, FileRefHandle* written, Create create) {
  FileRefHandle created;
  if (uint32_t error = create(created.Receive())) return error;
  if (uint32_t error = WriteData(created.get(), file)) {
    DeleteEntry(std::move(created));
    return error;
  }
  *written = std::move(created);
  return 0;
}

}  // namespace

EntryKind KindOf(const platform::FileInfo& info) {
  if (info.attributes & platform::kAttrReparsePoint) return EntryKind::kLink;
  if (info.attributes & platform::kAttrDirectory) return EntryKind::kRealFolder;
  return info.links > 1 ? EntryKind::kSharedFile : EntryKind::kRealFile;
}

uint32_t ReadKind(FileRef ref, EntryKind* kind, platform::FileInfo* info) {
  platform::FileInfo read;
  if (uint32_t error = Fs().Info(ref, &read)) return error;
  *kind = KindOf(read);
  if (info) *info = read;
  return 0;
}

bool IsRealFolder(FileRef ref) {
  EntryKind kind;
  return ReadKind(ref, &kind) == 0 && kind == EntryKind::kRealFolder;
}

std::wstring WithoutTrailingSlash(const std::wstring& path) {
  size_t end = path.size();
  while (end > 3 && path[end - 1] == L'\\') --end;
  return path.substr(0, end);
}

uint32_t OpenRealSubfolder(FileRef folder, const std::wstring& name, FileRefHandle* subfolder) {
  if (uint32_t error = Fs().OpenChild(folder, name, OpenAs::kFolder, subfolder->Receive()))
    return error;
  if (IsRealFolder(subfolder->get())) return 0;
  subfolder->Reset();
  return platform::kErrorReparsePointEncountered;
}

void ClearFolderAttributes(FileRef folder) {
  if (IsRealFolder(folder)) Fs().SetAttributesOf(folder, platform::kAttrNormal);
}

uint32_t LookAt(FileRef folder, const std::wstring& name, platform::FileInfo* info) {
  FileRefHandle entry;
  if (uint32_t error = Fs().OpenChild(folder, name, OpenAs::kLook, entry.Receive())) return error;
  return Fs().Info(entry.get(), info);
}

uint32_t OpenRealFolder(const std::wstring& path, FileRefHandle* folder) {
  const std::wstring exact = WithoutTrailingSlash(path);
  if (uint32_t error = Fs().OpenPath(exact, OpenAs::kFolder, folder->Receive())) return error;
  return IsRealFolder(folder->get()) ? 0 : platform::kErrorReparsePointEncountered;
}

uint32_t FolderTrail::Open(const TreeEntry& entry, OpenAs as, FileRefHandle* opened) {
  // The folders on the way, from the entry's up to one kept or the root;
  // each stands after the folder that holds it, so the way ends.
  std::vector<size_t> way;
  size_t kept = 0;
  for (size_t at = entry.folder; at != 0;) {
    if (at >= folders_.size() || folders_[at].folder >= at) return platform::kErrorAccessDenied;
    auto found =
        std::find_if(kept_.rbegin(), kept_.rend(), [at](const Kept& k) { return k.index == at; });
    if (found != kept_.rend()) {
      kept = kept_.rend() - found;
      break;
    }
    way.push_back(at);
    at = folders_[at].folder;
  }
  // Whatever lies deeper is closed: the entry may be one of those folders.
  kept_.resize(kept);
  for (auto at = way.rbegin(); at != way.rend(); ++at) {
    FileRefHandle next;
    if (uint32_t error = OpenRealSubfolder(kept_.empty() ? root_ : kept_.back().folder.get(),
                                           folders_[*at].name, &next))
      return error;
    kept_.push_back({*at, std::move(next)});
  }
  return Fs().OpenChild(kept_.empty() ? root_ : kept_.back().folder.get(), entry.name, as,
                        opened->Receive());
}

uint32_t ListFolder(FileRef folder, std::vector<platform::DirEntry>* entries) {
  entries->clear();
  return Fs().List(folder, [&](const platform::DirEntry& entry) {
    entries->push_back(entry);
    return true;
  });
}

uint32_t DeleteEntry(FileRefHandle&& entry) {
  FileRefHandle owned = std::move(entry);  // closed when this returns
  platform::FileInfo info;
  EntryKind kind;
  if (uint32_t error = ReadKind(owned.get(), &kind, &info)) return error;
  // The attributes of a link are its own, those of a file with further
  // names are the other names' too: both are left alone.
  const bool own = kind == EntryKind::kRealFile || kind == EntryKind::kRealFolder;
  const bool clear = own && (info.attributes & platform::kAttrReadOnly);
  if (clear) {
    if (uint32_t error = Fs().SetAttributesOf(owned.get(), platform::kAttrNormal)) return error;
  }
  const uint32_t error = Fs().DeleteOpened(owned.get());
  if (error && clear) Fs().SetAttributesOf(owned.get(), info.attributes);
  return error;
}

uint32_t DeleteName(FileRef folder, const std::wstring& name) {
  FileRefHandle old;
  const uint32_t error = Fs().OpenChild(folder, name, OpenAs::kEntry, old.Receive());
  if (error == platform::kErrorFileNotFound) return 0;
  return error ? error : DeleteEntry(std::move(old));
}

uint32_t WriteNewFile(FileRef folder, const std::wstring& name, const FileData& file,
                      bool protectedRights, FileRefHandle* written) {
  return WriteCreated(file, written, [&](FileRef* created) {
    return Fs().CreateFileIn(
        folder, name,
        protectedRights ? platform::NewFile::kOwnRights : platform::NewFile::kFolderRights,
        created);
  });
}

std::wstring PendingName(const std::wstring& name) { return name + L".tilvaro-neu"; }

uint32_t WritePending(FileRef folder, const std::wstring& name, const FileData& file,
                      FileRefHandle* pending) {
  const std::wstring pendingName = PendingName(name);
  if (uint32_t error = DeleteName(folder, pendingName)) return error;
  return WriteCreated(file, pending, [&](FileRef* created) {
    return Fs().CreateFileIn(folder, pendingName, platform::NewFile::kHiddenOwnRights, created);
  });
}

uint32_t PutInPlace(FileRef folder, FileRef pending, const std::wstring& name) {
  platform::FileInfo pendingInfo;
  if (uint32_t error = Fs().Info(pending, &pendingInfo)) return error;
  if (pendingInfo.attributes & platform::kAttrHidden) {
    if (uint32_t error = Fs().SetAttributesOf(pending, platform::kAttrNormal)) return error;
  }
  // Room is made for the new file by the rules of what may be written
  // over; a folder stays and makes the replacing fail. What stands there
  // is looked at through a handle that may change its attributes, and
  // opened to be deleted only when it goes.
  FileRefHandle old;
  platform::FileInfo oldInfo;
  EntryKind oldKind;
  bool cleared = false;
  if (Fs().OpenChild(folder, name, OpenAs::kAttributes, old.Receive()) == 0 &&
      ReadKind(old.get(), &oldKind, &oldInfo) == 0) {
    if (oldKind == EntryKind::kLink || oldKind == EntryKind::kSharedFile) {
      old.Reset();
      if (uint32_t error = DeleteName(folder, name)) return error;
    } else if (oldKind == EntryKind::kRealFile && (oldInfo.attributes & platform::kAttrReadOnly)) {
      // Read-only is the one attribute in the way of a replacement. The
      // pending file keeps the note that it was cleared until the old file
      // is gone: a run cut short in between leaves the note for the next
      // one (RemovePending), which sets it back.
      if (uint32_t error = Fs().SetAttributesOf(pending, platform::kAttrReadOnly)) return error;
      if (uint32_t error =
              Fs().SetAttributesOf(old.get(), oldInfo.attributes & ~platform::kAttrReadOnly))
        return error;
      cleared = true;
    }
  }
  // Windows replaces no file that is open, also not by the program.
  old.Reset();
  const uint32_t error = Fs().ReplaceWith(folder, pending, name);
  if (error && cleared && Fs().OpenChild(folder, name, OpenAs::kAttributes, old.Receive()) == 0)
    Fs().SetAttributesOf(old.get(), oldInfo.attributes);
  // The note goes with the old file; a cut before this leaves the new file
  // read-only, as the old one was.
  if (!error && cleared) Fs().SetAttributesOf(pending, platform::kAttrNormal);
  return error;
}

void RemovePending(FileRef folder, const std::wstring& name) {
  FileRefHandle pending;
  platform::FileInfo info;
  EntryKind kind;
  if (Fs().OpenChild(folder, PendingName(name), OpenAs::kEntry, pending.Receive()) != 0 ||
      ReadKind(pending.get(), &kind, &info) != 0 || kind != EntryKind::kRealFile)
    return;
  if (info.attributes & platform::kAttrReadOnly) {
    // The note of PutInPlace: the old file's read-only bit may be cleared.
    // Set back first, so that a cut before the pending file goes leaves
    // the note.
    FileRefHandle old;
    platform::FileInfo oldInfo;
    EntryKind oldKind;
    if (Fs().OpenChild(folder, name, OpenAs::kAttributes, old.Receive()) == 0 &&
        ReadKind(old.get(), &oldKind, &oldInfo) == 0 && oldKind == EntryKind::kRealFile &&
        !(oldInfo.attributes & platform::kAttrReadOnly))
      Fs().SetAttributesOf(old.get(), oldInfo.attributes | platform::kAttrReadOnly);
  }
  DeleteEntry(std::move(pending));
}

uint32_t ReplaceFile(FileRef folder, const std::wstring& name, const FileData& file,
                     FileRefHandle* written) {
  // Written in full under a name of its own first, then put in place in
  // one step: a failure leaves the old file as it was.
  const std::wstring pending = PendingName(name);
  FileRefHandle copy;
  uint32_t error = DeleteName(folder, pending);
  if (!error) error = WriteNewFile(folder, pending, file, false, &copy);
  if (!error) error = PutInPlace(folder, copy.get(), name);
  if (error) {
    if (copy) DeleteEntry(std::move(copy));
    return error;
  }
  *written = std::move(copy);
  return 0;
}

namespace {

// Whether an open entry may be written through, or given another name: a
// real file with this one name.
uint32_t CheckRealFile(FileRef entry, uint64_t* size = nullptr) {
  EntryKind kind;
  platform::FileInfo info;
  if (uint32_t error = ReadKind(entry, &kind, &info)) return error;
  if (kind == EntryKind::kLink) return platform::kErrorReparsePointEncountered;
  if (kind != EntryKind::kRealFile) return platform::kErrorAccessDenied;
  if (size) *size = info.size;
  return 0;
}

}  // namespace

uint32_t OpenToAppend(FileRef folder, const std::wstring& name, FileRefHandle* file,
                      uint64_t* size) {
  *size = 0;
  uint32_t error = Fs().OpenChild(folder, name, OpenAs::kAppend, file->Receive());
  if (error == platform::kErrorFileNotFound)
    return Fs().CreateFileIn(folder, name, platform::NewFile::kFolderRights, file->Receive());
  if (!error) error = CheckRealFile(file->get(), size);
  if (error) file->Reset();
  return error;
}

uint32_t MoveAside(FileRef folder, const std::wstring& name, const std::wstring& aside) {
  FileRefHandle entry;
  uint32_t error = Fs().OpenChild(folder, name, OpenAs::kEntry, entry.Receive());
  if (error == platform::kErrorFileNotFound) return 0;
  if (!error) error = CheckRealFile(entry.get());
  if (!error) error = CheckWritableName(folder, aside);
  return error ? error : Fs().ReplaceWith(folder, entry.get(), aside);
}

uint32_t CheckWritableName(FileRef folder, const std::wstring& name) {
  FileRefHandle existing;
  const uint32_t error = Fs().OpenChild(folder, name, OpenAs::kAttributes, existing.Receive());
  if (error == platform::kErrorFileNotFound) return 0;
  return error ? error : CheckRealFile(existing.get());
}

void CopyAttributes(FileRef written, uint32_t attributes) {
  if (attributes & kCopiedAttributes) Fs().SetAttributesOf(written, attributes);
}

}  // namespace files
