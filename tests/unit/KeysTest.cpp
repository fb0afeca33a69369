// The keys of the program's windows: Tab from every control, Esc dropped,
// access keys only with Alt, Enter on a focused button.
#include <gtest/gtest.h>

#include "ui/Keys.h"

namespace {

using ui::KeyAction;
using ui::KeyMessage;
using ui::KeyPress;
using ui::NamedKey;

TEST(ActionFor, EachKeyInEachPlace) {
  const struct {
    KeyPress press;
    KeyAction action;
  } cases[] = {
      // Tab and Shift+Tab, on a button and in the report alike.
      {{KeyMessage::kKeyDown, NamedKey::kTab, false, true}, KeyAction::kNextControl},
      {{KeyMessage::kKeyDown, NamedKey::kTab, false, false}, KeyAction::kNextControl},
      {{KeyMessage::kKeyDown, NamedKey::kTab, true, true}, KeyAction::kPreviousControl},
      {{KeyMessage::kKeyDown, NamedKey::kTab, true, false}, KeyAction::kPreviousControl},
      // Esc, and its character, reach no control and close nothing.
      {{KeyMessage::kKeyDown, NamedKey::kEscape, false, false}, KeyAction::kNothing},
      {{KeyMessage::kKeyDown, NamedKey::kEscape, false, true}, KeyAction::kNothing},
      {{KeyMessage::kChar, NamedKey::kEscape, false, false}, KeyAction::kNothing},
      // Enter presses a focused button; elsewhere it is left as it was.
      {{KeyMessage::kKeyDown, NamedKey::kEnter, false, true}, KeyAction::kPressButton},
      {{KeyMessage::kKeyDown, NamedKey::kEnter, false, false}, KeyAction::kAsDialog},
      // A plain letter goes to the focused control only, also to a button.
      {{KeyMessage::kChar, NamedKey::kOther, false, true}, KeyAction::kToControl},
      {{KeyMessage::kChar, NamedKey::kOther, true, false}, KeyAction::kToControl},
      // Alt + letter from any control.
      {{KeyMessage::kSysChar, NamedKey::kOther, false, true}, KeyAction::kAccessKey},
      {{KeyMessage::kSysChar, NamedKey::kOther, false, false}, KeyAction::kAccessKey},
      // Arrows and the rest.
      {{KeyMessage::kKeyDown, NamedKey::kOther, false, true}, KeyAction::kAsDialog},
      {{KeyMessage::kOther, NamedKey::kOther, false, false}, KeyAction::kAsDialog},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::ActionFor(c.press), c.action)
        << static_cast<int>(c.press.message) << " " << static_cast<int>(c.press.key) << " "
        << c.press.shift << " " << c.press.focusOnButton;
  }
}

TEST(IsAccessKey, TheLetterAfterASingleAmpersand) {
  const struct {
    const wchar_t* caption;
    wchar_t typed;
    bool matches;
  } cases[] = {
      {L"&Ende", L'e', true},
      {L"&Ende", L'E', true},
      {L"&Ende", L'n', false},
      {L"Suspekte &DLLs deaktivieren", L'd', true},
      {L"Suspekte &DLLs deaktivieren", L's', false},
      {L"Verzeichnis mit &Werbe- bannern löschen", L'w', true},
      {L"A && B", L'b', false},
      {L"A && &B", L'b', true},
      {L"A && &B", L'&', false},
      {L"Ende&", L'e', false},
      {L"\u00C3", L'\u00C3', false},
      {L"", L'e', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::IsAccessKey(c.caption, c.typed), c.matches)
        << c.caption << " " << static_cast<int>(c.typed);
  }
}

}  // namespace
