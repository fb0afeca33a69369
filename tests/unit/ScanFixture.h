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

// The program's three folders: as the fake names them, and with the
// backslash as the catalogue writes them.
constexpr wchar_t kSysFolder[] = L"C:\\WINDOWS\\SYSTEM";
constexpr wchar_t kCacheFolder[] = L"C:\\WINDOWS\\SYSTEM\\ADCACHE";
constexpr wchar_t kBackupFolder[] = L"C:\\Programme\\Tilvaro\\UndoDlls";
constexpr wchar_t kSys[] = L"C:\\WINDOWS\\SYSTEM\\";
constexpr wchar_t kCache[] = L"C:\\WINDOWS\\SYSTEM\\ADCACHE\\";
constexpr wchar_t kBackup[] = L"C:\\Programme\\Tilvaro\\UndoDlls\\";
// An entry of each folder by its name there.
inline std::wstring Sys(const std::wstring& name) { return kSys + name; }
inline std::wstring Cache(const std::wstring& name) { return kCache + name; }
inline std::wstring Backup(const std::wstring& name) { return kBackup + name; }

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
  fakes.files.SetSystemDir(kSysFolder);
  fakes.files.AddDir(kSysFolder);
  fakes.files.AddDir(L"C:\\Programme\\Tilvaro");
  fakes.registry.AddKey(platform::kHkeyLocalMachine, kRun);
  ASSERT_EQ(scan::InitTargets(), 0u);
  fakes.files.ClearFileLog();
}

// A banner cache of uneven shape: folders listed before and after files,
// empty folders, a folder link, a dot name, chains of different depths, and
// listing orders that are not the names' order. What the search makes of
// it is in kIrregularFiles and kIrregularDirs (names below the cache).
inline void PlantIrregularCache(fake::FakeFiles& files) {
  const std::wstring cache = kCache;
  files.AddFile(L"C:\\Dokumente\\Brief.doc");
  files.AddFile(cache + L"A.GIF");
  files.AddFile(cache + L"M\\m1.gif");
  files.AddFile(cache + L"M\\M1\\deep\\deeper\\d.gif");
  files.AddDir(cache + L"M\\M2");
  files.AddDir(cache + L"K");
  files.AddLink(cache + L"L", L"C:\\Dokumente");
  files.AddFile(cache + L".dot\\hidden.gif");
  files.AddFile(cache + L"Q\\q0.gif");
  files.AddFile(cache + L"Q\\Q1\\q.gif");
  files.AddDir(cache + L"Q\\Q1\\Q11");
  files.SetListingOrder(cache, {L"Q", L"A.GIF", L"M", L"K", L"L", L".dot"});
  files.SetListingOrder(cache + L"M", {L"M2", L"m1.gif", L"M1"});
  files.SetListingOrder(cache + L"Q", {L"q0.gif", L"Q1"});
}
// Each folder's entries in listing order, then its subfolders from the last
// listed to the first, each one whole before the next.
inline const std::vector<std::wstring> kIrregularFiles = {
    L"A.GIF", L"M\\m1.gif", L"M\\M1\\deep\\deeper\\d.gif", L"Q\\q0.gif", L"Q\\Q1\\q.gif"};
inline const std::vector<std::wstring> kIrregularDirs = {
    L"Q",     L"M",         L"K", L"L", L"M\\M2", L"M\\M1", L"M\\M1\\deep", L"M\\M1\\deep\\deeper",
    L"Q\\Q1", L"Q\\Q1\\Q11"};
// The folders listed, one round of pending messages each: the cache, K, M,
// M1, deep, deeper, M2, Q, Q1, Q11 (not the link).
constexpr int kIrregularFoldersSearched = 10;

// A banner list as the catalogue holds it (entry 0 empty) of names below
// the cache.
inline std::vector<std::wstring> BelowCache(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> list{L""};
  for (const std::wstring& name : names) list.push_back(Cache(name));
  return list;
}

// A banner list of the catalogue as the paths its lines show (entry 0
// empty).
inline std::vector<std::wstring> Paths(const std::vector<files::TreeEntry>& list) {
  std::vector<std::wstring> paths;
  for (size_t k = 0; k < list.size(); ++k) paths.push_back(scan::BannerPath(list, k));
  return paths;
}

class World : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(fakes); }
  void TearDown() override { EXPECT_EQ(fakes.registry.OpenKeyCount(), 0); }

  void Scan() { scan::RunScan(view); }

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
