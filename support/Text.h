// Text routines: backslash escapes, numbered placeholders %1 to %10 and
// line breaks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The decimal digits of value, after a minus sign when it is below zero:
// what std::to_wstring gives, without the C library's formatted printing.
std::wstring Decimal(int64_t value);

// The parts one after another, in one allocation: what a chain of + would
// give, with one call where the chain makes one per part and a temporary
// text for each.
std::wstring Concat(std::initializer_list<std::wstring_view> parts);

// The UTF-16 form of a UTF-8 text. The long German texts are kept as UTF-8,
// which takes half the room of UTF-16 in the program, and become wide texts
// only where they are used.
std::wstring Widen(const char8_t* utf8);

std::wstring ExpandEscapes(const std::wstring& text);
// Replaces %1 to %10 by the texts of args in that order; a placeholder
// without a text becomes empty, texts beyond the tenth are not used.
std::wstring ReplacePlaceholders(const std::wstring& tmpl, const std::vector<std::wstring>& args);
// ReplacePlaceholders, then ExpandEscapes.
std::wstring FillTemplate(const std::wstring& tmpl, const std::vector<std::wstring>& args = {});
// Every lone CR (the line break of a message box) as CR LF, the line break
// of a static control and of a console; CR LF stays as it is.
std::wstring WithCrLf(const std::wstring& text);

// Comparisons that ignore the case of the letters A-Z only, as names of
// switches, SIDs and paths the program builds itself need.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);

}  // namespace support
