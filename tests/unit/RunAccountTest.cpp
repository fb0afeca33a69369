// The account of an unattended run: the exit code by mode and by what the
// machine holds, the lines printed for every step, the log and the table.
#include <string>
#include <vector>

#include "app/Unattended.h"
#include "record/Writers.h"
#include "tests/unit/PrintedRun.h"
#include "tests/unit/RemovalFixture.h"

namespace {

using app::Mode;
using namespace platform;
using namespace testing_world;

constexpr wchar_t kLogs[] = L"C:\\Logs";
constexpr wchar_t kLog[] = L"C:\\Logs\\pc.log";
constexpr wchar_t kTable[] = L"C:\\Logs\\pc.csv";
constexpr wchar_t kDefaultLog[] = L"C:\\Programme\\Tilvaro\\Tilvaro.log";

struct RunResult {
  int exitCode = 0;
  std::wstring printed;
  std::wstring errors;
};

RunResult RunWith(fake::Fakes& fakes, const app::RunRequest& request,
                  app::Interruption* interruption = nullptr) {
  RunResult run;
  app::PrintingDesktop desktop([&](const std::wstring& text) { run.printed += text; },
                               [&](const std::wstring& text) { run.errors += text; });
  app::InstallPrinting(platform::Installed(), desktop);
  run.exitCode = app::RunUnattended(request, desktop, interruption);
  fakes.Install();
  return run;
}

app::RunRequest Request(Mode mode, const wchar_t* log = nullptr, const wchar_t* table = nullptr) {
  app::RunRequest request;
  request.mode = mode;
  request.switches = L"/test";
  if (log) {
    request.logAsked = true;
    request.logPath = log;
  }
  if (table) {
    request.csvAsked = true;
    request.csvPath = table;
  }
  return request;
}

// Ends the run at the first step it holds: a Ctrl+C as the step begins.
struct CtrlC final : app::Interruption {
  bool Requested() override { return requested; }
  void HoldingHives(const std::vector<std::wstring>&) override {}
  void HoldingStep(bool now) override { requested = requested || now; }
  bool requested = false;
};

class RunAccountTest : public World {
 protected:
  void SeedEverything() {
    for (const std::wstring& name : kNames) fakes.files.AddFile(Sys(name), 0, L"adware");
    fakes.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
    fakes.registry.SetValue(kHkeyLocalMachine, kRun, L"Cydoor");
    fakes.files.AddFile(Cache(L"BANNER1.GIF"));
  }
  std::string Bytes(const std::wstring& path) {
    std::string bytes;
    for (wchar_t c : fakes.files.Content(path)) bytes += static_cast<char>(c);
    return bytes;
  }
  std::wstring Text(const std::wstring& path) {
    std::wstring text;
    const std::string bytes = Bytes(path);
    // The tests' texts are ASCII past the byte-order mark, or umlauts in UTF-8.
    for (size_t i = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0xC0 && i + 1 < bytes.size()) {
        text += static_cast<wchar_t>(((c & 0x1F) << 6) | (bytes[++i] & 0x3F));
      } else {
        text += static_cast<wchar_t>(c);
      }
    }
    return text;
  }
};

