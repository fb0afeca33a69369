// Wine opens what a Unix link leads to even when asked for the link itself
// (FILE_OPEN_REPARSE_POINT), and then changes and deletes that target through
// every call; it cannot remove the link itself. The name it reports for such
// a handle is the target's: that tells the link. Windows needs none of this.
#pragma once

#include <windows.h>

#include <string>

namespace platform::handles {

bool OnWine();
// A 32-bit program on 64-bit Windows (or Wine) sees the system folder under
// another name.
bool RedirectedWow64();
// A full path as it is opened: for such a program, one in the system folder
// lies in the 32-bit system folder (SysWOW64).
std::wstring Wow64View(const std::wstring& path);
// The path of an open entry on its volume, e.g. \windows\system32.
bool NameOf(HANDLE handle, std::wstring* name);
// Whether the handle stands for another entry than the one of that volume
// path, compared as Wine reports names: without case, and without the
// blanks and dots at the end of each name, which Wine leaves out.
bool LeadsElsewhere(HANDLE handle, const std::wstring& expected);

}  // namespace platform::handles
