// The scan: searches for every target of the catalogue, records the
// findings, sets the command buttons and writes the status report.
#pragma once

#include <string>

namespace scan {

// What the scan decides on, one kind of trace (or backup) at a time.
enum class Finding {
  kBackups,          // the backup folder holds a file
  kSuspectFiles,     // a suspect file was found
  kRegistryEntries,  // a registry target was found
  kBannerFiles,      // the banner cache holds files
};

// The main window as the scan writes it: each finding as soon as it is
// decided, and the report at the end.
class MainView {
 public:
  virtual ~MainView() = default;
  virtual void ShowFinding(Finding finding, bool present) = 0;
  // Replaces the whole report in one assignment.
  virtual void SetReport(const std::wstring& text) = 0;
};

void RunScan(MainView& view);

// Lists the banner cache, BannerCacheDir, into the catalogue's BannerFiles
// and BannerDirs.
void SearchFiles(const std::wstring& folder, bool reset);

}  // namespace scan
