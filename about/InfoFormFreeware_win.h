// InfoFormFreeware, the about dialog: one modeless instance that lives on
// its own, independent of the main window.
#pragma once

namespace about {

// The window class and the control ids; the end-to-end tests find the dialog
// and its controls by these. Btn index i has the id kIdInfoBtnBase + i.
inline constexpr wchar_t kInfoFormClass[] = L"TilvaroInfoFormFreeware";
constexpr int kIdInfoBtnBase = 600;
constexpr int kIdInfoLabel = 700;
constexpr int kIdInfoImage1 = 701;

// Opens the dialog, or brings the open one forward unchanged.
void ShowAboutDialog();

}  // namespace about
