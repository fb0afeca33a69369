// The file operations through handles on Windows, for Win32Files_win.cpp:
// native opens relative to a folder handle, exact names, links opened as
// links (Win32FileHandles_win.cpp), and the owner and access checks
// (Win32FileSecurity_win.cpp); Unix links under Wine: WineLinks_win.h.
#pragma once

#include <functional>
#include <string>

// Brings windows.h without its DeleteFile macro.
#include "platform/win32/Services_win.h"

namespace platform::handles {

uint32_t OpenPath(const std::wstring& path, OpenAs as, FileRef* ref);
uint32_t OpenChild(FileRef folder, const std::wstring& name, OpenAs as, FileRef* ref);
uint32_t List(FileRef folder, const std::function<bool(const DirEntry&)>& visit);
uint32_t Info(FileRef ref, FileInfo* info);
uint32_t SetAttributesOf(FileRef ref, uint32_t attributes);
uint32_t DeleteOpened(FileRef ref);
uint32_t CreateFileIn(FileRef folder, const std::wstring& name, bool replace, FileRef* ref);
uint32_t CopyData(FileRef from, FileRef to);
uint32_t ReadAll(FileRef from, std::string* data);
uint32_t WriteAll(FileRef to, const std::string& data);
uint32_t SetLastWrite(FileRef ref, uint64_t lastWrite);
// A new file, opened as CreateFileIn opens one, with the security
// descriptor given (nullptr: the folder's inherited rights).
uint32_t CreateFileWithSecurity(FileRef folder, const std::wstring& name, void* security,
                                FileRef* ref);
uint32_t ReplaceWith(FileRef folder, FileRef from, const std::wstring& name);
void Close(FileRef ref);
// The kernel handle behind an open entry.
HANDLE KernelHandleOf(FileRef ref);

uint32_t OwnerIsTrusted(FileRef ref, bool* trusted);
// Whether anyone but Administrators, SYSTEM, TrustedInstaller and the
// running account when it is an administrator may use changeRights on what
// the owner and access list belong to: an untrusted owner, a missing list,
// or an entry of any kind that grants them to someone else.
bool OthersMayChange(void* owner, void* accessList, const GENERIC_MAPPING& mapping,
                     ACCESS_MASK changeRights);
uint32_t OthersMayWrite(FileRef folder, bool* mayWrite);
uint32_t CreateProtectedDir(const std::wstring& path);
uint32_t CreateProtectedFileIn(FileRef folder, const std::wstring& name, FileRef* ref);

}  // namespace platform::handles
