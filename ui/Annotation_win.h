// Hands a window's table of annotations (ui/Annotation.h) to Windows: the
// dynamic annotation of oleacc overrides the name, role or state of the
// accessible object that Windows itself makes for a standard control, and
// screen readers ask that object. oleacc comes from the system directory
// and is loaded only on the first call, so a program that no screen reader
// asks never loads it.
#pragma once

#include <windows.h>

#include <span>

#include "ui/Annotation.h"

namespace ui {

// Annotates the controls of window (found by id) as the table says. False
// where this Windows cannot: no oleacc, or one without annotation (Windows
// before XP without the accessibility update, Wine); the controls then stay
// as Windows reads them.
bool Annotate(HWND window, std::span<const ControlAnnotation> annotations);

// Takes the annotations of Annotate off again, so oleacc lets go of what it
// keeps for them; before the window is destroyed.
void ClearAnnotations(HWND window, std::span<const ControlAnnotation> annotations);

}  // namespace ui
