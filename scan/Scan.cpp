// The scan: looks for the suspect files, the registry targets and the banner
// cache, records what it found, sets the command buttons and writes the
// status report.
#include "scan/Scan.h"

#include "files/Entries.h"
#include "files/Search.h"
#include "keys/RegistryKeys.h"
#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "record/RunRecord.h"
#include "record/Writers.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace scan {

using namespace std::string_view_literals;

namespace {

constexpr wchar_t kCrLf[] = L"\r\n";

std::wstring Numbered(size_t number) {
  return L"[" + support::Decimal(static_cast<int64_t>(number)) + L"] ";
}

// Whether the target is there, recorded: a key that cannot be opened for
// any reason but its absence was not searched, and is no "not there".
bool IsPresent(const RegistryTarget& target) {
  const long status =
      target.WholeKey ? keys::RegistryKeyStatus(target.Hive, target.KeyPath)
                      : keys::RegistryValueStatus(target.Hive, target.KeyPath, target.ValueName);
  const record::State state = status == platform::kRegSuccess    ? record::State::kFound
                              : status == platform::kRegNotFound ? record::State::kAbsent
                                                                 : record::State::kNotSearched;
  record::Record().AddFinding(
      target.WholeKey ? record::Kind::kKey : record::Kind::kValue, state, RecordedPath(target),
      state == record::State::kNotSearched ? static_cast<uint32_t>(status) : 0, target.Account);
  return status == platform::kRegSuccess;
}

// Whether the suspect file is there as a search for normal files sees it,
// looked up by its name in the system folder, and recorded; a look that
// failed is not a file that is not there.
bool IsFilePresent(const files::Place& system, const std::wstring& name, const std::wstring& path) {
  platform::FileInfo info;
  uint32_t error = system.error ? system.error : files::LookAt(system.get(), name, &info);
  const bool found = error == 0 && files::SeenAsNormal(info.attributes);
  if (files::IsGone(error)) error = 0;
  record::Record().AddFinding(record::Kind::kFile,
                              found   ? record::State::kFound
                              : error ? record::State::kNotSearched
                                      : record::State::kAbsent,
                              path, found ? 0 : error);
  return found;
}

// Whether the backup folder holds a file that a search for normal files
// sees.
bool HoldsNormalFile(const files::Place& backups) {
  bool found = false;
  if (backups.error == 0)
    files::ListFolder(backups.get(), [&found](const platform::DirEntry& entry) {
      found = files::SeenAsNormal(entry.attributes);
      return !found;
    });
  return found;
}

// Below the report, one line for each place that could not be searched in
// this search, so that an empty section is never read as clean.
void AddNotSearched(std::wstring* report) {
  const std::vector<record::Entry>& entries = record::Record().Entries();
  for (size_t i = record::Record().LastSearchFrom(); i < entries.size(); ++i)
    if (entries[i].IsFinding() && entries[i].state == record::State::kNotSearched)
      *report += support::Concat({record::LineOf(entries[i]), kCrLf});
}

}  // namespace

Search::Search(MainView& view) : view_(view) {
  TargetCatalog& c = Catalog();
  platform::System& sys = platform::Sys();
  record::Record().BeginSearch();

  system_ = files::OpenPlace(c.SystemDir);
  view.ShowFinding(Finding::kBackups, HoldsNormalFile(files::OpenPlace(c.BackupDir)));
  view.ShowFinding(Finding::kRegistryEntries, false);
  view.ShowFinding(Finding::kBannerFiles, false);

  const platform::LocalTime now = sys.Now();
  head_ = support::Concat(
      {L"Untersuchung vom "sv, sys.DateText(now), L" um "sv, sys.TimeText(now), L"\r\n\r\n"sv});
}

