// The texts and addresses of the about dialog: its title, its block of
// text, the support mail link and the address of the version search.
#pragma once

#include <string>

namespace about {

// "Info über Tilvaro".
std::wstring AboutDialogTitle();
// The four paragraphs of the dialog, lines broken by a single CR.
std::wstring AboutDialogText();
// "mailto:" link to the maker's support mailbox with a subject naming the
// program, its version and the Windows version.
std::wstring SupportMailLink();
// The maker's version search, filled with program, version and Windows
// version, in lower case.
std::wstring VersionSearchAddress();

}  // namespace about
