// Text routines: backslash escapes, numbered placeholders %1 to %10 and
// line breaks.
#include "support/Text.h"

#include <iterator>

namespace support {

std::wstring Concat(std::initializer_list<std::wstring_view> parts) {
  size_t size = 0;
  for (std::wstring_view part : parts) size += part.size();
  std::wstring text;
  text.reserve(size);
  for (std::wstring_view part : parts) text.append(part);
  return text;
}

std::wstring Widen(const char8_t* utf8) {
  std::wstring text;
  for (const char8_t* at = utf8; *at;) {
    const uint32_t lead = *at++;
    // The bytes that follow the lead byte: none for ASCII, else one to three.
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    uint32_t c = more ? lead & (0x7F >> (more + 1)) : lead;
    for (int n = 0; n < more && *at; ++n) c = c << 6 | (*at++ & 0x3F);
    if (c > 0xFFFF) {  // beyond the first plane: a surrogate pair
      text += static_cast<wchar_t>(0xD7C0 + (c >> 10));
      c = 0xDC00 | (c & 0x3FF);
    }
    text += static_cast<wchar_t>(c);
  }
  return text;
}

namespace {

// Replaces every occurrence of what, left to right; inserted text is not
// searched again in the same pass.
void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  size_t at = text.find(what);
  if (at == std::wstring::npos) return;
  std::wstring result;
  result.reserve(text.size());
  size_t from = 0;
  for (; at != std::wstring::npos; at = text.find(what, from)) {
    result.append(text, from, at - from);
    result.append(with);
    from = at + what.size();
  }
  result.append(text, from, std::wstring::npos);
  text.swap(result);
}

}  // namespace

std::wstring Decimal(int64_t value) {
  // Negated as unsigned, so that the smallest value has its digits too.
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  wchar_t digits[21];
  size_t first = std::size(digits);
  do {
    // Divided by ten 16 bits at a time, which 32-bit code does without the
    // compiler's library routine for 64-bit division.
    uint64_t quotient = 0;
    uint32_t remainder = 0;
    for (int shift = 48; shift >= 0; shift -= 16) {
      const uint32_t part = remainder << 16 | static_cast<uint32_t>(rest >> shift & 0xFFFF);
      quotient |= static_cast<uint64_t>(part / 10) << shift;
      remainder = part % 10;
    }
    digits[--first] = static_cast<wchar_t>(L'0' + remainder);
    rest = quotient;
  } while (rest != 0);
  if (value < 0) digits[--first] = L'-';
  return std::wstring(digits + first, std::size(digits) - first);
}

std::wstring ExpandEscapes(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size());
  bool escaped = false;
  for (wchar_t c : text) {
    if (escaped) {
      switch (c) {
        case L't':
        case L'T':
          c = L'\t';
          break;
        case L'n':
        case L'N':
          c = L'\r';
          break;  // a lone CR: the message box breaks there
        case L'l':
        case L'L':
          c = L'\n';
          break;
        case L'h':
        case L'H':
          c = L'"';
          break;
        default:
          break;
      }
      escaped = false;
      result.push_back(c);
    } else if (c == L'\\') {
      escaped = true;
    } else {
      result.push_back(c);
    }
  }
  return result;
}

std::wstring ReplacePlaceholders(const std::wstring& tmpl, const std::vector<std::wstring>& args) {
  const auto arg = [&](size_t n) { return n <= args.size() ? args[n - 1] : std::wstring(); };
  std::wstring text = tmpl;
  // %10 first, so that it is never read as %1 followed by a 0.
  ReplaceAll(text, L"%10", arg(10));
  for (size_t n = 1; n <= 9; ++n) ReplaceAll(text, L"%" + Decimal(static_cast<int64_t>(n)), arg(n));
  return text;
}

std::wstring FillTemplate(const std::wstring& tmpl, const std::vector<std::wstring>& args) {
  return ExpandEscapes(ReplacePlaceholders(tmpl, args));
}

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) result += L'\n';
  }
  return result;
}

namespace {

wchar_t FoldCase(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - 0x20 : c; }

}  // namespace

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace support