// The skeleton of every part of the search: its waiting window, its
// heading, what it finds (find fills the numbered lines and returns how many
// it found), the words before those lines or instead of them, and the
// finding shown.
std::wstring Search::Part(const char8_t* script, const char8_t* heading,
                          size_t (Search::*find)(std::wstring* lines), const char8_t* found,
                          const char8_t* none, Finding finding) {
  progress::RunProgressScript(support::Widen(script));
  std::wstring lines;
  const size_t count = (this->*find)(&lines);
  view_.ShowFinding(finding, count != 0);
  return support::Concat({support::Widen(heading), kCrLf, Catalog().SeparatorLine,
                          support::Widen(count ? found : none), lines, kCrLf});
}

void Search::SuspectFiles() {
  suspectFiles_ = Part(u8"10,100,20,600,66,500,90,1200,100,500", u8"Suche nach suspekten DLLs:",
                       &Search::FindSuspectFiles, u8"", u8"Keine verdächtigen DLLs gefunden.\r\n",
                       Finding::kSuspectFiles);
}

void Search::Registry() {
  registry_ = Part(u8"15,100,20,600,66,400,100,100", u8"Suche in der Registrierung:",
                   &Search::FindRegistryEntries, u8"Folgende Einträge wurden gefunden:\r\n",
                   u8"Keine suspekten Einträge gefunden.\r\n", Finding::kRegistryEntries);
}

void Search::BannerCache() {
  bannerCache_ = Part(u8"50,200,55,600,66,800,100,200", u8"Suche nach Banner-Cache:",
                      &Search::FindBannerFiles, u8"Folgende Dateien wurden gefunden:\r\n",
                      u8"Keine relevanten Dateien gefunden\r\n",  // no full stop here
                      Finding::kBannerFiles);
}

size_t Search::FindSuspectFiles(std::wstring* lines) {
  TargetCatalog& c = Catalog();
  size_t count = 0;
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    c.SuspectFileFound[i] = IsFilePresent(system_, c.SuspectFileNames[i], c.SuspectFilePaths[i]);
    if (!c.SuspectFileFound[i]) continue;
    *lines += support::Concat({Numbered(++count), L"Die DLL "sv, c.SuspectFileNames[i],
                               support::Widen(u8" wurde entdeckt.\r\nPosition: "),
                               c.SuspectFilePaths[i], L"\r\n\r\n"sv});
  }
  return count;
}

size_t Search::FindRegistryEntries(std::wstring* lines) {
  size_t count = 0;
  for (RegistryTarget* record : RegistryRecords()) {
    RegistryTarget& target = *record;
    target.Found = IsPresent(target);
    if (target.Found) *lines += support::Concat({Numbered(++count), target.DisplayPath, kCrLf});
  }
  return count;
}

size_t Search::FindBannerFiles(std::wstring* lines) {
  TargetCatalog& c = Catalog();
  SearchFiles(files::OpenPlace(system_, kBannerCacheName), true);
  const size_t n = c.BannerFiles.size() - 1;
  // A cache that could not be opened is told as such already.
  const std::vector<record::Entry>& recorded = record::Record().Entries();
  if (recorded.empty() || recorded.back().kind != record::Kind::kBannerCache)
    record::Record().AddFinding(
        record::Kind::kBannerCache, n != 0 ? record::State::kFound : record::State::kAbsent,
        c.BannerCacheDir, 0, {},
        n != 0 ? support::Concat({support::Decimal(static_cast<int64_t>(n)), L" Dateien"sv}) : L"");
  for (size_t k = 1; k <= n; ++k)
    *lines += support::Concat({Numbered(k), BannerPath(c.BannerFiles, k), kCrLf});
  return n;
}

void Search::Finish() {
  std::wstring report;
  report.reserve(head_.size() + suspectFiles_.size() + registry_.size() + bannerCache_.size() +
                 1024);
  report.append(head_).append(suspectFiles_).append(registry_).append(bannerCache_);
  AddNotSearched(&report);
  view_.SetReport(report);
}

void RunScan(MainView& view) {
  Search search(view);
  search.SuspectFiles();
  search.Registry();
  search.BannerCache();
  search.Finish();
}

}  // namespace scan
