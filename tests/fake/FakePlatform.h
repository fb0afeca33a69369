// In-memory fake of the platform seam: a file tree, a registry, scripted
// message boxes, a fixed clock and logged shell calls and waiting windows.
// Constructing one installs it as Sys(); destroying it uninstalls it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace fake {

// Win32 codes the fake returns beyond those Platform.h names.
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorMoreData = 234;
constexpr uint32_t kErrorNoMoreItems = 259;
constexpr uint32_t kErrorDirectory = 267;
constexpr uint32_t kErrorKeyDeleted = 1018;

struct ShownBox {
  std::wstring text;
  uint32_t flags = 0;
};

struct ShellCall {
  std::wstring target;
  int show = 0;
};

// One waiting window: what was set and waited, in order, and whether it
// was closed again.
struct ProgressEvent {
  enum Kind { kValue, kWait } kind;
  int amount;
  bool operator==(const ProgressEvent&) const = default;
};
struct ProgressLog {
  std::vector<ProgressEvent> events;
  bool closed = false;
};

class FakePlatform : public platform::Platform {
 public:
  FakePlatform();
  ~FakePlatform() override;
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // ---- File tree. Paths are Windows paths, compared without case; missing
  // parent folders are created on the way. Attributes are DOS bits.
  void AddDir(const std::wstring& path, uint32_t attributes = 0);
  void AddFile(const std::wstring& path, uint32_t attributes = 0, const std::wstring& content = {});
  // A folder entry (directory + reparse point) whose inside is the folder
  // target: listing or opening through it reaches target, as on Windows.
  void AddLink(const std::wstring& path, const std::wstring& target);
  // Removes an entry with everything below it (a link: only the link).
  void Remove(const std::wstring& path);
  bool Exists(const std::wstring& path) const;  // does not follow a last link
  bool IsDir(const std::wstring& path) const;
  uint32_t Attributes(const std::wstring& path) const;  // stored bits, 0 if missing
  std::wstring Content(const std::wstring& path) const;
  // Names inside a folder in listing order, without "." and "..".
  std::vector<std::wstring> Children(const std::wstring& path) const;
  // Lists these names of the folder first, in this order; the rest follow.
  void SetListingOrder(const std::wstring& folder, const std::vector<std::wstring>& names);
  // A file held open by another program: deleting it, or copying onto it,
  // fails with error; copying from it still works.
  void HoldOpen(const std::wstring& path, uint32_t error = platform::kErrorSharingViolation);
  void Release(const std::wstring& path);
  // Every operation on a path at or below prefix fails with error (a drive
  // that is not ready, a folder without rights).
  void FailPath(const std::wstring& prefix, uint32_t error);
  // Mutating file operations in order: "delete X", "rmdir X", "copy X > Y",
  // "attrib X 0x80", "mkdir X".
  const std::vector<std::wstring>& FileLog() const { return fileLog_; }
  void ClearFileLog() { fileLog_.clear(); }

  // ---- Registry, one tree per hive. Key paths relative to the hive.
  void AddKey(uint32_t hive, const std::wstring& path);
  void SetValue(uint32_t hive, const std::wstring& path, const std::wstring& name,
                uint32_t type = 1);
  // A REG_LINK key: holds "SymbolicLinkValue" and leads to target.
  void AddRegLink(uint32_t hive, const std::wstring& path, uint32_t targetHive,
                  const std::wstring& target);
  // Opening fails with 5 for any access.
  void MakeKeyUnreadable(uint32_t hive, const std::wstring& path);
  // Opening for more than query/enumerate fails with 5; so does deleting it.
  void MakeKeyUnwritable(uint32_t hive, const std::wstring& path);
  bool KeyExists(uint32_t hive, const std::wstring& path) const;  // never follows links
  bool ValueExists(uint32_t hive, const std::wstring& path, const std::wstring& name) const;
  std::vector<std::wstring> SubKeys(uint32_t hive, const std::wstring& path) const;
  int OpenKeyCount() const { return static_cast<int>(handles_.size()); }
  int BadCloseCount() const { return badCloses_; }

  // ---- Message boxes: answers taken from the queue, then the default.
  void QueueAnswers(std::initializer_list<int> answers);
  void SetDefaultAnswer(int answer) { defaultAnswer_ = answer; }
  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  // Called as each box is shown, before it answers.
  std::function<void(const ShownBox&)> onMessageBox;

  // ---- Shell, clock, version, folders.
  const std::vector<ShellCall>& ShellCalls() const { return shellCalls_; }
  void SetNow(const platform::LocalTime& t) { now_ = t; }
  void SetOsVersion(const platform::OsVersion& v, bool succeeds = true) {
    os_ = v;
    versionSucceeds_ = succeeds;
  }
  void SetProgramDir(const std::wstring& dir) { programDir_ = dir; }
  void SetSystemDir(const std::wstring& dir) { systemDir_ = dir; }

  // ---- Waiting windows and message pumping.
  const std::vector<ProgressLog>& ProgressWindows() const { return *progress_; }
  int OpenProgressWindowCount() const;
  int PumpCount() const { return pumps_; }
  // Called on every ProcessPendingMessages and every Wait of a waiting
  // window: the place where "the user clicks while a window pumps".
  std::function<void()> onPump;

