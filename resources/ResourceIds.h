// Identifiers of the resources in Tilvaro.rc, shared with the C++ code.
// Plain defines only: windres reads this file too.
#pragma once

#define IDI_TILVARO 1        // the program icon (lowest id: Explorer shows it)
#define IDC_MOUSE_POINTER 2  // the pointer over the maker's banner
#define IDB_LIGHTNING 101    // Image3 of the main window
#define IDB_BANNER_WIDE 102  // Image1 of the main window; turned upright, of the about dialog
