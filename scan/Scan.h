// The scan: searches for every target of the catalogue, records the
// findings, sets the command buttons and writes the status report.
#pragma once

#include <string>

namespace scan {

// The controls of the main window that the scan writes.
class MainView {
 public:
  virtual ~MainView() = default;
  virtual void SetButtonEnabled(int index, bool enabled) = 0;
  // Replaces the whole report in one assignment.
  virtual void SetReport(const std::wstring& text) = 0;
};

void RunScan(MainView& view);

// Lists the banner cache into the catalogue's BannerFiles and BannerDirs.
void SearchFiles(const std::wstring& folder, bool reset);

}  // namespace scan
