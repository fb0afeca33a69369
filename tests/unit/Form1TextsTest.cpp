// What a screen reader says for the controls of the main window, from the
// captions and the table of annotations that the window hands to Windows:
// words for every command and for the report, a link for the banner, and
// nothing for the lightning bolt. Wine cannot annotate, so this table is
// where the annotated names are tested (the Win32 contract test asks
// Windows itself where it can).
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>

#include "app/Form1Texts.h"

namespace {

using app::kForm1Annotations;

const ui::ControlAnnotation* AnnotationOf(int id) {
  for (const ui::ControlAnnotation& annotation : kForm1Annotations) {
    if (annotation.id == id) return &annotation;
  }
  return nullptr;
}

// As Windows reads a control: the annotated name, else the window text
// without the mark of its access key.
std::wstring Spoken(int id, const wchar_t* windowText) {
  const ui::ControlAnnotation* annotation = AnnotationOf(id);
  if (annotation && annotation->name) return annotation->name;
  std::wstring text = windowText;
  if (const size_t mark = text.find(L'&'); mark != std::wstring::npos) text.erase(mark, 1);
  return text;
}

// At least one word: three letters in a row.
bool HasWord(const std::wstring& text) {
  int run = 0;
  for (wchar_t c : text) {
    run = std::iswalpha(static_cast<wint_t>(c)) ? run + 1 : 0;
    if (run == 3) return true;
  }
  return false;
}

TEST(Form1Texts, EveryCommandIsReadAsWordsOfItsOwn) {
  std::set<std::wstring> heard;
  for (int index = 0; index < 8; ++index) {
    const std::wstring spoken = Spoken(app::kIdBtnBase + index, app::kBtnCaptions[index]);
    EXPECT_TRUE(HasWord(spoken)) << "Btn " << index << " is read as \"" << spoken << "\"";
    EXPECT_TRUE(heard.insert(spoken).second) << "two commands are read as \"" << spoken << "\"";
  }
  // The symbol itself says nothing.
  EXPECT_FALSE(HasWord(app::kBtnCaptions[app::kBtnRestore]));
}

TEST(Form1Texts, TheReportIsNamedAndTheBannerIsALink) {
  EXPECT_EQ(L"Zustandsbericht", Spoken(app::kIdReport, L""));
  const ui::ControlAnnotation* banner = AnnotationOf(app::kIdImage1);
  ASSERT_NE(nullptr, banner);
  EXPECT_TRUE(banner->link);
  EXPECT_EQ(std::wstring(app::kImage1Tooltip), Spoken(app::kIdImage1, L""));
}

TEST(Form1Texts, OnlyTheLightningBoltIsPassedOver) {
  for (const ui::ControlAnnotation& annotation : kForm1Annotations) {
    EXPECT_EQ(annotation.id == app::kIdImage3, annotation.hidden) << annotation.id;
    // A control that is passed over has no name to be read.
    if (annotation.hidden) {
      EXPECT_EQ(nullptr, annotation.name);
    }
  }
  ASSERT_NE(nullptr, AnnotationOf(app::kIdImage3));
}

}  // namespace