// The exit code by mode and by what is left, not searched, failed or
// waiting for a restart, with and without a Ctrl+C. The rows marked "new"
// gave another code before the run kept its account: 0 for a folder or a
// key that was not searched or a folder left behind, 1 for a file in use,
// 2 for a Ctrl+C that left traces.
TEST_F(RunAccountTest, ExitCodeByModeAndWhatIsLeft) {
  const struct {
    const char* name;
    Mode mode;
    void (*layout)(fake::Fakes&);
    bool ctrlC;
    int exitCode;
  } cases[] = {
      {"nothing there", Mode::kScan, [](fake::Fakes&) {}, false, app::kExitClean},
      {"a trace", Mode::kScan, [](fake::Fakes& f) { f.files.AddFile(Sys(L"CD_GIF.DLL")); }, false,
       app::kExitTraces},
      // new: a banner folder the program cannot enter
      {"a folder not entered", Mode::kScan,
       [](fake::Fakes& f) {
         f.files.AddDir(Cache(L"DEEP"));
         f.files.FailPath(Cache(L"DEEP"), kErrorAccessDenied);
       },
       false, app::kExitCannotRun},
      {"a folder not entered beside a trace", Mode::kScan,
       [](fake::Fakes& f) {
         f.files.AddDir(Cache(L"DEEP"));
         f.files.FailPath(Cache(L"DEEP"), kErrorAccessDenied);
         f.files.AddFile(Cache(L"A.GIF"));
       },
       false, app::kExitTraces},
      // new: a key that cannot be opened is no key that is not there
      {"a key not opened", Mode::kScan,
       [](fake::Fakes& f) {
         f.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
         f.registry.MakeKeyUnreadable(kHkeyCurrentUser, L"Software\\Cydoor");
       },
       false, app::kExitCannotRun},
      {"everything cleaned", Mode::kClean,
       [](fake::Fakes& f) {
         f.files.AddFile(Sys(L"CD_GIF.DLL"));
         f.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
         f.files.AddFile(Cache(L"A.GIF"));
       },
       false, app::kExitClean},
      // new: the banners went, their folder that was not searched stays
      {"a folder left", Mode::kClean,
       [](fake::Fakes& f) {
         f.files.AddFile(Cache(L"A.GIF"));
         f.files.AddDir(Cache(L"DEEP"));
         f.files.AddFile(Cache(L"DEEP\\B.GIF"));
         f.files.FailPath(Cache(L"DEEP"), kErrorAccessDenied);
       },
       false, app::kExitTraces},
      {"a banner in use", Mode::kClean,
       [](fake::Fakes& f) {
         f.files.AddFile(Cache(L"A.GIF"));
         f.files.HoldOpen(Cache(L"A.GIF"));
       },
       false, app::kExitTraces},
      // new: a suspect file in use goes at the next start
      {"a file in use", Mode::kClean,
       [](fake::Fakes& f) {
         f.files.AddFile(Sys(L"CD_GIF.DLL"));
         f.files.HoldOpen(Sys(L"CD_GIF.DLL"));
       },
       false, app::kExitCleanAtRestart},
      {"a file in use beside a folder not entered", Mode::kClean,
       [](fake::Fakes& f) {
         f.files.AddFile(Sys(L"CD_GIF.DLL"));
         f.files.HoldOpen(Sys(L"CD_GIF.DLL"));
         f.files.AddDir(Cache(L"DEEP"));
         f.files.FailPath(Cache(L"DEEP"), kErrorAccessDenied);
       },
       false, app::kExitCannotRun},
      {"a file that may only be read", Mode::kClean,
       [](fake::Fakes& f) {
         f.files.AddFile(Sys(L"CD_GIF.DLL"));
         f.files.LetUserOnlyRead(Sys(L"CD_GIF.DLL"));
       },
       false, app::kExitTraces},
      // new: a key the cleaning cannot look at afterwards is not gone
      {"a key not deleted", Mode::kClean,
       [](fake::Fakes& f) {
         f.registry.AddKey(kHkeyCurrentUser, L"Software\\Cydoor");
         f.registry.MakeKeyUnwritable(kHkeyCurrentUser, L"Software\\Cydoor");
       },
       false, app::kExitTraces},
      // new: the first search found traces, and they are left
      {"Ctrl+C with traces", Mode::kClean,
       [](fake::Fakes& f) { f.files.AddFile(Sys(L"CD_GIF.DLL")); }, true, app::kExitTraces},
      {"Ctrl+C in a restoration", Mode::kRestore,
       [](fake::Fakes& f) { f.files.AddFile(Backup(L"CD_GIF.DLL"), 0, L"backup"); }, true,
       app::kExitCannotRun},
      {"all restored", Mode::kRestore,
       [](fake::Fakes& f) { f.files.AddFile(Backup(L"CD_GIF.DLL"), 0, L"backup"); }, false,
       app::kExitClean},
      {"a restoration failed", Mode::kRestore,
       [](fake::Fakes& f) {
         f.files.AddFile(Backup(L"CD_GIF.DLL"), 0, L"backup");
         f.files.AddFile(Sys(L"CD_GIF.DLL"), 0, L"in use");
         f.files.HoldOpen(Sys(L"CD_GIF.DLL"));
       },
       false, app::kExitTraces},
      {"nothing to restore, a folder not entered", Mode::kRestore,
       [](fake::Fakes& f) {
         f.files.AddDir(Cache(L"DEEP"));
         f.files.FailPath(Cache(L"DEEP"), kErrorAccessDenied);
       },
       false, app::kExitCannotRun},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes machine;
    Prepare(machine);
    c.layout(machine);
    CtrlC ctrlC;
    const RunResult run = RunWith(machine, Request(c.mode), c.ctrlC ? &ctrlC : nullptr);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.printed;
  }
}

