// Text routines: backslash escapes and numbered placeholders %1 to %10.
#pragma once

#include <string>

namespace support {

std::wstring ExpandEscapes(const std::wstring& text);
std::wstring ReplacePlaceholders(const std::wstring& tmpl, const std::wstring& a1 = {},
                                 const std::wstring& a2 = {}, const std::wstring& a3 = {},
                                 const std::wstring& a4 = {}, const std::wstring& a5 = {},
                                 const std::wstring& a6 = {}, const std::wstring& a7 = {},
                                 const std::wstring& a8 = {}, const std::wstring& a9 = {},
                                 const std::wstring& a10 = {});
std::wstring FillTemplate(const std::wstring& tmpl, const std::wstring& a1 = {},
                          const std::wstring& a2 = {}, const std::wstring& a3 = {},
                          const std::wstring& a4 = {}, const std::wstring& a5 = {},
                          const std::wstring& a6 = {}, const std::wstring& a7 = {},
                          const std::wstring& a8 = {}, const std::wstring& a9 = {},
                          const std::wstring& a10 = {});

}  // namespace support
