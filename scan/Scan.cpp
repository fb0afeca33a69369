// The scan: looks for the suspect files, the registry targets and the banner
// cache, records what it found, sets the command buttons and writes the
// status report.
#include "scan/Scan.h"

#include "platform/Platform.h"
#include "progress/ProgressScript.h"
#include "record/RunRecord.h"
#include "record/Writers.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"
#include "support/RegistryKeys.h"
#include "support/Text.h"

namespace scan {

namespace {

constexpr wchar_t kCrLf[] = L"\r\n";

std::wstring Numbered(size_t number) {
  return L"[" + support::Decimal(static_cast<int64_t>(number)) + L"] ";
}

// Whether the target is there, recorded: a key that cannot be opened for
// any reason but its absence was not searched, and is no "not there".
bool IsPresent(const RegistryTarget& target) {
  const long status =
      target.WholeKey
          ? support::RegistryKeyStatus(target.Hive, target.KeyPath)
          : support::RegistryValueStatus(target.Hive, target.KeyPath, target.ValueName);
  const record::State state = status == platform::kRegSuccess    ? record::State::kFound
                              : status == platform::kRegNotFound ? record::State::kAbsent
                                                                 : record::State::kNotSearched;
  record::Record().AddFinding(target.WholeKey ? record::Kind::kKey : record::Kind::kValue, state,
                              RecordedPath(target),
                              state == record::State::kNotSearched ? static_cast<uint32_t>(status)
                                                                   : 0,
                              target.Account);
  return status == platform::kRegSuccess;
}

// Whether the suspect file is there, recorded; a search that failed is not
// a file that is not there.
bool IsFilePresent(const std::wstring& path) {
  uint32_t error = 0;
  const bool found = !support::FirstMatch(path, support::kFilterNormal, &error).empty();
  record::Record().AddFinding(record::Kind::kFile,
                              found   ? record::State::kFound
                              : error ? record::State::kNotSearched
                                      : record::State::kAbsent,
                              path, found ? 0 : error);
  return found;
}

// Below the report, one line for each place that could not be searched in
// this search, so that an empty section is never read as clean.
void AddNotSearched(std::wstring* report) {
  for (const record::Entry* entry : record::Record().LastSearch())
    if (entry->state == record::State::kNotSearched) *report += record::LineOf(*entry) + kCrLf;
}

}  // namespace

void RunScan(MainView& view) {
  TargetCatalog& c = Catalog();
  platform::System& sys = platform::Sys();
  record::Record().BeginSearch();

  view.ShowFinding(Finding::kBackups,
                   !support::FirstMatch(c.BackupDir + L"*.*", support::kFilterNormal).empty());
  view.ShowFinding(Finding::kRegistryEntries, false);
  view.ShowFinding(Finding::kBannerFiles, false);

  const platform::LocalTime now = sys.Now();
  std::wstring report;
  report.reserve(4096);
  report += L"Untersuchung vom " + sys.DateText(now) + L" um " + sys.TimeText(now) + kCrLf + kCrLf;

  // Suspect files.
  progress::RunProgressScript(L"10,100,20,600,66,500,90,1200,100,500");
  size_t count = 0;
  bool found = false;
  report += L"Suche nach suspekten DLLs:";
  report += kCrLf;
  report += c.SeparatorLine;
  for (size_t i = 0; i < c.SuspectFileNames.size(); ++i) {
    c.SuspectFileFound[i] = false;
    if (!IsFilePresent(c.SuspectFilePaths[i])) continue;
    ++count;
    report += Numbered(count) + L"Die DLL " + c.SuspectFileNames[i] + L" wurde entdeckt." + kCrLf;
    report += L"Position: " + c.SuspectFilePaths[i] + kCrLf;
    c.SuspectFileFound[i] = true;
    found = true;
    report += kCrLf;
  }
  if (!found) report += std::wstring(L"Keine verdächtigen DLLs gefunden.") + kCrLf;
  report += kCrLf;
  view.ShowFinding(Finding::kSuspectFiles, found);

  // Registry.
  progress::RunProgressScript(L"15,100,20,600,66,400,100,100");
  count = 0;
  found = false;
  std::wstring entries;
  report += L"Suche in der Registrierung:";
  report += kCrLf;
  report += c.SeparatorLine;
  for (RegistryTarget* record : RegistryRecords()) {
    RegistryTarget& target = *record;
    target.Found = IsPresent(target);
    if (!target.Found) continue;
    ++count;
    entries += Numbered(count) + target.DisplayPath + kCrLf;
    found = true;
  }
  if (found)
    report += std::wstring(L"Folgende Einträge wurden gefunden:") + kCrLf + entries;
  else
    report += std::wstring(L"Keine suspekten Einträge gefunden.") + kCrLf;
  report += kCrLf;
  view.ShowFinding(Finding::kRegistryEntries, found);

  // Banner cache.
  progress::RunProgressScript(L"50,200,55,600,66,800,100,200");
  report += L"Suche nach Banner-Cache:";
  report += kCrLf;
  report += c.SeparatorLine;
  SearchFiles(c.BannerCacheDir, true);
  const size_t n = c.BannerFiles.size() - 1;
  bool cacheNotSearched = false;
  for (const record::Entry* entry : record::Record().LastSearch())
    cacheNotSearched = cacheNotSearched || entry->kind == record::Kind::kBannerCache;
  if (!cacheNotSearched)
    record::Record().AddFinding(record::Kind::kBannerCache,
                                n != 0 ? record::State::kFound : record::State::kAbsent,
                              c.BannerCacheDir, 0, {},
                              n != 0 ? support::Decimal(static_cast<int64_t>(n)) + L" Dateien"
                                     : std::wstring());
  if (n != 0) {
    report += L"Folgende Dateien wurden gefunden:";
    report += kCrLf;
    for (size_t k = 1; k <= n; ++k) {
      report += Numbered(k);
      report += c.BannerFiles[k];
      report += kCrLf;
    }
  } else {
    report += L"Keine relevanten Dateien gefunden";  // no full stop here
    report += kCrLf;
  }
  report += kCrLf;
  AddNotSearched(&report);
  view.ShowFinding(Finding::kBannerFiles, n != 0);
  view.SetReport(report);
}

}  // namespace scan