// The lines before the report name every step and every place not
// searched; the report of a search that could not look everywhere says so
// below its last section.
TEST_F(RunAccountTest, EveryStepAndEveryPlaceNotSearchedIsPrinted) {
  SeedEverything();
  fakes.files.AddDir(Cache(L"DEEP"));
  fakes.files.FailPath(Cache(L"DEEP"), kErrorAccessDenied);
  const RunResult run = RunWith(fakes, Request(Mode::kClean));
  EXPECT_EQ(run.exitCode, app::kExitTraces);
  for (const std::wstring& line : {
           L"Gesichert: " + Sys(L"CD_CLINT.DLL") + L" (" + Backup(L"CD_CLINT.DLL") + L")\r\n",
           L"Gelöscht: " + Sys(L"CD_LOAD.EXE") + L"\r\n",
           std::wstring(L"Gelöscht: HKEY_CURRENT_USER\\Software\\Cydoor\r\n"),
           L"Gelöscht: HKEY_LOCAL_MACHINE\\" + std::wstring(kRun) + L"\\Cydoor\r\n",
           L"Gelöscht: " + Cache(L"BANNER1.GIF") + L"\r\n",
           L"Nicht durchsucht: " + Cache(L"DEEP\\") + L" [5: Zugriff verweigert]\r\n",
           L"Nicht gelöscht: " + Cache(L"DEEP") + L" [5: Zugriff verweigert]\r\n",
       })
    EXPECT_NE(run.printed.find(line), std::wstring::npos) << line << "\n" << run.printed;
  // The last report, with the folder below its last section.
  EXPECT_NE(run.printed.find(L"Keine relevanten Dateien gefunden\r\n\r\nNicht durchsucht: " +
                             Cache(L"DEEP\\")),
            std::wstring::npos)
      << run.printed;
}

