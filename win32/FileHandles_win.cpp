// Open files and folders on Windows: native opens of exact names relative
// to a folder handle, links opened as links, and what is done through them.
#include "win32/FileHandles_win.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win32/Handles_win.h"
#include "win32/Nt_win.h"
#include "win32/WineLinks_win.h"

namespace platform {

using handles::LeadsElsewhere;
using handles::NameOf;
using handles::OnWine;
using handles::Wow64View;

namespace {

constexpr ACCESS_MASK kEntryAccess =
    DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
constexpr ACCESS_MASK kNewFileAccess = GENERIC_WRITE | kEntryAccess;
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ULONG kOpenOptions =
    FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT;
constexpr size_t kMaxNameChars = 32767;

// An open entry. A link is neither listed, nor entered, nor read. A Unix
// link under Wine (see WineLinks_win.h) is not changed or deleted either.
struct Opened {
  HANDLE handle = nullptr;
  bool link = false;
  bool unixLink = false;
  uint32_t reparseTag = 0;
  // Under Wine: the name the folder reports, asked once for all the entries
  // opened through it.
  std::wstring wineName = {};
  bool named = false;
};

Opened* OpenedOf(FileRef ref) { return reinterpret_cast<Opened*>(ref); }

// Folders and files opened to be listed or read ask for no write right: a
// user who may only read them (the system folder, the banner cache) opens
// them all the same. Nor for deleting: a folder that some program has as
// its current folder (the system folder always has one), or a file held
// open without delete sharing, could not be opened so at all.
constexpr ACCESS_MASK kLookAccess = FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;

ACCESS_MASK AccessFor(OpenAs as) {
  switch (as) {
    case OpenAs::kFolder:
    case OpenAs::kHeldFolder:
      return kLookAccess | FILE_LIST_DIRECTORY | FILE_TRAVERSE;
    case OpenAs::kLook:
      return kLookAccess;
    case OpenAs::kReadFile:
    case OpenAs::kReadSealed:
      return kLookAccess | FILE_READ_DATA;
    case OpenAs::kAttributes:
      return FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
    case OpenAs::kReadAndDelete:
      return kEntryAccess | FILE_READ_DATA;
    case OpenAs::kAppend:
      return kLookAccess | FILE_APPEND_DATA;
    case OpenAs::kEntry:
      break;
  }
  return kEntryAccess;
}

ULONG OptionsFor(OpenAs as) {
  switch (as) {
    case OpenAs::kFolder:
    case OpenAs::kHeldFolder:
      return kOpenOptions | FILE_DIRECTORY_FILE;
    case OpenAs::kReadFile:
    case OpenAs::kReadSealed:
    case OpenAs::kReadAndDelete:
    case OpenAs::kAppend:
      return kOpenOptions | FILE_NON_DIRECTORY_FILE;
    case OpenAs::kEntry:
    case OpenAs::kAttributes:
    case OpenAs::kLook:
      break;
  }
  return kOpenOptions;
}

// One name inside a folder: not empty, no folder separator, not . or ..
bool PlainName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." && name.find(L'\\') == std::wstring::npos &&
         name.size() <= kMaxNameChars;
}

// NtCreateFile of the exact name relative to root (nullptr: a full path).
uint32_t OpenNative(HANDLE root, const std::wstring& name, ACCESS_MASK access, ULONG share,
                    ULONG disposition, ULONG options, HANDLE* handle) {
  UNICODE_STRING counted = CountedName(name.data(), name.size());
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE opened = nullptr;
  const NTSTATUS status =
      NtCreateFile(&opened, access, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                   disposition, options, nullptr, 0);
  *handle = status == kStatusSuccess ? opened : nullptr;
  return ErrorOf(status);
}

// Opens an existing entry as `as`.
uint32_t OpenExisting(HANDLE root, const std::wstring& name, OpenAs as, HANDLE* handle) {
  // Sealed: others may go on reading, but neither write, rename nor delete.
  // Held: others may do all but rename or delete it.
  const ULONG share = as == OpenAs::kReadSealed   ? FILE_SHARE_READ
                      : as == OpenAs::kHeldFolder ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                                  : kShareAll;
  return OpenNative(root, name, AccessFor(as), share, FILE_OPEN, OptionsFor(as), handle);
}

uint32_t Keep(FileHandle handle, bool unixLink, FileRef* ref) {
  FILE_BASIC_INFORMATION basic{};
  IO_STATUS_BLOCK io{};
  const uint32_t error = ErrorOf(
      NtQueryInformationFile(handle.get(), &io, &basic, sizeof basic, FileBasicInformation));
  if (error) return error;
  // Only a name surrogate leads elsewhere; a tag that cannot be read counts
  // as one.
  FILE_ATTRIBUTE_TAG_INFORMATION tag{};
  if ((basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      NtQueryInformationFile(handle.get(), &io, &tag, sizeof tag, FileAttributeTagInformation) !=
          kStatusSuccess)
    tag.ReparseTag = 0;
  const bool link = unixLink || ((basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                                 IsLinkReparseTag(tag.ReparseTag));
  *ref = reinterpret_cast<FileRef>(new Opened{handle.Release(), link, unixLink, tag.ReparseTag});
  return kErrorSuccess;
}

}  // namespace

uint32_t Win32Fs::OpenPath(const std::wstring& path, OpenAs as, FileRef* ref) {
  *ref = 0;
  // The native form of a full path: \??\C:\... or \??\UNC\server\share\...
  std::wstring dos = path.rfind(L"\\\\?\\", 0) == 0 ? path.substr(4) : path;
  std::wstring native;
  if ((dos.size() >= 3 && dos[1] == L':' && dos[2] == L'\\') || dos.rfind(L"UNC\\", 0) == 0)
    native = L"\\??\\" + dos;
  else if (dos.rfind(L"\\\\", 0) == 0 && dos.size() > 2)
    native = L"\\??\\UNC\\" + dos.substr(2);
  else
    return ERROR_INVALID_NAME;
  if (native.size() > kMaxNameChars) return ERROR_FILENAME_EXCED_RANGE;
  HANDLE opened = nullptr;
  if (const uint32_t error = OpenExisting(nullptr, native, as, &opened)) return error;
  FileHandle handle(opened);
  const bool checkName = OnWine() && dos[1] == L':';
  return Keep(std::move(handle), checkName && LeadsElsewhere(opened, Wow64View(dos).substr(2)),
              ref);
}

uint32_t Win32Fs::OpenChild(FileRef folder, const std::wstring& name, OpenAs as, FileRef* ref) {
  *ref = 0;
  Opened* parent = OpenedOf(folder);
  if (!parent) return ERROR_INVALID_HANDLE;
  if (parent->link) return kErrorReparsePointEncountered;
  if (!PlainName(name)) return ERROR_INVALID_NAME;
  HANDLE opened = nullptr;
  if (const uint32_t error = OpenExisting(parent->handle, name, as, &opened)) return error;
  FileHandle handle(opened);
  bool unixLink = false;
  if (OnWine()) {
    if (!parent->named) parent->named = NameOf(parent->handle, &parent->wineName);
    unixLink = !parent->named;
    std::wstring expected = parent->wineName;
    if (expected.empty() || expected.back() != L'\\') expected += L'\\';
    unixLink = unixLink || LeadsElsewhere(opened, expected + name);
  }
  return Keep(std::move(handle), unixLink, ref);
}

uint32_t Win32Fs::List(FileRef folder, const std::function<bool(const DirEntry&)>& visit) {
  const Opened* opened = OpenedOf(folder);
  if (!opened) return ERROR_INVALID_HANDLE;
  if (opened->link) return kErrorReparsePointEncountered;
  // 64 KB, aligned as the entries need, and not cleared: the call fills it.
  const std::unique_ptr<ULONGLONG[]> buffer(new ULONGLONG[8192]);
  BOOLEAN restart = TRUE;
  for (;;) {
    IO_STATUS_BLOCK io{};
    // The full form, whose EaSize holds the reparse tag of a reparse point.
    const NTSTATUS status =
        NtQueryDirectoryFile(opened->handle, nullptr, nullptr, nullptr, &io, buffer.get(),
                             static_cast<ULONG>(8192 * sizeof(ULONGLONG)),
                             FileFullDirectoryInformation, FALSE, nullptr, restart);
    restart = FALSE;
    if (status == kStatusNoMoreFiles || status == kStatusNoSuchFile) return kErrorSuccess;
    if (status != kStatusSuccess) return ErrorOf(status);
    const BYTE* at = reinterpret_cast<const BYTE*>(buffer.get());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFORMATION*>(at);
      DirEntry found{std::wstring(entry->FileName, entry->FileNameLength / sizeof(wchar_t)),
                     AttributesAsSeen(entry->FileAttributes, entry->EaSize)};
      if (found.name != L"." && found.name != L".." && !visit(found)) return kErrorSuccess;
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
}

uint32_t Win32Fs::Info(FileRef ref, FileInfo* info) {
  const Opened* opened = OpenedOf(ref);
  if (!opened) return ERROR_INVALID_HANDLE;
  FILE_BASIC_INFORMATION basic{};
  FILE_STANDARD_INFORMATION standard{};
  IO_STATUS_BLOCK io{};
  NTSTATUS status =
      NtQueryInformationFile(opened->handle, &io, &basic, sizeof basic, FileBasicInformation);
  // A folder has one name; only a file may have more.
  standard.NumberOfLinks = 1;
  if (status == kStatusSuccess && !(basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    status = NtQueryInformationFile(opened->handle, &io, &standard, sizeof standard,
                                    FileStandardInformation);
  if (status != kStatusSuccess) return ErrorOf(status);
  info->attributes = AttributesAsSeen(basic.FileAttributes, opened->reparseTag) |
                     (opened->unixLink ? kAttrReparsePoint : 0);
  info->links = standard.NumberOfLinks;
  info->size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
  info->lastWrite = static_cast<uint64_t>(basic.LastWriteTime.QuadPart);
  return kErrorSuccess;
}

uint32_t Win32Fs::SetAttributesOf(FileRef ref, uint32_t attributes) {
  const Opened* opened = OpenedOf(ref);
  if (!opened) return ERROR_INVALID_HANDLE;
  if (opened->unixLink) return kErrorReparsePointEncountered;
  FILE_BASIC_INFORMATION basic{};  // times 0: unchanged
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  IO_STATUS_BLOCK io{};
  return ErrorOf(
      NtSetInformationFile(opened->handle, &io, &basic, sizeof basic, FileBasicInformation));
}

uint32_t Win32Fs::DeleteOpened(FileRef ref) {
  const Opened* opened = OpenedOf(ref);
  if (!opened) return ERROR_INVALID_HANDLE;
  if (opened->unixLink) return kErrorReparsePointEncountered;
  FILE_DISPOSITION_INFORMATION disposition{TRUE};
  IO_STATUS_BLOCK io{};
  return ErrorOf(NtSetInformationFile(opened->handle, &io, &disposition, sizeof disposition,
                                      FileDispositionInformation));
}

uint32_t Win32Fs::CreateWithFolderRights(FileRef folder, const std::wstring& name, FileRef* ref) {
  *ref = 0;
  Opened* parent = OpenedOf(folder);
  if (!parent) return ERROR_INVALID_HANDLE;
  if (parent->link) return kErrorReparsePointEncountered;
  if (!PlainName(name)) return ERROR_INVALID_NAME;
  // A new file may be deleted again through its handle when writing it
  // fails.
  HANDLE created = nullptr;
  if (const uint32_t error =
          OpenNative(parent->handle, name, kNewFileAccess, FILE_SHARE_READ, FILE_CREATE,
                     FILE_NON_DIRECTORY_FILE | kOpenOptions, &created))
    return error;
  *ref = reinterpret_cast<FileRef>(new Opened{created, false, false});
  return kErrorSuccess;
}

uint32_t Win32Fs::WriteAll(FileRef to, const std::string& data) {
  const Opened* target = OpenedOf(to);
  if (!target) return ERROR_INVALID_HANDLE;
  if (target->link) return kErrorReparsePointEncountered;
  for (size_t done = 0; done < data.size();) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(target->handle, data.data() + done, piece, &written, nullptr))
      return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    done += written;
  }
  return kErrorSuccess;
}

uint32_t Win32Fs::SetLastWrite(FileRef ref, uint64_t lastWrite) {
  const Opened* opened = OpenedOf(ref);
  if (!opened) return ERROR_INVALID_HANDLE;
  if (opened->unixLink) return kErrorReparsePointEncountered;
  FILE_BASIC_INFORMATION basic{};  // other times and attributes 0: unchanged
  basic.LastWriteTime.QuadPart = static_cast<LONGLONG>(lastWrite);
  IO_STATUS_BLOCK io{};
  return ErrorOf(
      NtSetInformationFile(opened->handle, &io, &basic, sizeof basic, FileBasicInformation));
}

uint32_t Win32Fs::CreateFileWithSecurity(FileRef folder, const std::wstring& name, void* security,
                                         FileRef* ref, ULONG fileAttributes) {
  *ref = 0;
  const Opened* parent = OpenedOf(folder);
  if (!parent) return ERROR_INVALID_HANDLE;
  if (parent->link) return kErrorReparsePointEncountered;
  if (!PlainName(name)) return ERROR_INVALID_NAME;
  UNICODE_STRING counted = CountedName(name.data(), name.size());
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE, parent->handle, security);
  IO_STATUS_BLOCK io{};
  HANDLE created = nullptr;
  const NTSTATUS status = NtCreateFile(&created, kNewFileAccess, &attributes, &io, nullptr,
                                       fileAttributes, FILE_SHARE_READ, FILE_CREATE,
                                       FILE_NON_DIRECTORY_FILE | kOpenOptions, nullptr, 0);
  if (status != kStatusSuccess) return ErrorOf(status);
  *ref = reinterpret_cast<FileRef>(new Opened{created, false, false});
  return kErrorSuccess;
}

uint32_t Win32Fs::DeleteAtRestart(const std::wstring& path) {
  // Windows records the path for its next start as it is given, past the
  // file system's redirection of a 32-bit program: the program's view of
  // the system folder is named as such. "\\?\" keeps the name exact.
  const std::wstring exact = L"\\\\?\\" + Wow64View(path);
  return MoveFileExW(exact.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? kErrorSuccess
                                                                          : GetLastError();
}

uint32_t Win32Fs::ReplaceWith(FileRef folder, FileRef from, const std::wstring& name) {
  const Opened* parent = OpenedOf(folder);
  const Opened* moving = OpenedOf(from);
  if (!parent || !moving) return ERROR_INVALID_HANDLE;
  if (parent->link || moving->link) return kErrorReparsePointEncountered;
  if (!PlainName(name)) return ERROR_INVALID_NAME;
  // Only a plain file is replaced: not a folder, nor a link (Wine would
  // replace what it leads to).
  FileRef existing = 0;
  const uint32_t error = OpenChild(folder, name, OpenAs::kEntry, &existing);
  if (error != kErrorSuccess && error != kErrorFileNotFound) return error;
  FileInfo info;
  const uint32_t infoError = existing ? Info(existing, &info) : kErrorSuccess;
  const bool link = existing && OpenedOf(existing)->link;
  Close(existing);
  if (infoError) return infoError;
  if (existing && (link || (info.attributes & (kAttrDirectory | kAttrReadOnly))))
    return kErrorAccessDenied;
  // FILE_RENAME_INFORMATION with the name relative to the folder's handle:
  // the new name lies in that very folder, whatever its path is now.
  std::vector<ULONGLONG> buffer(
      (sizeof(FILE_RENAME_INFORMATION) + name.size() * sizeof(wchar_t)) / sizeof(ULONGLONG) + 1);
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = parent->handle;
  rename->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), rename->FileName);
  IO_STATUS_BLOCK io{};
  return ErrorOf(NtSetInformationFile(moving->handle, &io, rename,
                                      static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG)),
                                      FileRenameInformation));
}

