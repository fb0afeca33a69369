// The file service on Windows: the W file functions, the system folder
// through GetSystemDirectoryA, and the operations through handles
// (Win32FileHandles_win.h).
#include <string>

#include "platform/win32/Ansi_win.h"
#include "platform/win32/FileHandles_win.h"
#include "platform/win32/Handles_win.h"
#include "platform/win32/Services_win.h"

namespace platform {

namespace {

// 0 when a file call succeeded, else the error it left.
uint32_t ResultOf(BOOL ok) { return ok ? kErrorSuccess : GetLastError(); }

// Keeps no state of its own. The methods that take paths call Windows directly and return 0 or the
// last error; those that work on a FileRef pass through to platform::handles. What OpenPath,
// OpenChild and the methods that create files put in *ref stays open until the caller passes it to
// Close.
class Win32Fs final : public Files {
 public:
  // The result is the full buffer: the path, its NUL and the filling behind it. With a size of 260
  // and "C:\Windows\System32", the NUL sits at index 19, and the caller has to cut there.
  std::wstring SystemDirectoryBuffer(uint32_t size) override {
    std::string buffer(size, ' ');
    GetSystemDirectoryA(buffer.data(), size);
    return FromAnsi(buffer.data(), buffer.size());
  }

  std::wstring ProgramDir() override {
    // Large enough for the longest path Windows allows. A failed call returns 0, which empties the
    // path, and the empty text is what the caller gets.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    // "D:\Apps\tool.exe" becomes "D:\Apps". "D:\tool.exe" leaves "D:", which without its backslash
    // would name the drive's current folder.
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return path;
    std::wstring dir = path.substr(0, slash);
    if (dir.size() == 2 && dir[1] == L':') dir += L'\\';  // a drive root keeps its backslash
    return dir;
  }

  // No match is a success without visits, and a visit that returns false stops the search, also
  // with success. The entries "." and ".." are passed on like the others, so a caller that
  // descends into folders has to skip them.
  uint32_t FindEntries(const std::wstring& pattern,
                       const std::function<bool(const DirEntry&)>& visit) override {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(pattern.c_str(), &data));
    if (!find) {
      // No match: some file systems answer "no more files" instead.
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
    }
    // The first entry came with FindFirstFileW, so the loop visits before it fetches.
    do {
      // dwReserved0 holds the reparse tag of a reparse point.
      if (!visit(
              DirEntry{data.cFileName, AttributesAsSeen(data.dwFileAttributes, data.dwReserved0)}))
        return kErrorSuccess;
    } while (FindNextFileW(find.get(), &data));
    // Taken while find is still open, before closing the handle could replace the last error.
    // Anything but "no more files" means the listing broke off, though some entries were already
    // visited.
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
  }

  // *attributes is written on success only.
  uint32_t GetAttributes(const std::wstring& path, uint32_t* attributes) override {
    const DWORD found = GetFileAttributesW(path.c_str());
    if (found == INVALID_FILE_ATTRIBUTES) return GetLastError();
    *attributes = found;
    return kErrorSuccess;
  }

  uint32_t SetAttributes(const std::wstring& path, uint32_t attributes) override {
    return ResultOf(SetFileAttributesW(path.c_str(), attributes));
  }

  // An existing target is replaced, unless it is read-only or hidden: then the copy fails with
  // "access denied".
  uint32_t CopyFileOver(const std::wstring& from, const std::wstring& to) override {
    return ResultOf(CopyFileW(from.c_str(), to.c_str(), FALSE));
  }

  // Fails on a read-only file until SetAttributes has cleared that attribute.
  uint32_t DeleteFile(const std::wstring& path) override {
    return ResultOf(DeleteFileW(path.c_str()));
  }

  // The parent folder must exist already, and a folder that is there already is reported as an
  // error.
  uint32_t CreateDir(const std::wstring& path) override {
    return ResultOf(CreateDirectoryW(path.c_str(), nullptr));
  }

  // Works on empty folders only.
  uint32_t RemoveDir(const std::wstring& path) override {
    return ResultOf(RemoveDirectoryW(path.c_str()));
  }

  // The namespace has to be spelled out in this and the following methods: a bare OpenPath would
  // find the member itself and call it without end.
  uint32_t OpenPath(const std::wstring& path, OpenAs as, FileRef* ref) override {
    return handles::OpenPath(path, as, ref);
  }
  uint32_t OpenChild(FileRef folder, const std::wstring& name, OpenAs as, FileRef* ref) override {
    return handles::OpenChild(folder, name, as, ref);
  }
  uint32_t List(FileRef folder, const std::function<bool(const DirEntry&)>& visit) override {
    return handles::List(folder, visit);
  }
  uint32_t Info(FileRef ref, FileInfo* info) override { return handles::Info(ref, info); }
  uint32_t SetAttributesOf(FileRef ref, uint32_t attributes) override {
    return handles::SetAttributesOf(ref, attributes);
  }
  uint32_t DeleteOpened(FileRef ref) override { return handles::DeleteOpened(ref); }
  uint32_t CreateFileIn(FileRef folder, const std::wstring& name, bool replace,
                        FileRef* ref) override {
    return handles::CreateFileIn(folder, name, replace, ref);
  }
  uint32_t CopyData(FileRef from, FileRef to) override { return handles::CopyData(from, to); }
  uint32_t OwnerIsTrusted(FileRef ref, bool* trusted) override {
    return handles::OwnerIsTrusted(ref, trusted);
  }
  uint32_t OthersMayWrite(FileRef folder, bool* mayWrite) override {
    return handles::OthersMayWrite(folder, mayWrite);
  }
  uint32_t CreateProtectedDir(const std::wstring& path) override {
    return handles::CreateProtectedDir(path);
  }
  uint32_t ReadAll(FileRef from, std::string* data) override {
    return handles::ReadAll(from, data);
  }
  uint32_t WriteAll(FileRef to, const std::string& data) override {
    return handles::WriteAll(to, data);
  }
  uint32_t SetLastWrite(FileRef ref, uint64_t lastWrite) override {
    return handles::SetLastWrite(ref, lastWrite);
  }
  uint32_t CreateProtectedFileIn(FileRef folder, const std::wstring& name, FileRef* ref) override {
    return handles::CreateProtectedFileIn(folder, name, ref);
  }
  uint32_t ReplaceWith(FileRef folder, FileRef from, const std::wstring& name) override {
    return handles::ReplaceWith(folder, from, name);
  }
  void Close(FileRef ref) override { handles::Close(ref); }
};

}  // namespace

// Created on first use and shared by all callers; it lives until the process ends.
Files& Win32Files() {
  static Win32Fs files;
  return files;
}

}  // namespace platform
