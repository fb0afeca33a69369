// Help and browser launch: everything the program hands to the shell.
#pragma once

#include <string>

namespace support {

// The maker's web host (no scheme; the site opens as http://) and support
// mailbox.
inline constexpr wchar_t kMakerSite[] = L"www.movarin.example";
inline constexpr wchar_t kMakerMailbox[] = L"support@movarin.example";

// Opens path, or else hilfe.htm or index.htm beside the program; on return
// path holds the last path tried.
void ShowHelp(std::wstring& path, bool announce);
// Window show commands (SW_ values).
constexpr int kSwShowNormal = 1;
constexpr int kSwShowMaximized = 3;

// Hands target to the shell's "Open"; show 0 means a normal window. When the
// program runs elevated on Vista or later, the desktop shell opens it as the
// signed-in user where it can. The working folder is the system directory.
void ShellOpen(const std::wstring& target, int show);
void OpenMakerSite();

}  // namespace support