void Win32Fs::Close(FileRef ref) {
  Opened* opened = OpenedOf(ref);
  if (!opened) return;
  CloseHandle(opened->handle);
  delete opened;
}

uint32_t Win32Fs::IdOf(FileRef ref, FileId* id) {
  const Opened* opened = OpenedOf(ref);
  if (!opened) return ERROR_INVALID_HANDLE;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(opened->handle, &information)) return GetLastError();
  id->volumeSerial = information.dwVolumeSerialNumber;
  id->index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return kErrorSuccess;
}

uint32_t Win32Fs::ReadUpTo(FileRef from, uint64_t limit, std::string* data) {
  data->clear();
  const Opened* source = OpenedOf(from);
  if (!source) return ERROR_INVALID_HANDLE;
  if (source->link) return kErrorReparsePointEncountered;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(source->handle, start, nullptr, FILE_BEGIN)) return GetLastError();
  data->reserve(static_cast<size_t>(limit));
  // Each read asks for one byte more than may still come: a byte beyond
  // the limit tells a file that holds more.
  std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(limit, 65535) + 1));
  for (;;) {
    const uint64_t room = limit - data->size();
    const DWORD wanted = static_cast<DWORD>(std::min<uint64_t>(room, buffer.size() - 1) + 1);
    DWORD read = 0;
    if (!ReadFile(source->handle, buffer.data(), wanted, &read, nullptr)) {
      const DWORD error = GetLastError();
      data->clear();
      return error;
    }
    if (read == 0) return kErrorSuccess;
    if (read > room) {
      data->clear();
      return kErrorFileTooLarge;
    }
    data->append(buffer.data(), read);
  }
}

uint32_t Win32Fs::Flush(FileRef ref) {
  const Opened* opened = OpenedOf(ref);
  if (!opened) return ERROR_INVALID_HANDLE;
  if (opened->link) return kErrorReparsePointEncountered;
  return FlushFileBuffers(opened->handle) ? kErrorSuccess : GetLastError();
}

HANDLE handles::KernelHandleOf(FileRef ref) {
  const Opened* opened = OpenedOf(ref);
  return opened ? opened->handle : nullptr;
}

}  // namespace platform