TEST_F(RunAccountTest, TheLogIsAppendedAndTheTableWrittenAnew) {
  fakes.files.AddDir(kLogs);
  SeedEverything();
  EXPECT_EQ(RunWith(fakes, Request(Mode::kClean, kLog, kTable)).exitCode, app::kExitClean);
  const std::wstring first = Text(kLog);
  EXPECT_EQ(Bytes(kLog).rfind("\xEF\xBB\xBF", 0), 0u);
  for (const wchar_t* part : {L"==== Tilvaro ", L" /test\r\nComputer: PC042\r\nKonto: ",
                              L"Beginn: 2002-03-12 14:03:22\r\n", L"  Gelöscht: C:\\WINDOWS",
                              L"Ende: 2002-03-12 14:03:22, Rückgabewert 0, Dauer 0 s\r\n"})
    EXPECT_NE(first.find(part), std::wstring::npos) << part << "\n" << first;
  // Without the default log beside the program: only the one asked for.
  EXPECT_FALSE(fakes.files.Exists(kDefaultLog));

  const std::wstring table = Text(kTable);
  EXPECT_EQ(Bytes(kTable).rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_EQ(table.substr(0, table.find(L"\r\n")),
            L"Computer,Account,Started,Action,Kind,State,Path,Error,Detail");
  for (const std::wstring& row : {
           L"PC042,,2002-03-12 14:03:22,scan,file,found," + Sys(L"CD_GIF.DLL") + L",0,\r\n",
           L"PC042,,2002-03-12 14:03:22,backup,file,backed-up," + Sys(L"CD_GIF.DLL") + L",0," +
               Backup(L"CD_GIF.DLL") + L"\r\n",
           std::wstring(L"PC042,,2002-03-12 14:03:22,delete,key,deleted,"
                        L"HKEY_CURRENT_USER\\Software\\Cydoor,0,\r\n"),
           L"PC042,,2002-03-12 14:03:22,check,banner-cache,absent," + std::wstring(kCache) +
               L",0,\r\n",
       })
    EXPECT_NE(table.find(row), std::wstring::npos) << row << "\n" << table;
  // Every row has the same nine fields.
  for (size_t from = 0, end; (end = table.find(L"\r\n", from)) != std::wstring::npos;
       from = end + 2)
    EXPECT_EQ(std::count(table.begin() + from, table.begin() + end, L','), 8);

  // A second run keeps the first in the log, and writes the table anew.
  EXPECT_EQ(RunWith(fakes, Request(Mode::kScan, kLog, kTable)).exitCode, app::kExitClean);
  EXPECT_EQ(Text(kLog).substr(0, first.size()), first);
  EXPECT_NE(Text(kLog).find(L" /test", first.size()), std::wstring::npos);
  EXPECT_EQ(Text(kTable).find(L",backup,"), std::wstring::npos);
  EXPECT_FALSE(fakes.files.Exists(std::wstring(kTable) + L".tilvaro-neu"));
}

TEST_F(RunAccountTest, ALogPastItsSizeKeepsOneOlderFile) {
  fakes.files.AddDir(kLogs);
  fakes.files.AddFile(kLog, 0, L"old");
  fakes.files.Grow(kLog, record::LogFile::kLargestLog);
  fakes.files.AddFile(L"C:\\Logs\\pc.old.log", 0, L"older");
  EXPECT_EQ(RunWith(fakes, Request(Mode::kScan, kLog)).exitCode, app::kExitClean);
  EXPECT_EQ(Text(L"C:\\Logs\\pc.old.log").substr(0, 3), L"old");
  EXPECT_EQ(Text(kLog).find(L"==== Tilvaro "), 0u);
}

// A log or a table that is a link, has a second name or cannot be made
// stops the run before it changes anything; the default log only costs a
// line.
TEST_F(RunAccountTest, FilesThatCannotBeWrittenSafelyStopTheRun) {
  const struct {
    const char* name;
    void (*layout)(fake::Fakes&);
    bool table;
  } cases[] = {
      {"log a link", [](fake::Fakes& f) { f.files.AddFileLink(kLog, L"C:\\Elsewhere\\x"); }, false},
      {"log a second name", [](fake::Fakes& f) { f.files.AddHardLink(kLog, L"C:\\Elsewhere\\x"); },
       false},
      {"log in a folder that is not there", [](fake::Fakes& f) { f.files.Remove(kLogs); }, false},
      {"table a link", [](fake::Fakes& f) { f.files.AddFileLink(kTable, L"C:\\Elsewhere\\x"); },
       true},
      {"table in a folder that may only be read",
       [](fake::Fakes& f) { f.files.FailPath(kLogs, kErrorAccessDenied); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes machine;
    Prepare(machine);
    machine.files.AddDir(kLogs);
    machine.files.AddDir(L"C:\\Elsewhere");
    machine.files.AddFile(L"C:\\Elsewhere\\x", 0, L"keep");
    machine.files.AddFile(Sys(L"CD_GIF.DLL"), 0, L"adware");
    c.layout(machine);
    machine.files.ClearFileLog();
    const RunResult run = RunWith(
        machine, c.table ? Request(Mode::kClean, nullptr, kTable) : Request(Mode::kClean, kLog));
    EXPECT_EQ(run.exitCode, app::kExitCannotRun);
    EXPECT_NE(run.errors.find(L"kann nicht geschrieben werden"), std::wstring::npos) << run.errors;
    EXPECT_NE(run.errors.find(L"es wurde nichts verändert"), std::wstring::npos);
    EXPECT_TRUE(machine.files.FileLog().empty()) << machine.files.FileLog()[0];
    EXPECT_EQ(machine.files.Content(L"C:\\Elsewhere\\x"), L"keep");
    EXPECT_TRUE(machine.files.Exists(Sys(L"CD_GIF.DLL")));
  }

  // The log beside a program in a folder that may only be read: one line,
  // and the search runs all the same.
  fakes.Install();
  fakes.files.LetUserOnlyRead(L"C:\\Programme\\Tilvaro");
  const RunResult run = RunWith(fakes, Request(Mode::kScan));
  EXPECT_EQ(run.exitCode, app::kExitClean);
  EXPECT_NE(run.errors.find(L"der Lauf geht ohne Protokoll weiter"), std::wstring::npos);
  EXPECT_NE(run.printed.find(L"Untersuchung vom"), std::wstring::npos);
}

// A log that can no longer be written while the run goes (the disk full):
// the run goes on and says so; one asked for leaves the account incomplete,
// the default one costs the line only.
TEST_F(RunAccountTest, ALogThatFailsMidwayIsToldAndAnAskedOneCounts) {
  const struct {
    const char* name;
    const wchar_t* log;  // nullptr: the default log beside the program
    const wchar_t* folder;
    int exitCode;
  } cases[] = {
      {"asked for", kLog, kLogs, app::kExitCannotRun},
      {"beside the program", nullptr, L"C:\\Programme\\Tilvaro", app::kExitClean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Fakes machine;
    Prepare(machine);
    machine.files.AddDir(kLogs);
    machine.files.FailWritesIn(c.folder);
    const RunResult run = RunWith(machine, Request(Mode::kScan, c.log));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.errors.find(L"der Lauf geht ohne Protokoll weiter"), std::wstring::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find(L"der Lauf geht ohne Protokoll weiter"),
              run.errors.rfind(L"der Lauf geht ohne Protokoll weiter"));  // told once
    EXPECT_NE(run.printed.find(L"Untersuchung vom"), std::wstring::npos);
  }
}

TEST(RunAccountWriters, LinesAndFieldsCannotBeForgedByNames) {
  fake::Fakes fakes;
  record::Entry entry;
  entry.action = record::Action::kDelete;
  entry.kind = record::Kind::kBannerFile;
  entry.state = record::State::kDeleted;
  entry.path = L"C:\\A\r\nGelöscht: C:\\B";
  EXPECT_EQ(record::LineOf(entry), L"Gelöscht: C:\\A??Gelöscht: C:\\B");
  record::RunRecord run;
  run.Begin(record::Command::kClean);
  run.Add(record::Action::kDelete, record::Kind::kBannerFile, record::State::kDeleted,
          L"C:\\x,\"y\".gif", 0, L"=HYPERLINK(1)", L"-2+3");
  const std::string csv = record::CsvOf(run, {L"PC,1", L"me", L"1", L"/clean", {}});
  EXPECT_NE(csv.find("\"PC,1\",'=HYPERLINK(1),"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",\"C:\\x,\"\"y\"\".gif\",0,'-2+3\r\n"), std::string::npos) << csv;
}

TEST(RunAccountWriters, OnlyFullPathsNameTheFilesOfARun) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;  // nullptr: refused
    const wchar_t* name;
  } cases[] = {
      {L"C:\\Logs\\pc.log", L"C:\\Logs\\", L"pc.log"},
      {L"C:\\pc.log", L"C:\\", L"pc.log"},
      {L"\\\\server\\share\\PC042.csv", L"\\\\server\\share\\", L"PC042.csv"},
      {L"pc.log", nullptr, nullptr},
      {L"Logs\\pc.log", nullptr, nullptr},
      {L"C:pc.log", nullptr, nullptr},
      {L"C:\\Logs\\", nullptr, nullptr},
      {L"C:\\Logs\\..", nullptr, nullptr},
      {L"C:\\Logs\\pc.log:stream", nullptr, nullptr},
      {L"C:\\Logs/pc.log", nullptr, nullptr},
      {L"\\\\server\\pc.csv", nullptr, nullptr},
      {L"\\\\?\\C:\\pc.log", nullptr, nullptr},
      {L"\\\\.\\pipe\\x", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    std::wstring folder, name;
    const bool split = record::SplitFullPath(c.path, &folder, &name);
    EXPECT_EQ(split, c.folder != nullptr) << c.path;
    if (split && c.folder) {
      EXPECT_EQ(folder, c.folder);
      EXPECT_EQ(name, c.name);
    }
  }
  EXPECT_EQ(record::OlderLogName(L"Tilvaro.log"), L"Tilvaro.old.log");
  EXPECT_EQ(record::OlderLogName(L"log"), L"log.old");
}

}  // namespace
