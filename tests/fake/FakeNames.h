// Name helpers shared by the fakes: Windows paths split into parts, joined
// again, and compared without case.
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

// How deep a chain of links may go before a lookup gives up.
constexpr int kMaxLinkDepth = 16;

}  // namespace fake