  // ---- platform::Platform
  long RegOpen(uint32_t hive, const std::wstring& path, uint32_t options, uint32_t access,
               platform::RegKey* key) override;
  long RegQueryValue(platform::RegKey key, const std::wstring& name, uint32_t* type) override;
  long RegQueryInfo(platform::RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyLen) override;
  long RegEnumKey(platform::RegKey key, uint32_t index, uint32_t bufferChars,
                  std::wstring* name) override;
  long RegDeleteKey(platform::RegKey key, const std::wstring& subKey) override;
  long RegDeleteValue(platform::RegKey key, const std::wstring& name) override;
  void RegClose(platform::RegKey key) override;
  std::wstring SystemDirectoryBuffer(uint32_t size) override;
  std::wstring ProgramDir() override { return programDir_; }
  uint32_t FindEntries(const std::wstring& pattern,
                       const std::function<bool(const platform::DirEntry&)>& visit) override;
  uint32_t GetAttributes(const std::wstring& path, uint32_t* attributes) override;
  uint32_t SetAttributes(const std::wstring& path, uint32_t attributes) override;
  uint32_t CopyFileOver(const std::wstring& from, const std::wstring& to) override;
  uint32_t DeleteFile(const std::wstring& path) override;
  uint32_t CreateDir(const std::wstring& path) override;
  uint32_t RemoveDir(const std::wstring& path) override;
  std::wstring ErrorText(uint32_t code) override;
  void ShellOpen(const std::wstring& target, int show) override;
  int MessageBox(const std::wstring& text, uint32_t flags) override;
  platform::LocalTime Now() override { return now_; }
  std::wstring DateText(const platform::LocalTime& t) override;
  std::wstring TimeText(const platform::LocalTime& t) override;
  bool GetVersion(platform::OsVersion* version) override;
  void ProcessPendingMessages() override;
  std::unique_ptr<platform::ProgressWindow> OpenProgressWindow() override;

  // Pattern matching of FindFirstFile on one name (exposed for tests).
  static bool MatchesPattern(const std::wstring& pattern, const std::wstring& name);

 private:
  struct Node {
    std::wstring name;
    bool dir = false;
    bool root = false;  // a drive root lists no "." and ".."
    uint32_t attributes = 0;
    std::wstring content;
    std::wstring linkTarget;  // non-empty: a folder link
    uint32_t holdError = 0;
    std::map<std::wstring, std::unique_ptr<Node>> children;  // by upper-case name
    std::vector<std::wstring> order;                         // explicit listing order
  };
  struct Key {
    std::wstring name;
    std::vector<std::pair<std::wstring, uint32_t>> values;
    std::vector<std::unique_ptr<Key>> children;  // insertion order
    bool unreadable = false;
    bool unwritable = false;
    uint32_t linkHive = 0;  // non-zero: a REG_LINK key
    std::wstring linkTarget;
  };
  struct Handle {
    uint32_t hive;
    std::vector<std::wstring> path;  // resolved components
    uint32_t access;
  };

  // File tree lookups. *error gets 2 (last part missing) or 3 (a folder on
  // the way missing) or a FailPath error.
  Node* Resolve(const std::wstring& path, bool followLast, uint32_t* error, int depth = 0) const;
  Node* ResolveParent(const std::wstring& path, std::wstring* name, uint32_t* error) const;
  Node* Make(const std::wstring& path);
  uint32_t FailureFor(const std::wstring& path) const;
  void Log(const std::wstring& line) { fileLog_.push_back(line); }

  // Registry lookups.
  Key* FindKey(uint32_t hive, const std::vector<std::wstring>& parts, bool followLast,
               std::vector<std::wstring>* resolved, uint32_t* resolvedHive, int depth = 0) const;
  Key* KeyAt(uint32_t hive, const std::wstring& path) const;  // no link following
  Key* MakeKey(uint32_t hive, const std::wstring& path);
  Key* HandleKey(platform::RegKey key, uint32_t* access, long* error) const;

  std::map<std::wstring, std::unique_ptr<Node>> drives_;
  std::map<std::wstring, uint32_t> failures_;
  std::vector<std::wstring> fileLog_;

  std::map<uint32_t, std::unique_ptr<Key>> hives_;
  std::map<platform::RegKey, Handle> handles_;
  platform::RegKey nextHandle_ = 0x1000;
  int badCloses_ = 0;

  std::deque<int> answers_;
  int defaultAnswer_ = platform::kIdOk;
  std::vector<ShownBox> boxes_;
  std::vector<ShellCall> shellCalls_;

  platform::LocalTime now_{2002, 3, 12, 14, 3, 22};
  platform::OsVersion os_{5, 1, 2600, 2};
  bool versionSucceeds_ = true;
  std::wstring programDir_ = L"C:\\Programme\\Tilvaro";
  std::wstring systemDir_ = L"C:\\WINDOWS\\SYSTEM";

  // Shared with the windows so that a window outliving the fake is harmless.
  std::shared_ptr<std::vector<ProgressLog>> progress_;
  int pumps_ = 0;
};

}  // namespace fake
