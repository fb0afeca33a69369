// The writers of the run's account: lines, the log and the table.
#include "record/Writers.h"

#include <utility>

#include "files/Entries.h"
#include "support/Text.h"

namespace record {

using namespace std::string_view_literals;

namespace {

const char8_t* StateWord(State state) {
  switch (state) {
    case State::kFound:
      return u8"found";
    case State::kAbsent:
      return u8"absent";
    case State::kNotSearched:
      return u8"not-searched";
    case State::kBackedUp:
      return u8"backed-up";
    case State::kDeleted:
      return u8"deleted";
    case State::kRestored:
      return u8"restored";
    case State::kRefused:
      return u8"refused";
    case State::kFailed:
      return u8"failed";
    case State::kDeleteAtRestart:
      return u8"delete-at-restart";
    case State::kNotDone:
      return u8"not-done";
  }
  return u8"";
}

const char8_t* ActionWord(Action action) {
  switch (action) {
    case Action::kScan:
      return u8"scan";
    case Action::kCheck:
      return u8"check";
    case Action::kBackup:
      return u8"backup";
    case Action::kDelete:
      return u8"delete";
    case Action::kRestore:
      return u8"restore";
    case Action::kRun:
      return u8"run";
  }
  return u8"";
}

const char8_t* KindWord(Kind kind) {
  switch (kind) {
    case Kind::kFile:
      return u8"file";
    case Kind::kKey:
      return u8"key";
    case Kind::kValue:
      return u8"value";
    case Kind::kBannerCache:
      return u8"banner-cache";
    case Kind::kBannerFile:
      return u8"banner-file";
    case Kind::kBannerFolder:
      return u8"banner-folder";
    case Kind::kBackup:
      return u8"backup";
    case Kind::kProfile:
      return u8"profile";
    case Kind::kPlace:
      return u8"place";
    case Kind::kRun:
      return u8"run";
  }
  return u8"";
}

// The German words of a line: what happened, by the step that did it. The
// words here and those of the table are kept as UTF-8 (support::Widen).
const char8_t* LineWordsUtf8(const Entry& entry) {
  switch (entry.state) {
    case State::kFound:
      return u8"Gefunden";
    case State::kAbsent:
      return u8"Nicht vorhanden";
    case State::kNotSearched:
      return u8"Nicht durchsucht";
    case State::kBackedUp:
      return u8"Gesichert";
    case State::kDeleted:
      return u8"Gelöscht";
    case State::kRestored:
      return u8"Wiederhergestellt";
    case State::kRefused:
      return u8"Abgelehnt";
    case State::kDeleteAtRestart:
      return u8"Wird beim nächsten Start von Windows gelöscht";
    case State::kNotDone:
      return u8"Nicht ausgeführt";
    case State::kFailed:
      break;
  }
  switch (entry.action) {
    case Action::kBackup:
      return u8"Nicht gesichert";
    case Action::kRestore:
      return u8"Nicht wiederhergestellt";
    case Action::kDelete:
      return u8"Nicht gelöscht";
    default:
      return u8"Fehlgeschlagen";
  }
}

std::wstring LineWords(const Entry& entry) { return support::Widen(LineWordsUtf8(entry)); }

std::wstring Shown(const std::wstring& text) {
  std::wstring shown = text;
  for (wchar_t& c : shown)
    if (c < 0x20 || c == 0x7F) c = L'?';
  return shown;
}

// "2027-01-03 18:29:25": a time that sorts as text, in every locale.
std::wstring IsoTime(const platform::LocalTime& t) {
  wchar_t text[] = L"0000-00-00 00:00:00";
  const int fields[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  const int ends[] = {3, 6, 9, 12, 15, 18};
  for (int i = 0; i < 6; ++i) {
    int value = fields[i] < 0 ? 0 : fields[i];
    for (int at = ends[i]; at >= 0 && text[at] == L'0'; --at) {
      text[at] = static_cast<wchar_t>(L'0' + value % 10);
      value /= 10;
    }
  }
  return text;
}

// A field of the table: quoted when it holds a comma, a quote or a line
// break; one that a spreadsheet would take for a formula gets a quote mark
// in front. Control characters are shown as '?'.
std::wstring CsvField(const std::wstring& text) {
  std::wstring field = Shown(text);
  if (!field.empty() &&
      (field[0] == L'=' || field[0] == L'+' || field[0] == L'-' || field[0] == L'@'))
    field.insert(field.begin(), L'\'');
  if (field.find_first_of(L",\"") == std::wstring::npos) return field;
  std::wstring quoted = L"\"";
  for (wchar_t c : field) {
    if (c == L'"') quoted += L'"';
    quoted += c;
  }
  return quoted + L"\"";
}

// The days since 1970-01-01 of a date in the Gregorian calendar, in 32-bit
// steps: the 32-bit program has no 64-bit division routine.
int32_t DaysFromCivil(int32_t y, int32_t m, int32_t d) {
  y -= m <= 2;
  const int32_t era = (y >= 0 ? y : y - 399) / 400;
  const int32_t yoe = y - era * 400;
  const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

std::wstring LineOf(const Entry& entry) {
  const bool detail = !entry.detail.empty();
  std::wstring line =
      support::Concat({LineWords(entry), L": "sv, Shown(entry.path), detail ? L" ("sv : L""sv,
                       Shown(entry.detail), detail ? L")"sv : L""sv});
  if (entry.error) {
    const std::wstring text = platform::Sys().ErrorText(entry.error);
    line += support::Concat(
        {L" ["sv, support::Decimal(entry.error), text.empty() ? L""sv : L": "sv, text, L"]"sv});
  }
  return line;
}

bool IsPrinted(const Entry& entry) {
  // The run's own troubles are printed in words of their own.
  if (entry.action == Action::kRun) return false;
  if (entry.action == Action::kScan || entry.action == Action::kCheck)
    return entry.state == State::kNotSearched;
  return true;
}

std::wstring LogHeader(const RunFacts& facts) {
  return support::Concat({L"==== Tilvaro "sv, facts.version, L" "sv, facts.switches,
                          L"\r\nComputer: "sv, facts.computer, L"\r\nKonto: "sv, facts.account,
                          L"\r\nBeginn: "sv, IsoTime(facts.start), L"\r\n"sv});
}

std::wstring LogLine(const platform::LocalTime& time, const Entry& entry) {
  return support::Concat({IsoTime(time), L"  "sv, LineOf(entry), L"\r\n"sv});
}

std::wstring LogFooter(const platform::LocalTime& end, int exitCode, int64_t seconds) {
  return support::Concat({L"Ende: "sv, IsoTime(end), L", Rückgabewert "sv,
                          support::Decimal(exitCode), L", Dauer "sv, support::Decimal(seconds),
                          L" s\r\n\r\n"sv});
}

std::string CsvOf(const RunRecord& record, const RunFacts& facts) {
  // A byte-order mark first: Excel then reads the table as UTF-8.
  std::wstring text =
      support::Widen(u8"\uFEFFComputer,Account,Started,Action,Kind,State,Path,Error,Detail\r\n");
  const std::wstring computer = CsvField(facts.computer);
  const std::wstring started = IsoTime(facts.start);
  for (const Entry& entry : record.Entries()) {
    text += support::Concat(
        {computer, L","sv, CsvField(entry.account.empty() ? facts.account : entry.account), L","sv,
         started, L","sv, support::Widen(ActionWord(entry.action)), L","sv,
         support::Widen(KindWord(entry.kind)), L","sv, support::Widen(StateWord(entry.state)),
         L","sv, CsvField(entry.path), L","sv, support::Decimal(entry.error), L","sv,
         CsvField(entry.detail), L"\r\n"sv});
  }
  return platform::Sys().Utf8(text);
}

int64_t SecondsBetween(const platform::LocalTime& from, const platform::LocalTime& to) {
  const auto seconds = [](const platform::LocalTime& t) {
    return static_cast<int64_t>(DaysFromCivil(t.year, t.month, t.day)) * 86400 + t.hour * 3600 +
           t.minute * 60 + t.second;
  };
  const int64_t difference = seconds(to) - seconds(from);
  return difference < 0 ? 0 : difference;  // the clock set back meanwhile
}

bool SplitFullPath(const std::wstring& path, std::wstring* folder, std::wstring* name) {
  const bool drive = path.size() > 3 && path[1] == L':' && path[2] == L'\\';
  const bool share =
      path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.';
  // A ':' past the drive would name a stream of another file.
  if ((!drive && !share) || path.find_first_of(L"/", 0) != std::wstring::npos ||
      path.find(L':', 2) != std::wstring::npos)
    return false;
  const size_t slash = path.rfind(L'\\');
  *folder = path.substr(0, slash + 1);
  *name = path.substr(slash + 1);
  // A share needs its server and its name before the file: "\\server\share\x".
  return !name->empty() && *name != L"." && *name != L".." &&
         (drive || path.find(L'\\', 2) < slash);
}

std::wstring OlderLogName(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0) return name + L".old";
  return name.substr(0, dot) + L".old" + name.substr(dot);
}

uint32_t LogFile::Open(const std::wstring& path) {
  std::wstring folder, name;
  if (!SplitFullPath(path, &folder, &name)) return platform::kErrorInvalidName;
  folder_ = files::OpenPlace(folder);
  if (folder_.error) return folder_.error;
  uint64_t size = 0;
  uint32_t error = files::OpenToAppend(folder_.get(), name, &file_, &size);
  if (!error && size >= kLargestLog) {
    file_.Reset();
    error = files::MoveAside(folder_.get(), name, OlderLogName(name));
    if (!error) error = files::OpenToAppend(folder_.get(), name, &file_, &size);
  }
  empty_ = size == 0;
  return error;
}

uint32_t LogFile::Write(const std::wstring& text) {
  if (!file_) return platform::kErrorAccessDenied;
  if (empty_) {
    if (uint32_t error = files::Append(file_.get(), "\xEF\xBB\xBF")) return error;
  }
  const uint32_t error = files::Append(file_.get(), platform::Sys().Utf8(text));
  if (!error) empty_ = false;
  return error;
}

void LogFile::Close() {
  if (file_) files::Flush(file_.get());
  file_.Reset();
  folder_ = files::Place();
}

uint32_t CsvFile::Open(const std::wstring& path) {
  std::wstring folder;
  if (!SplitFullPath(path, &folder, &name_)) return platform::kErrorInvalidName;
  folder_ = files::OpenPlace(folder);
  return folder_.error ? folder_.error : files::CheckWritableName(folder_.get(), name_);
}

uint32_t CsvFile::Finish(const std::string& data) {
  if (folder_.error) return folder_.error;
  platform::FileRefHandle written;
  return files::ReplaceFile(folder_.get(), name_, {data, 0}, &written);
}

}  // namespace record
