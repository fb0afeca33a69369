// What is written from the run's account: a German line per entry for the
// console and the log, the log's header and footer, and the CSV table for
// scripts (fixed words, one row per entry). The log and the table are
// written through files/, as carefully as a backup: a link or a file with
// further names is never written through.
#pragma once

#include <cstdint>
#include <string>

#include "files/Places.h"
#include "platform/Platform.h"
#include "record/RunRecord.h"

namespace record {

// What the log and the table say of the run beside its entries.
struct RunFacts {
  std::wstring computer;
  std::wstring account;  // the account the program runs as
  std::wstring version;
  std::wstring switches;  // "/clean /allusers"
  platform::LocalTime start;
};

// The entry as a German line, without a line break. Control characters in
// a name (a banner file may be called anything) are shown as '?', so no
// name can start a line of its own.
std::wstring LineOf(const Entry& entry);
// Whether the console shows the entry: every step taken, and whatever
// could not be searched or done. What was found is in the report.
bool IsPrinted(const Entry& entry);

// The log's lines around the entries, each ending in CR LF.
std::wstring LogHeader(const RunFacts& facts);
std::wstring LogLine(const platform::LocalTime& time, const Entry& entry);
std::wstring LogFooter(const platform::LocalTime& end, int exitCode, int64_t seconds);

// The whole table in UTF-8 with a byte-order mark, CR LF after each row.
std::string CsvOf(const RunRecord& record, const RunFacts& facts);

// Seconds from one local time to a later one.
int64_t SecondsBetween(const platform::LocalTime& from, const platform::LocalTime& to);

// Splits a full path ("C:\logs\pc.log", "\\server\share\pc.csv") into its
// folder and its file name. False for a relative path, a name that is
// empty or holds ':' (a stream of another file) or '/'.
bool SplitFullPath(const std::wstring& path, std::wstring* folder, std::wstring* name);

// The log: opened once at the start of the run and written as the run
// goes. Past kLargestLog bytes it is moved aside under the name with ".old"
// before its extension (one older log kept) and begun anew.
class LogFile {
 public:
  static constexpr uint64_t kLargestLog = 1u << 20;
  // 0 or the error of opening it.
  uint32_t Open(const std::wstring& path);
  // Appends text, the first time after a byte-order mark when the file is
  // new; 0 or the error.
  uint32_t Write(const std::wstring& text);
  bool IsOpen() const { return static_cast<bool>(file_); }
  void Close();

 private:
  files::Place folder_;
  platform::FileRefHandle file_;
  bool empty_ = false;
};

// The table: its folder is opened and its name checked at the start of
// the run, so that a table that cannot be written stops the run before it
// changes anything; it is written at the end, in full under a name of its
// own first and then in the place of the earlier one in one step.
class CsvFile {
 public:
  uint32_t Open(const std::wstring& path);
  uint32_t Finish(const std::string& data);

 private:
  files::Place folder_;
  std::wstring name_;
};

// The name of the older log beside name: "Tilvaro.log" -> "Tilvaro.old.log".
std::wstring OlderLogName(const std::wstring& name);

}  // namespace record
