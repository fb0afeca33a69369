// Window classes, captions and control identifiers of the program's windows.
// The end-to-end tests find the windows and controls by these.
#pragma once

namespace app {

// Form1, the main window. Btn index i has the id kIdBtnBase + i.
inline constexpr wchar_t kForm1Class[] = L"TilvaroForm1";
constexpr int kIdBtnBase = 100;
constexpr int kIdReport = 200;
constexpr int kIdFrameReport = 300;    // Frame1 index 0
constexpr int kIdFrameCommands = 301;  // Frame1 index 1
constexpr int kIdImage1 = 400;
constexpr int kIdImage3 = 401;

// ProgressBarForm, the waiting window.
inline constexpr wchar_t kProgressBarFormClass[] = L"TilvaroProgressBarForm";
constexpr int kIdPBar = 500;
constexpr int kIdLabel1 = 501;

// InfoFormFreeware, the about dialog. Btn index i has the id kIdInfoBtnBase + i.
inline constexpr wchar_t kInfoFormClass[] = L"TilvaroInfoFormFreeware";
constexpr int kIdInfoBtnBase = 600;
constexpr int kIdInfoLabel = 700;
constexpr int kIdInfoImage1 = 701;

}  // namespace app
