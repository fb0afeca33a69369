// Help and browser launch: everything the program hands to the shell.
#pragma once

#include <string>

#include "platform/Desktop.h"
#include "platform/System.h"

namespace support {

// The maker's web host (no scheme; the site opens as http://) and support
// mailbox.
inline constexpr wchar_t kMakerSite[] = L"www.movarin.example";
inline constexpr wchar_t kMakerMailbox[] = L"support@movarin.example";
// The tooltip and spoken name of the pictures that open the maker's site, in
// the main window and in the about dialog: one text for both.
inline constexpr wchar_t kMakerSiteTooltip[] =
    L"Klicken Sie hier, um noch mehr interessante Movarin-Programme kennenzulernen ...";

// Opens path, or else hilfe.htm or index.htm beside the program; on return
// path holds the last path tried.
void ShowHelp(std::wstring& path, bool announce);
// Window show commands (SW_ values).
constexpr int kSwShowNormal = 1;
constexpr int kSwShowMaximized = 3;

// How ShellOpen hands a target on.
enum class ShellWay {
  kProgram,          // the program's own "Open"
  kUserElseProgram,  // the desktop shell's, as the signed-in user; when no
                     // shell answers, the program's own, which hands on no
                     // rights that the shell lacks
  kUserElseShowIt,   // the desktop shell's, as the signed-in user; when no
                     // shell answers, the target is shown for the user to
                     // open, never opened with the program's rights
};
// The way for a program that runs elevated (on XP: as an administrator) or
// not, on a Windows version (nullptr: unknown), beside a desktop shell that
// may do what shell says.
ShellWay ChooseShellWay(const platform::OsVersion* version, bool elevated,
                        platform::Desktop::ShellRights shell);

// Hands target to the shell's "Open", as ChooseShellWay says; show 0 means a
// normal window. The working folder is the system directory. False when
// nothing was handed on and the target was shown in a box instead.
bool ShellOpen(const std::wstring& target, int show);
void OpenMakerSite();

}  // namespace support
