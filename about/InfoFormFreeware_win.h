// InfoFormFreeware, the about dialog: one modeless instance that lives on
// its own, independent of the main window.
#pragma once

namespace about {

// Opens the dialog, or brings the open one forward unchanged.
void ShowAboutDialog();

}  // namespace about
