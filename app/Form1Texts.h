// The words of the main window Form1: its class and control ids, the
// captions of Btn, the tooltips, and what a screen reader is told where a
// caption does not say it.
#pragma once

#include "app/Commands.h"
#include "support/Help.h"
#include "ui/Annotation.h"

namespace app {

// The window class and the control ids; the end-to-end tests find the window
// and its controls by these. Btn index i has the id kIdBtnBase + i.
inline constexpr wchar_t kForm1Class[] = L"TilvaroForm1";
constexpr int kIdBtnBase = 100;
constexpr int kIdReport = 200;
constexpr int kIdFrameReport = 300;    // Frame1 index 0
constexpr int kIdFrameCommands = 301;  // Frame1 index 1
constexpr int kIdImage1 = 400;
constexpr int kIdImage3 = 401;

// Btn captions by index; index 7 is one Wingdings character (a round arrow).
inline constexpr const wchar_t* kBtnCaptions[8] = {
    L"&Hilfe",
    L"&Ende",
    L"&Info",
    L"&Registierung säubern",
    L"&Suche nach CyDoor auf diesem PC starten",
    L"Verzeichnis mit &Werbe- bannern löschen",
    L"Suspekte &DLLs deaktivieren",
    L"\u00C3",
};

inline constexpr const wchar_t* kImage1Tooltip = support::kMakerSiteTooltip;

// What the symbol of Btn index 7 does: its tooltip and its name.
inline constexpr wchar_t kRestoreWords[] = L"Deaktivierte DLLs wiederherstellen";

// Every other control is read by its window text: the buttons by their
// captions, the frames by theirs.
inline constexpr ui::ControlAnnotation kForm1Annotations[] = {
    {.id = kIdBtnBase + kBtnRestore, .name = kRestoreWords},
    {.id = kIdImage1, .name = kImage1Tooltip, .link = true},
    {.id = kIdReport, .name = L"Zustandsbericht"},
    {.id = kIdImage3, .hidden = true},
};

}  // namespace app
