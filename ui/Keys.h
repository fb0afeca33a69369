// What the program's windows do with a key before the control with the focus
// sees it: Tab moves through the controls from every control, Esc does
// nothing, access keys need Alt, and Enter presses a focused button.
#pragma once

#include <string_view>

namespace ui {

// The keyboard message, as far as the decision needs it.
enum class KeyMessage {
  kKeyDown,  // a key pressed without Alt
  kChar,     // the character of such a key
  kSysChar,  // the character of a key pressed with Alt
  kOther,
};

// The keys that the windows handle themselves; every other key is kOther.
enum class NamedKey { kTab, kEscape, kEnter, kOther };

struct KeyPress {
  KeyMessage message = KeyMessage::kOther;
  NamedKey key = NamedKey::kOther;
  bool shift = false;
  // The control with the focus is a push button.
  bool focusOnButton = false;
};

enum class KeyAction {
  kNextControl,      // the focus goes to the next control in tab order
  kPreviousControl,  // ... to the previous one
  kNothing,          // the key is dropped
  kPressButton,      // the focused push button is pressed
  kAccessKey,        // the control whose caption marks the character
  kToControl,        // only the control with the focus sees it
  kAsDialog,         // the rest of the keyboard handling of a dialog box
};

KeyAction ActionFor(const KeyPress& press);

// Whether typed is the access key that the caption marks with "&" (a double
// "&&" is a plain ampersand); letters match in either case.
bool IsAccessKey(std::wstring_view caption, wchar_t typed);

}  // namespace ui
