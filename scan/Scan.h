// The scan: searches for every target of the catalogue, records the
// findings, sets the command buttons and writes the status report.
#pragma once

#include <string>

#include "files/Places.h"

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

// One search, part by part, as RunScan runs it: a run over every user's
// profile loads their hives for the registry part alone. The report shows
// the parts in their order, whichever order they ran in.
class Search {
 public:
  // The search begins: it opens its places, the system folder and the
  // backup folder, and looks at the backups; the other findings are cleared
  // until their parts have run.
  explicit Search(MainView& view);
  void SuspectFiles();
  void Registry();
  void BannerCache();
  // The report: the parts, then a line for each place not searched.
  void Finish();

 private:
  std::wstring Part(const char8_t* script, const char8_t* heading,
                    size_t (Search::*find)(std::wstring* lines), const char8_t* found,
                    const char8_t* none, Finding finding);
  size_t FindSuspectFiles(std::wstring* lines);
  size_t FindRegistryEntries(std::wstring* lines);
  size_t FindBannerFiles(std::wstring* lines);

  MainView& view_;
  files::Place system_;
  std::wstring head_;
  std::wstring suspectFiles_;
  std::wstring registry_;
  std::wstring bannerCache_;
};

// Lists the banner cache, BannerCacheDir, into the catalogue's BannerFiles
// and BannerDirs: the cache opened by its path, or the place opened.
void SearchFiles(const std::wstring& folder, bool reset);
void SearchFiles(const files::Place& cache, bool reset);

}  // namespace scan
