// Version texts, dialog placement and the about dialog's texts and links.
#include <gtest/gtest.h>

#include "about/AboutTexts.h"
#include "about/Version.h"
#include "tests/fake/Fakes.h"

namespace {

using about::ProgramVersionText;

// The low byte of format picks the style: 0 puts the version in brackets after a space, 1 leaves
// it plain, and other values (2, 258, 0x1FF) give an empty text. Adding 256 shortens it: a
// revision below 100 vanishes, and from 100 on it becomes a letter, revision / 100 rounded with
// halves going to the even number. So 150 (1.5) and 250 (2.5) both give b, 251 gives c and 350
// (3.5) gives d.
TEST(ProgramVersionText, Table) {
  struct Case {
    int32_t format;
    int minor, revision;
    const wchar_t* text;
  } cases[] = {
      {256, 11, 1, L" (V2.11)"},
      {1, 11, 1, L"2.11.1"},
      {1, 11, 0, L"2.11.0"},
      {256, 11, 0, L" (V2.11)"},
      {256, 11, 99, L" (V2.11)"},
      {256, 11, 100, L" (V2.11a)"},
      {256, 11, 149, L" (V2.11a)"},
      {256, 11, 150, L" (V2.11b)"},
      {256, 11, 249, L" (V2.11b)"},
      {256, 11, 250, L" (V2.11b)"},
      {256, 11, 251, L" (V2.11c)"},
      {256, 11, 350, L" (V2.11d)"},
      {1, 11, 100, L"2.11.100"},
      {0, 11, 1, L" (V2.11.1)"},
      {257, 11, 150, L"2.11b"},
      {1, 5, 1, L"2.5.1"},
      {2, 11, 1, L""},
      {258, 11, 1, L""},
      {0x1FF, 11, 1, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramVersionText(c.format, 2, c.minor, c.revision), c.text)
        << c.format << " " << c.revision;
  // Without the other arguments the program's own version is used, here 2.11 revision 1.
  EXPECT_EQ(ProgramVersionText(256), L" (V2.11)");
  EXPECT_EQ(ProgramVersionText(1), L"2.11.1");
}

TEST(WindowsVersion, PacksAndPrintsEverySystem) {
  struct Case {
    platform::OsVersion os;
    // When the query fails, the code is 0 whatever os holds.
    bool succeeds;
    int32_t code;
    const wchar_t* text;
  } cases[] = {
      {{0, 0, 0x040003B6, 1}, true, 0x040003B6, L"4.0.950"},
      {{4, 10, 0x040A08AE, 1}, true, 0x040A08AE, L"4.10.2222"},
      {{4, 90, 0x045A0BB8, 1}, true, 0x045A0BB8, L"4.90.3000"},
      {{5, 0, 2195, 2}, true, 0x05000893, L"5.0.2195"},
      {{5, 1, 2600, 2}, true, 0x05010A28, L"5.1.2600"},
      {{6, 1, 7601, 2}, true, 0x06011DB1, L"6.1.7601"},
      // Only the low 16 bits of an NT build count.
      {{10, 0, 0x14A3F, 2}, true, 0x0A004A3F, L"10.0.19007"},
      // A major of 128 or more lands in the sign bit; the text stays unsigned.
      {{200, 1, 5, 2}, true, static_cast<int32_t>(0xC8010005u), L"200.1.5"},
      {{5, 1, 2600, 2}, false, 0, L"0.0.0"},
  };
  for (const Case& c : cases) {
    fake::Fakes fakes;
    fakes.system.SetOsVersion(c.os, c.succeeds);
    EXPECT_EQ(about::WindowsVersionCode(), c.code) << c.text;
    EXPECT_EQ(about::WindowsVersionText(), c.text);
  }
}

TEST(DialogPlacement, TopLeftOnSmallScreensCentredOtherwise) {
  // One small side is enough: a width up to 640 or a height up to 480.
  EXPECT_TRUE(about::UseTopLeftCorner(640, 480));
  EXPECT_TRUE(about::UseTopLeftCorner(1024, 480));
  EXPECT_TRUE(about::UseTopLeftCorner(640, 1024));
  EXPECT_FALSE(about::UseTopLeftCorner(641, 481));
  EXPECT_FALSE(about::UseTopLeftCorner(800, 600));

  // Half the difference, (12000 - 9600) / 2; a window larger than the screen gets a negative
  // position, not 0.
  EXPECT_EQ(about::CenteredPosition(12000, 9600), 1200);
  EXPECT_EQ(about::CenteredPosition(12001, 9600), 1200);
  EXPECT_EQ(about::CenteredPosition(9600, 9601), 0);   // -0.5 towards zero
  EXPECT_EQ(about::CenteredPosition(9600, 9603), -1);  // -1.5 towards zero
  EXPECT_EQ(about::CenteredPosition(9000, 9600), -300);
}

TEST(AboutTexts, DialogTextHasFourParagraphs) {
  fake::Fakes fakes;
  fakes.system.SetNow({2026, 1, 2, 3, 4, 5});
  const std::wstring text = about::AboutDialogText();
  // Paragraphs are separated by carriage returns alone.
  EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
  std::vector<std::wstring> paragraphs;
  for (size_t from = 0;;) {
    size_t at = text.find(L"\r\r", from);
    paragraphs.push_back(text.substr(from, at - from));
    // Must come before the step below: npos + 2 would wrap round to 1 and the loop would never
    // end.
    if (at == std::wstring::npos) break;
    from = at + 2;
  }
  // Stops the test here, since the checks below index up to paragraphs[3].
  ASSERT_EQ(paragraphs.size(), 4u);
  EXPECT_EQ(paragraphs[0], L"Tilvaro (V2.11) \u2013 Befreit Ihren PC von CyDoor-Spyware");
  EXPECT_EQ(paragraphs[1],
            L"\u00A9 1995-2026 Movarin \u2013 Softwareentwicklung (support@movarin.example).");
  EXPECT_EQ(paragraphs[2].find(L'\r'), std::wstring::npos);
  EXPECT_EQ(paragraphs[3],
            L"Verbesserungsvorschläge sind mir immer gern willkommen. Weitere interessante Tools "
            L"und Infos finden Sie auf meiner Web-Site unter WWW.MOVARIN.EXAMPLE");
  EXPECT_EQ(about::AboutDialogTitle(), L"Info über Tilvaro");
}

// The spaces and brackets of the subject stay as they are, without percent encoding.
TEST(AboutTexts, MailLinkKeepsCaseAndBrackets) {
  fake::Fakes fakes;
  fakes.system.SetOsVersion({4, 10, 0x040A08AE, 1});
  EXPECT_EQ(about::SupportMailLink(),
            L"mailto:support@movarin.example?subject=Ihre Software Tilvaro (V2.11) unter Windows "
            L"4.10.2222");
}

TEST(AboutTexts, VersionSearchIsLowerCase) {
  fake::Fakes fakes;
  fakes.system.SetOsVersion({5, 1, 2600, 2});
  EXPECT_EQ(about::VersionSearchAddress(),
            L"http://www.movarin.example/?find_update&app=tilvaro&ver=2.11.1&win=5.1.2600");
}

}  // namespace
