// The file service on Windows. The folder queries and the first-match
// search live in Files_win.cpp; the steps through handles (native opens of
// exact names relative to a folder handle, links opened as links) in
// FileHandles_win.cpp; owners, rights and protected new entries in
// FileSecurity_win.cpp. Unix links under Wine: WineLinks_win.h.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/Files.h"

namespace platform {

class Win32Fs final : public Files {
 public:
  std::wstring SystemDirectoryBuffer(uint32_t size) override;
  std::wstring ProgramDir() override;
  uint32_t FindEntries(const std::wstring& pattern,
                       const std::function<bool(const DirEntry&)>& visit) override;

  uint32_t OpenPath(const std::wstring& path, OpenAs as, FileRef* ref) override;
  uint32_t OpenChild(FileRef folder, const std::wstring& name, OpenAs as, FileRef* ref) override;
  uint32_t List(FileRef folder, const std::function<bool(const DirEntry&)>& visit) override;
  uint32_t Info(FileRef ref, FileInfo* info) override;
  uint32_t SetAttributesOf(FileRef ref, uint32_t attributes) override;
  uint32_t DeleteOpened(FileRef ref) override;
  uint32_t CreateFileIn(FileRef folder, const std::wstring& name, NewFile made,
                        FileRef* ref) override;
  uint32_t OwnerIsTrusted(FileRef ref, bool* trusted) override;
  uint32_t OthersMayWrite(FileRef ref, bool* mayWrite) override;
  uint32_t OwnerOf(FileRef ref, std::wstring* sid) override;
  uint32_t CreateProtectedDir(const std::wstring& path) override;
  uint32_t WriteAll(FileRef to, const std::string& data) override;
  uint32_t SetLastWrite(FileRef ref, uint64_t lastWrite) override;
  uint32_t ReplaceWith(FileRef folder, FileRef from, const std::wstring& name) override;
  void Close(FileRef ref) override;
  uint32_t IdOf(FileRef ref, FileId* id) override;
  uint32_t ReadUpTo(FileRef from, uint64_t limit, std::string* data) override;
  uint32_t Flush(FileRef ref) override;
  uint32_t DeleteAtRestart(const std::wstring& path) override;

 private:
  // A new file with the rights of its folder.
  static uint32_t CreateWithFolderRights(FileRef folder, const std::wstring& name, FileRef* ref);
  // A new file, opened as CreateFileIn opens one, with the security
  // descriptor given (nullptr: the folder's inherited rights) and the
  // attributes it has from its first moment.
  static uint32_t CreateFileWithSecurity(FileRef folder, const std::wstring& name, void* security,
                                         FileRef* ref, ULONG attributes = FILE_ATTRIBUTE_NORMAL);
  // CreateFileWithSecurity with the program's own rights.
  static uint32_t CreateWithOwnRights(FileRef folder, const std::wstring& name, FileRef* ref,
                                      ULONG attributes);
};

namespace handles {

// The kernel handle behind an open entry.
HANDLE KernelHandleOf(FileRef ref);

// Whether anyone but Administrators, SYSTEM, TrustedInstaller and the
// running account when it is an administrator may use changeRights on what
// the owner and access list belong to: an untrusted owner, a missing list,
// or an entry of any kind that grants them to someone else.
bool OthersMayChange(void* owner, void* accessList, const GENERIC_MAPPING& mapping,
                     ACCESS_MASK changeRights);

}  // namespace handles

}  // namespace platform
