// Text routines: backslash escapes and numbered placeholders %1 to %10.
#pragma once

#include <string>
#include <vector>

namespace support {

std::wstring ExpandEscapes(const std::wstring& text);
// Replaces %1 to %10 by the texts of args in that order; a placeholder
// without a text becomes empty, texts beyond the tenth are not used.
std::wstring ReplacePlaceholders(const std::wstring& tmpl, const std::vector<std::wstring>& args);
// ReplacePlaceholders, then ExpandEscapes.
std::wstring FillTemplate(const std::wstring& tmpl, const std::vector<std::wstring>& args = {});

}  // namespace support
