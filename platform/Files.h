// The file system as the program sees it: the folders it starts from, the
// first-match listing, attributes, copying, deleting and folders. Paths are
// Windows paths; each call returns 0 or the Win32 error it left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// DOS file attributes, as FindFirstFile and GetFileAttributes report them.
constexpr uint32_t kAttrReadOnly = 0x1;
constexpr uint32_t kAttrHidden = 0x2;
constexpr uint32_t kAttrSystem = 0x4;
constexpr uint32_t kAttrVolume = 0x8;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint32_t kAttrNormal = 0x80;
constexpr uint32_t kAttrReparsePoint = 0x400;

// Win32 error codes the program tells apart.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorDirNotEmpty = 145;
constexpr uint32_t kErrorAlreadyExists = 183;

struct DirEntry {
  std::wstring name;
  uint32_t attributes = 0;
};

class Files {
 public:
  virtual ~Files() = default;

  // GetSystemDirectoryA into a buffer of `size` blanks; the whole buffer,
  // converted from the ANSI code page, NULs and trailing blanks included.
  virtual std::wstring SystemDirectoryBuffer(uint32_t size) = 0;
  // Folder of the running program file, without a trailing backslash except
  // for a drive root.
  virtual std::wstring ProgramDir() = 0;

  // Lists the entries that match a FindFirstFile pattern, in the order the
  // file system yields them, until visit returns false. Returns 0 when the
  // listing ran (also when nothing matched) or the error.
  virtual uint32_t FindEntries(const std::wstring& pattern,
                               const std::function<bool(const DirEntry&)>& visit) = 0;
  virtual uint32_t GetAttributes(const std::wstring& path, uint32_t* attributes) = 0;
  virtual uint32_t SetAttributes(const std::wstring& path, uint32_t attributes) = 0;
  // Copies a file, replacing a destination of the same name.
  virtual uint32_t CopyFileOver(const std::wstring& from, const std::wstring& to) = 0;
  virtual uint32_t DeleteFile(const std::wstring& path) = 0;
  virtual uint32_t CreateDir(const std::wstring& path) = 0;
  // Removes an empty folder; a link (reparse point) is removed as a link.
  virtual uint32_t RemoveDir(const std::wstring& path) = 0;
};

}  // namespace platform
