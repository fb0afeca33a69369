// Name helpers shared by the fakes: Windows paths split into parts, joined
// again, and compared without case, and the names a C string cannot carry.
#pragma once

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace fake {

inline std::wstring Upper(const std::wstring& text) {
  std::wstring result = text;
  for (wchar_t& c : result) c = static_cast<wchar_t>(std::towupper(c));
  return result;
}

inline std::vector<std::wstring> Split(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (wchar_t c : path) {
    if (c == L'\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

inline std::wstring Join(const std::vector<std::wstring>& parts, size_t count) {
  std::wstring result;
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) result += L'\\';
    result += parts[i];
  }
  return result;
}

inline std::wstring Hex(uint32_t value) {
  wchar_t buffer[16];
  std::swprintf(buffer, 16, L"0x%X", value);
  return buffer;
}

inline bool Wild(const wchar_t* p, const wchar_t* n) {
  const wchar_t* starP = nullptr;
  const wchar_t* starN = nullptr;
  while (*n) {
    if (*p == L'?' || (*p && *p != L'*' && *p == *n)) {
      ++p;
      ++n;
    } else if (*p == L'*') {
      starP = p++;
      starN = n;
    } else if (starP) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (*p == L'*') ++p;
  return *p == 0;
}

// A name as an A function of Windows hands it on in code page 1252: what the
// code page holds stays, a few characters become their best-fit look-alike
// (the fullwidth forms their ASCII letters, set minus and the small reverse
// solidus a backslash), everything else '?'.
inline std::wstring AnsiBestFit(const std::wstring& text) {
  static const std::wstring kCp1252Extras =
      L"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D"
      L"\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E"
      L"\u0178";
  std::wstring result;
  for (wchar_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || kCp1252Extras.find(c) != std::wstring::npos)
      result += c;
    else if (c >= 0xFF01 && c <= 0xFF5E)
      result += static_cast<wchar_t>(c - 0xFEE0);
    else if (c == 0x2216 || c == 0xFE68)
      result += L'\\';
    else
      result += L'?';
  }
  return result;
}

// A name or path that the seam hands on as a C string: one that holds a NUL
// unit is refused, as Windows would see only the part before it.
inline bool HoldsNul(const std::wstring& text) { return text.find(L'\0') != std::wstring::npos; }

// How deep a chain of links may go before a lookup gives up.
constexpr int kMaxLinkDepth = 16;

}  // namespace fake
