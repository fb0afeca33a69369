// A fake world with the program's folders and a main view that records what
// the scan sets, shared by the scan, removal and command tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "tests/fake/Fakes.h"

namespace testing_world {

constexpr wchar_t kSys[] = L"C:\\WINDOWS\\SYSTEM\\";
constexpr wchar_t kCache[] = L"C:\\WINDOWS\\SYSTEM\\ADCACHE\\";
constexpr wchar_t kBackup[] = L"C:\\Programme\\Tilvaro\\UndoDlls\\";
constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RecordingView : public scan::MainView {
 public:
  void ShowFinding(scan::Finding finding, bool present) override { found[finding] = present; }
  void SetReport(const std::wstring& text) override {
    report = text;
    ++reports;
  }
  std::map<scan::Finding, bool> found;
  std::wstring report;
  int reports = 0;
};

// The program's folders in the fakes, and the catalogue filled.
inline void Prepare(fake::Fakes& fakes) {
  fakes.files.SetSystemDir(L"C:\\WINDOWS\\SYSTEM");
  fakes.files.AddDir(L"C:\\WINDOWS\\SYSTEM");
  fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
  fakes.registry.AddKey(platform::kHkeyLocalMachine, kRun);
  ASSERT_EQ(scan::InitTargets(), 0u);
  fakes.files.ClearFileLog();
}

class World : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(fakes); }
  void TearDown() override { EXPECT_EQ(fakes.registry.OpenKeyCount(), 0); }

  void Scan() { scan::RunScan(view); }
  std::wstring Sys(const std::wstring& name) const { return kSys + name; }
  std::wstring Cache(const std::wstring& name) const { return kCache + name; }
  std::wstring Backup(const std::wstring& name) const { return kBackup + name; }

  // The report cut at CR LF.
  std::vector<std::wstring> ReportLines() const {
    std::vector<std::wstring> lines;
    const std::wstring& r = view.report;
    size_t from = 0;
    for (size_t at; (at = r.find(L"\r\n", from)) != std::wstring::npos; from = at + 2)
      lines.push_back(r.substr(from, at - from));
    EXPECT_EQ(from, r.size()) << "report does not end in CR LF";
    return lines;
  }

  fake::Fakes fakes;
  RecordingView view;
};

}  // namespace testing_world
