// Whole numbers, backslash escapes and numbered placeholders.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/Text.h"

namespace {

using support::Decimal;
using support::EqualsNoCase;
using support::ExpandEscapes;
using support::FillTemplate;
using support::ReplacePlaceholders;
using support::StartsWithNoCase;
using support::Widen;
using support::WithCrLf;

// The same digits as std::to_wstring, the edges of each width included.
TEST(Decimal, SameAsTheLibrary) {
  const int64_t cases[] = {0, 7, 10, -1, -10, 1995, INT32_MAX, UINT32_MAX, INT64_MAX, INT64_MIN};
  for (int64_t value : cases) EXPECT_EQ(Decimal(value), std::to_wstring(value)) << value;
}

// Each length of a UTF-8 sequence, read as the compiler writes the same
// character into a wide literal.
TEST(Widen, Table) {
  struct Case {
    const char8_t* in;
    std::wstring out;
  } cases[] = {
      {u8"", L""},
      {u8"Tilvaro", L"Tilvaro"},
      {u8"\r\n\t", L"\r\n\t"},
      {u8"Rückgabewert: größer, Läufe", L"Rückgabewert: größer, Läufe"},
      {u8"\u00A9 \u00FF \u0100 \u07FF", L"\u00A9 \u00FF \u0100 \u07FF"},
      {u8"Tilvaro_\u2026 \u2013 \u0800 \uFFFD", L"Tilvaro_\u2026 \u2013 \u0800 \uFFFD"},
      {u8"\U00010000 \U0001F600 \U0010FFFF", L"\xD800\xDC00 \xD83D\xDE00 \xDBFF\xDFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Widen(c.in), c.out) << c.out.size();
}

TEST(ExpandEscapes, Table) {
  struct Case {
    std::wstring in, out;
  } cases[] = {
      {L"", L""},           {L"no escapes at all", L"no escapes at all"},
      {L"a\\nb", L"a\rb"},  {L"a\\Nb", L"a\rb"},
      {L"\\t\\T", L"\t\t"}, {L"\\l\\L", L"\n\n"},
      {L"\\n\\l", L"\r\n"}, {L"\\h", L"\""},
      {L"\\H", L"\""},      {L"\\\\", L"\\"},
      {L"\\\\n", L"\\n"},  // an escaped backslash starts no new escape
      {L"\\x", L"x"},       {L"end\\", L"end"},
      {L"\\\\\\", L"\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandEscapes(c.in), c.out) << c.in;
}

TEST(ExpandEscapes, RegistryWarningBreaksAtLoneCarriageReturns) {
  const std::wstring text = ExpandEscapes(L"VORSICHT!\\n\\nSie sind");
  EXPECT_EQ(text, L"VORSICHT!\r\rSie sind");
  EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
}

TEST(ReplacePlaceholders, Table) {
  EXPECT_EQ(ReplacePlaceholders(L"", {}), L"");
  EXPECT_EQ(ReplacePlaceholders(L"?find_update&app=%1&ver=%2&win=%3", {L"a", L"b", L"c"}),
            L"?find_update&app=a&ver=b&win=c");
  EXPECT_EQ(ReplacePlaceholders(L"%1-%1", {L"x"}), L"x-x");
  EXPECT_EQ(ReplacePlaceholders(L"[%10]", {L"one", L"", L"", L"", L"", L"", L"", L"", L"", L"ten"}),
            L"[ten]");
  EXPECT_EQ(ReplacePlaceholders(L"a%3b%3c", {L"1", L"2", L""}), L"abc");
  EXPECT_EQ(ReplacePlaceholders(L"%9 %2", {L"", L"two", L"", L"", L"", L"", L"", L"", L"nine"}),
            L"nine two");
  // A later pass fills a placeholder that an earlier argument brought in.
  EXPECT_EQ(ReplacePlaceholders(L"%1", {L"<%2>", L"two"}), L"<two>");
  // An argument is inserted once per occurrence, not searched again.
  EXPECT_EQ(ReplacePlaceholders(L"%1", {L"%1%1"}), L"%1%1");
  EXPECT_EQ(ReplacePlaceholders(L"100%", {L"x"}), L"100%");
}

TEST(FillTemplate, PlaceholdersFirstThenEscapes) {
  EXPECT_EQ(FillTemplate(L""), L"");
  EXPECT_EQ(FillTemplate(L"%1\\n%2", {L"a", L"b"}), L"a\rb");
  EXPECT_EQ(FillTemplate(L"[%1]", {L"x\\ty"}), L"[x\ty]");
  // A backslash before a placeholder escapes the argument's first letter.
  EXPECT_EQ(FillTemplate(L"\\%1", {L"nx"}), L"\rx");
}

// A box's lone CR becomes CR LF for a static control or a console; what
// already is CR LF, and a lone LF, stay as they are.
TEST(WithCrLf, Table) {
  struct Case {
    std::wstring in, out;
  } cases[] = {
      {L"", L""},
      {L"one line", L"one line"},
      {L"a\rb", L"a\r\nb"},
      {L"a\r\rb", L"a\r\n\r\nb"},
      {L"end\r", L"end\r\n"},
      {L"\r", L"\r\n"},
      {L"a\r\nb", L"a\r\nb"},
      {L"a\r\r\nb", L"a\r\n\r\nb"},
      {L"a\nb", L"a\nb"},
      {L"a\n\rb", L"a\n\r\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithCrLf(c.in), c.out) << c.in.size();
}

// Only A-Z fold: an umlaut, a fullwidth letter or a Turkish dotted I is
// never taken for another letter.
TEST(NoCase, OnlyAsciiLettersFold) {
  struct Case {
    std::wstring a, b;
    bool equal, starts;
  } cases[] = {
      {L"AllUsers", L"allusers", true, true},
      {L"S-1-5-21", L"s-", false, true},
      {L"C:\\Windows\\System32\\x", L"c:\\windows\\system32\\", false, true},
      {L"\u00c4", L"\u00e4", false, false},   // Ä, ä
      {L"\u0130", L"i", false, false},        // İ
      {L"\uff33CAN", L"scan", false, false},  // fullwidth S
      {L"scan", L"scans", false, false},
      {L"", L"", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.b;
    EXPECT_EQ(StartsWithNoCase(c.a, c.b), c.starts) << c.b;
  }
}

}  // namespace
