// The file operations through handles on Windows, for Win32Files_win.cpp:
// native opens relative to a folder handle, exact names, links opened as
// links (Win32FileHandles_win.cpp), and the owner and access checks
// (Win32FileSecurity_win.cpp); Unix links under Wine: WineLinks_win.h.
#pragma once

#include <functional>
#include <string>

// Brings windows.h without its DeleteFile macro.
#include "platform/Win32Platform_win.h"

namespace platform::handles {

uint32_t OpenPath(const std::wstring& path, OpenAs as, FileRef* ref);
uint32_t OpenChild(FileRef folder, const std::wstring& name, OpenAs as, FileRef* ref);
uint32_t List(FileRef folder, const std::function<bool(const DirEntry&)>& visit);
uint32_t Info(FileRef ref, FileInfo* info);
uint32_t SetAttributesOf(FileRef ref, uint32_t attributes);
uint32_t DeleteOpened(FileRef ref);
uint32_t CreateFileIn(FileRef folder, const std::wstring& name, bool replace, FileRef* ref);
uint32_t CopyData(FileRef from, FileRef to);
void Close(FileRef ref);
// The kernel handle behind an open entry.
HANDLE KernelHandleOf(FileRef ref);

uint32_t OwnerIsTrusted(FileRef ref, bool* trusted);
uint32_t OthersMayWrite(FileRef folder, bool* mayWrite);
uint32_t CreateProtectedDir(const std::wstring& path);

}  // namespace platform::handles
