// Text to and from the system's ANSI code page, for the calls that are ANSI
// by design (the registry, the shell, the system folder), and to another
// code page (the console's).
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// Text in the given code page; what it cannot show becomes its default
// character.
inline std::string ToCodePage(const std::wstring& text, UINT codePage) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(length, '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

inline std::string ToAnsi(const std::wstring& text) { return ToCodePage(text, CP_ACP); }

// Converts `size` bytes, NULs included.
inline std::wstring FromAnsi(const char* text, size_t size) {
  if (size == 0) return {};
  const int bytes = static_cast<int>(size);
  const int length = MultiByteToWideChar(CP_ACP, 0, text, bytes, nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, bytes, wide.data(), length);
  return wide;
}

}  // namespace platform
