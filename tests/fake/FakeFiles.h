// In-memory file system for the tests: a tree of drives, folders, files and
// folder links that behaves like Windows where the program depends on it
// (names without case, FindFirstFile patterns, "." and "..", read-only and
// held-open files).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace fake {

// Win32 codes the fake returns beyond those the seam names.
constexpr uint32_t kErrorDirectory = 267;

class FakeFiles final : public platform::Files {
 public:
  FakeFiles() { AddDir(L"C:\\"); }

  // Paths are Windows paths, compared without case; missing parent folders
  // are created on the way. Attributes are DOS bits.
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
  void SetProgramDir(const std::wstring& dir) { programDir_ = dir; }
  void SetSystemDir(const std::wstring& dir) { systemDir_ = dir; }

  // Pattern matching of FindFirstFile on one name (exposed for tests).
  static bool MatchesPattern(const std::wstring& pattern, const std::wstring& name);

  // platform::Files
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

  // Lookups. *error gets 2 (last part missing) or 3 (a folder on the way
  // missing).
  Node* Resolve(const std::wstring& path, bool followLast, uint32_t* error, int depth = 0) const;
  Node* ResolveParent(const std::wstring& path, std::wstring* name, uint32_t* error) const;
  Node* Make(const std::wstring& path);
  uint32_t FailureFor(const std::wstring& path) const;
  void Log(const std::wstring& line) { fileLog_.push_back(line); }

  std::map<std::wstring, std::unique_ptr<Node>> drives_;
  std::map<std::wstring, uint32_t> failures_;
  std::vector<std::wstring> fileLog_;
  std::wstring programDir_ = L"C:\\Programme\\Tilvaro";
  std::wstring systemDir_ = L"C:\\WINDOWS\\SYSTEM";
};

}  // namespace fake
