// The keyboard decisions of the program's windows (see Keys.h).
#include "ui/Keys.h"

#include <cwctype>

namespace ui {

KeyAction ActionFor(const KeyPress& press) {
  switch (press.message) {
    case KeyMessage::kKeyDown:
      switch (press.key) {
        case NamedKey::kTab:
          // Also from the report, which as a multi-line text box would keep
          // Tab for itself.
          return press.shift ? KeyAction::kPreviousControl : KeyAction::kNextControl;
        case NamedKey::kEscape:
          // No window of the program has a cancel button; a multi-line text
          // box would otherwise close the window.
          return KeyAction::kNothing;
        case NamedKey::kEnter:
          return press.focusOnButton ? KeyAction::kPressButton : KeyAction::kAsDialog;
        case NamedKey::kOther:
          return KeyAction::kAsDialog;
      }
      return KeyAction::kAsDialog;
    case KeyMessage::kChar:
      // A plain letter never works as an access key, also on a button.
      return press.key == NamedKey::kEscape ? KeyAction::kNothing : KeyAction::kToControl;
    case KeyMessage::kSysChar:
      return KeyAction::kAccessKey;
    case KeyMessage::kOther:
      return KeyAction::kAsDialog;
  }
  return KeyAction::kAsDialog;
}

bool IsAccessKey(std::wstring_view caption, wchar_t typed) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] == L'&') {
      ++i;
      continue;
    }
    return typed != L'&' && std::towupper(caption[i + 1]) == std::towupper(typed);
  }
  return false;
}

}  // namespace ui
