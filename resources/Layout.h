// The layout of the program's three windows in twips (1/1440 inch; 15 twips
// are one pixel at 96 DPI). The windows scale these with MulDiv(twips, dpi,
// 1440), so every size and place lives here and nowhere else.
#pragma once

namespace layout {

struct Box {
  int left, top, width, height;
};

// A box given relative to its frame, moved into the frame's window.
constexpr Box Inside(const Box& frame, const Box& box) {
  return {frame.left + box.left, frame.top + box.top, box.width, box.height};
}

// Form1, the main window: client area, then the controls in tab order.
// Boxes inside a frame are relative to that frame.
inline constexpr int kForm1ClientWidth = 9015;
inline constexpr int kForm1ClientHeight = 5370;
inline constexpr Box kForm1Image3{60, 120, 1215, 5115};
inline constexpr Box kForm1FrameReport{1380, 60, 4635, 5175};
inline constexpr Box kForm1FrameCommands{6180, 60, 2715, 5175};
inline constexpr Box kForm1Report{120, 240, 4395, 4815};  // in kForm1FrameReport
// Btn by index, in kForm1FrameCommands.
inline constexpr Box kForm1Btn[8] = {
    {960, 3600, 795, 675},   // 0 Hilfe
    {1860, 3600, 735, 675},  // 1 Ende
    {120, 3600, 735, 675},   // 2 Info
    {120, 1920, 2475, 675},  // 3 Registierung säubern
    {120, 240, 2475, 675},   // 4 Suche
    {120, 2700, 2475, 675},  // 5 Werbebanner
    {120, 1140, 1815, 675},  // 6 DLLs deaktivieren
    {2040, 1140, 555, 675},  // 7 DLLs wiederherstellen
};
inline constexpr Box kForm1Image1{120, 4440, 2460, 645};  // in kForm1FrameCommands

// ProgressBarForm, the waiting window.
inline constexpr int kProgressClientWidth = 6150;
inline constexpr int kProgressClientHeight = 945;
inline constexpr Box kProgressPBar{120, 120, 5895, 435};
inline constexpr Box kProgressLabel1{0, 660, 6135, 195};

// InfoFormFreeware, the about dialog.
inline constexpr int kInfoClientWidth = 9390;
inline constexpr int kInfoClientHeight = 6360;
// Btn by index; index 2 does not exist.
inline constexpr Box kInfoBtn[4] = {
    {6480, 5700, 1575, 555},  // 0 E-Mail
    {1140, 5700, 2655, 555},  // 1 neue Version
    {0, 0, 0, 0},             // 2 (none)
    {8190, 5700, 1125, 555},  // 3 Fenster schliessen
};
inline constexpr Box kInfoImage1{90, 120, 915, 6135};
inline constexpr Box kInfoLabel{1140, 120, 8115, 5415};
// Line1 runs from (1140, 5580) to (9300, 5580).
inline constexpr Box kInfoLine1{1140, 5580, 8160, 0};

// Font sizes in hundredths of a point.
inline constexpr int kButtonFontCentipoints = 825;     // MS Sans Serif, bold
inline constexpr int kSymbolFontCentipoints = 1800;    // Wingdings
inline constexpr int kInfoLabelFontCentipoints = 975;  // Arial

}  // namespace layout
