// The one seam between Tilvaro and Windows: registry, files, shell, message
// boxes, clock, version and the windows that the program logic drives.
// Win32Platform_win.cpp is the real implementation; the tests bring a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

// Win32 error codes the program and its tests name.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorDirNotEmpty = 145;

// Predefined registry roots as the 32-bit values that the catalogue holds.
constexpr uint32_t kHkeyClassesRoot = 0x80000000;
constexpr uint32_t kHkeyCurrentUser = 0x80000001;
constexpr uint32_t kHkeyLocalMachine = 0x80000002;
constexpr uint32_t kHkeyUsers = 0x80000003;

// Registry access rights, options and types.
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeyAllAccess = 0xF003F;
constexpr uint32_t kRegOptionOpenLink = 0x0008;
constexpr uint32_t kRegTypeLink = 6;

// Message box flags and answers (the MB_ and ID values of winuser.h).
constexpr uint32_t kMbOk = 0x0;
constexpr uint32_t kMbOkCancel = 0x1;
constexpr uint32_t kMbIconStop = 0x10;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr uint32_t kMbDefButton2 = 0x100;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Show commands for ShellOpen.
constexpr int kSwShowNormal = 1;
constexpr int kSwShowMaximized = 3;

struct DirEntry {
  std::wstring name;
  uint32_t attributes = 0;
};

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The fields of OSVERSIONINFOA that the about dialog reads.
struct OsVersion {
  uint32_t major = 0, minor = 0, build = 0, platformId = 0;
};

// An open registry key; 0 is "none". Owned by RegKeyHandle below.
using RegKey = uintptr_t;

// The waiting window: shown while it exists, closed when destroyed.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Sets the bar (0-100).
  virtual void SetValue(int percent) = 0;
  // Arms the one-shot timer for ms and returns when it has fired, while the
  // program's windows stay responsive.
  virtual void Wait(int ms) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Registry: the advapi32 A functions, names converted to the ANSI code
  // page. Each returns the LSTATUS of the call.
  virtual long RegOpen(uint32_t hive, const std::wstring& path, uint32_t options, uint32_t access,
                       RegKey* key) = 0;
  // RegQueryValueExA without a data buffer; *type gets the value's type.
  virtual long RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type) = 0;
  // RegQueryInfoKeyA: number of subkeys and longest subkey name (chars).
  virtual long RegQueryInfo(RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) = 0;
  // RegEnumKeyExA with a buffer of bufferChars characters.
  virtual long RegEnumKey(RegKey key, uint32_t index, uint32_t bufferChars, std::wstring* name) = 0;
  virtual long RegDeleteKey(RegKey key, const std::wstring& subKey) = 0;
  virtual long RegDeleteValue(RegKey key, const std::wstring& name) = 0;
  virtual void RegClose(RegKey key) = 0;

  // GetSystemDirectoryA into a buffer of `size` blanks; the whole buffer,
  // converted from the ANSI code page, NULs and trailing blanks included.
  virtual std::wstring SystemDirectoryBuffer(uint32_t size) = 0;
  // Folder of the running program file, without a trailing backslash except
  // for a drive root.
  virtual std::wstring ProgramDir() = 0;

  // Lists the entries that match a FindFirstFile pattern, in the order the
  // file system yields them, until visit returns false. Returns 0 when the
  // listing ran (also when nothing matched: kErrorFileNotFound) or the error.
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
  // The system's description of an error code, without the trailing line break.
  virtual std::wstring ErrorText(uint32_t code) = 0;

  // ShellExecuteA(GetDesktopWindow(), "Open", target, NULL, NULL, show).
  virtual void ShellOpen(const std::wstring& target, int show) = 0;
  // Modal message box titled "Tilvaro"; returns kIdOk or kIdCancel.
  virtual int MessageBox(const std::wstring& text, uint32_t flags) = 0;

  virtual LocalTime Now() = 0;
  // Date and time as text in the user's short date and time formats.
  virtual std::wstring DateText(const LocalTime& t) = 0;
  virtual std::wstring TimeText(const LocalTime& t) = 0;
  // GetVersionExA with dwOSVersionInfoSize = 148; false when it failed.
  virtual bool GetVersion(OsVersion* version) = 0;

  // Lets the program's windows handle their pending messages once.
  virtual void ProcessPendingMessages() = 0;
  // Opens a fresh waiting window, centred, captioned " Tilvaro".
  virtual std::unique_ptr<ProgressWindow> OpenProgressWindow() = 0;
};

// The platform the program runs on; the tests install their fake.
Platform& Sys();
void SetSys(Platform* platform);

// Owner of an open registry key.
class RegKeyHandle {
 public:
  RegKeyHandle() = default;
  ~RegKeyHandle() { Reset(); }
  RegKeyHandle(const RegKeyHandle&) = delete;
  RegKeyHandle& operator=(const RegKeyHandle&) = delete;
  RegKey* Receive() {
    Reset();
    return &key_;
  }
  RegKey get() const { return key_; }
  explicit operator bool() const { return key_ != 0; }
  void Reset() {
    if (key_) Sys().RegClose(key_);
    key_ = 0;
  }

 private:
  RegKey key_ = 0;
};

}  // namespace platform
