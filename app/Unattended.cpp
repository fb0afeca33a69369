// Unattended use: the commands of the main window in the order a careful
// user would give them, with every box printed instead of shown. A box that
// asks whether to go on is answered as its OK would be: nothing is deleted
// that OK would not delete, and no Cancel ends the run half way.
#include "app/Unattended.h"

#include <memory>
#include <optional>
#include <string>

#include "TilvaroVersion.h"
#include "app/Profiles.h"
#include "platform/Platform.h"
#include "record/Writers.h"
#include "removal/Removal.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace app {

using namespace std::string_view_literals;

namespace {

// Collects what the scan finds; prints the report when asked to.
class Findings final : public scan::MainView {
 public:
  void ShowFinding(scan::Finding finding, bool present) override {
    found[static_cast<int>(finding)] = present;
  }
  void SetReport(const std::wstring& text) override { report = text; }
  bool Has(scan::Finding finding) const { return found[static_cast<int>(finding)]; }
  bool AnyTrace() const {
    return Has(scan::Finding::kSuspectFiles) || Has(scan::Finding::kRegistryEntries) ||
           Has(scan::Finding::kBannerFiles);
  }

  bool found[4] = {};
  std::wstring report;
};

bool EndRequested(Interruption* interruption) { return interruption && interruption->Requested(); }

// A step that a requested end waits for.
void Held(Interruption* interruption, removal::Next (*routine)()) {
  if (interruption) interruption->HoldingStep(true);
  routine();
  if (interruption) interruption->HoldingStep(false);
}

}  // namespace

RunRequest RequestFromArguments(const std::vector<std::wstring>& arguments) {
  RunRequest request;
  request.mode = ModeFromArguments(arguments);
  request.allUsers = AllUsersAsked(arguments);
  request.logPath = SwitchValue(arguments, L"log", &request.logAsked);
  request.csvPath = SwitchValue(arguments, L"csv", &request.csvAsked);
  for (const std::wstring& argument : arguments) {
    if (argument.empty() || (argument[0] != L'/' && argument[0] != L'-')) continue;
    if (!request.switches.empty()) request.switches += L' ';
    request.switches += argument;
  }
  return request;
}

namespace {

std::wstring ErrorLabel(uint32_t error) {
  const std::wstring text = platform::Sys().ErrorText(error);
  return support::Concat(
      {L"Fehler "sv, support::Decimal(error), text.empty() ? L""sv : L": "sv, text});
}

// The line of a file of the run that cannot be written (the log, the
// table), and what follows from it.
std::wstring CannotWrite(const wchar_t* what, const std::wstring& path, uint32_t error,
                         const char8_t* outcome) {
  return support::Concat({what, L" "sv, path, support::Widen(u8" kann nicht geschrieben werden ("),
                          ErrorLabel(error), L")"sv, support::Widen(outcome)});
}

// The line of a log that cannot be written, at the start or later: the run
// goes on without it.
std::wstring GoesOnWithoutLog(const std::wstring& path, uint32_t error) {
  return CannotWrite(L"Das Protokoll", path, error, u8"; der Lauf geht ohne Protokoll weiter.\r\n");
}

// The run's work once its log and table are open: scan, the steps of the
// mode, and the last report. Every outcome goes into the record.
class Runner {
 public:
  Runner(const Print& print, Interruption* interruption)
      : print_(print), interruption_(interruption) {}

  // The backup folder named (made for a mode that changes something), and
  // the turn among the runs over every profile taken; false when the run
  // cannot go on.
  bool Begin(const RunRequest& request) {
    // The search changes nothing: it only names UndoDlls.
    if (const uint32_t error = scan::InitTargets(request.mode != Mode::kScan)) {
      record::Record().Add(record::Action::kRun, record::Kind::kPlace, record::State::kNotDone,
                           scan::Catalog().BackupDir, error, {}, {});
      print_(support::Concat({L"Der Sicherungsordner "sv, scan::Catalog().BackupDir,
                              support::Widen(u8" konnte nicht angelegt werden ("),
                              ErrorLabel(error), L").\r\n"sv}));
      return false;
    }
    if (!request.allUsers) return true;
    profiles_ = std::make_unique<Profiles>(print_, interruption_);
    return profiles_->Begin();
  }

  // A search. With every profile, their hives are loaded for its registry
  // part alone; a step on the registry (registryStep) runs in that same
  // loading, right before it: Wine, unlike Windows, does not write an
  // unloaded hive back to its file, so only a search in the same loading
  // sees what the step did there.
  void Search(removal::Next (*registryStep)()) {
    if (!profiles_) {
      if (registryStep) Held(interruption_, registryStep);
      if (!EndRequested(interruption_)) scan::RunScan(findings_);
      return;
    }
    std::optional<scan::Search> part;
    if (registryStep) {
      profiles_->With([&] {
        Held(interruption_, registryStep);
        if (EndRequested(interruption_)) return;
        part.emplace(findings_);
        part->Registry();
      });
      if (!part) return;
      part->SuspectFiles();
    } else {
      part.emplace(findings_);
      part->SuspectFiles();
      if (!profiles_->With([&] { part->Registry(); })) return;
    }
    part->BannerCache();
    part->Finish();
  }

  // Deactivate, clean the registry, delete the banners: each only when the
  // search before it found something of its kind, as its button would, and
  // each followed by a search. False when the run was ended meanwhile.
  bool Clean() {
    const struct {
      scan::Finding finding;
      removal::Next (*routine)();
      bool onRegistry;
    } steps[] = {{scan::Finding::kSuspectFiles, removal::DeactivateDlls, false},
                 {scan::Finding::kRegistryEntries, removal::CleanRegistry, true},
                 {scan::Finding::kBannerFiles, removal::DeleteBannerFiles, false}};
    for (const auto& step : steps) {
      if (!findings_.Has(step.finding)) continue;
      // A Ctrl+C waits for the step under way, and ends the run after it.
      if (step.onRegistry) {
        Search(step.routine);
      } else {
        Held(interruption_, step.routine);
        if (!EndRequested(interruption_)) Search(nullptr);
      }
      if (Interrupted()) return false;
    }
    return true;
  }

  // Every backup put back, then a search. A Ctrl+C waits until every file
  // is back or left as it was, and ends the run right after, before
  // anything else is done. False when the run was ended.
  bool Restore() {
    if (!findings_.Has(scan::Finding::kBackups)) return true;
    Held(interruption_, removal::RestoreDlls);
    if (Interrupted()) return false;
    Search(nullptr);
    return true;
  }

  // Between two steps: ends the run when an end was requested meanwhile.
  bool Interrupted() {
    if (!EndRequested(interruption_)) return false;
    if (profiles_) profiles_->Finish();
    record::Record().Add(record::Action::kRun, record::Kind::kRun, record::State::kNotDone, {}, 0,
                         {}, L"abgebrochen");
    print_(support::Widen(
        profiles_ && profiles_->LoadedAndUnloaded()
            ? u8"Abgebrochen. Die geladenen Benutzerprofile wurden wieder entladen.\r\n"
            : u8"Abgebrochen.\r\n"));
    return true;
  }

  // The hives unloaded, then the last report, which ends the output.
  void Report() {
    if (profiles_) profiles_->Finish();
    print_(findings_.report);
  }

 private:
  const Print& print_;
  Interruption* interruption_;
  std::unique_ptr<Profiles> profiles_;
  Findings findings_;
};

// Kept out of RunUnattended: inlined there, the two cost some hundred bytes more.
[[gnu::noinline]] void RunSteps(const RunRequest& request, const Print& print,
                                Interruption* interruption) {
  Runner run(print, interruption);
  if (!run.Begin(request)) return;
  run.Search(nullptr);
  if (run.Interrupted()) return;
  if (request.mode == Mode::kClean && !run.Clean()) return;
  if (request.mode == Mode::kRestore && !run.Restore()) return;
  run.Report();
}

// What the run prints of its account, and writes into its log, as it goes.
class Account final : public record::RunRecord::Listener {
 public:
  Account(const Print& print, PrintingDesktop& desktop, record::LogFile& log,
          const std::wstring& logPath, bool logAsked)
      : print_(print), desktop_(desktop), log_(log), logPath_(logPath), logAsked_(logAsked) {}
  void Told(const record::Entry& entry) override {
    if (record::IsPrinted(entry)) print_(support::Concat({record::LineOf(entry), L"\r\n"sv}));
    if (entry.state != record::State::kAbsent) Write(record::LogLine(platform::Sys().Now(), entry));
  }
  // Writes into the log while it is open. One that can no longer be
  // written (the disk full, the share gone) is closed and told; the run goes
  // on, but one asked for (/log:) leaves the run's account incomplete.
  void Write(const std::wstring& text) {
    if (!log_.IsOpen()) return;
    const uint32_t error = log_.Write(text);
    if (!error) return;
    log_.Close();
    desktop_.WriteError(GoesOnWithoutLog(logPath_, error));
    if (logAsked_)
      record::Record().Add(record::Action::kRun, record::Kind::kPlace, record::State::kNotDone,
                           logPath_, error, {}, {});
  }

 private:
  const Print& print_;
  PrintingDesktop& desktop_;
  record::LogFile& log_;
  const std::wstring& logPath_;
  bool logAsked_;
};

}  // namespace

namespace {

record::RunFacts FactsOf(const RunRequest& request) {
  record::RunFacts facts;
  facts.start = platform::Sys().Now();
  facts.computer = platform::Sys().ComputerName();
  facts.account = platform::Acct().AccountName(platform::Acct().OwnSid());
  facts.version = L"" TILVARO_VERSION_WIDE;
  facts.switches = request.switches;
  return facts;
}

// The files asked for are opened before anything changes: one that cannot
// be written stops the run (kExitCannotRun); 0 when the run may go on.
int OpenOutputs(const RunRequest& request, const std::wstring& logPath, PrintingDesktop& desktop,
                record::LogFile* log, record::CsvFile* table) {
  const auto refuse = [&](const wchar_t* what, const std::wstring& path, uint32_t error) {
    desktop.WriteError(CannotWrite(what, path, error, u8"; es wurde nichts verändert.\r\n"));
    return kExitCannotRun;
  };
  // The table is only looked at now; the log is made when it is not there.
  if (request.csvAsked) {
    if (const uint32_t error = table->Open(request.csvPath))
      return refuse(L"Die Tabelle", request.csvPath, error);
  }
  const uint32_t logError = log->Open(logPath);
  if (logError && request.logAsked) return refuse(L"Das Protokoll", logPath, logError);
  // The default log beside the program is a convenience: a run from a
  // folder that cannot be written goes on without it.
  if (logError) desktop.WriteError(GoesOnWithoutLog(logPath, logError));
  return 0;
}

// The account of a run of mode begins, and its log with it.
record::RunRecord& BeginAccount(Mode mode, const record::RunFacts& facts, Account& told) {
  record::RunRecord& account = record::Record();
  account.Begin(mode == Mode::kClean     ? record::Command::kClean
                : mode == Mode::kRestore ? record::Command::kRestore
                                         : record::Command::kScan);
  account.deleteInUseAtRestart = mode == Mode::kClean;
  account.Listen(&told);
  told.Write(record::LogHeader(facts));
  return account;
}

// The table, written in full at the end; one that cannot be is told.
void FinishTable(const RunRequest& request, PrintingDesktop& desktop, record::CsvFile& table,
                 const record::RunFacts& facts) {
  if (!request.csvAsked) return;
  record::RunRecord& account = record::Record();
  if (const uint32_t error = table.Finish(record::CsvOf(account, facts))) {
    account.Add(record::Action::kRun, record::Kind::kPlace, record::State::kNotDone,
                request.csvPath, error, {}, {});
    desktop.WriteError(CannotWrite(L"Die Tabelle", request.csvPath, error, u8".\r\n"));
  }
}

// The exit code of the whole account, and the log's last lines with it.
int Finish(const record::RunFacts& facts, record::LogFile& log, Account& told) {
  const int exitCode = record::ExitCode(record::Record());
  const platform::LocalTime end = platform::Sys().Now();
  told.Write(record::LogFooter(end, exitCode, record::SecondsBetween(facts.start, end)));
  log.Close();
  return exitCode;
}

}  // namespace

[[gnu::noinline]] int RunUnattended(const RunRequest& request, PrintingDesktop& desktop,
                                    Interruption* interruption) {
  const Print print = [&desktop](const std::wstring& text) { desktop.Write(text); };
  const Mode mode = request.mode;
  if (mode == Mode::kUsage || mode == Mode::kUnknown || mode == Mode::kWindow) {
    print(kUsageText);
    return mode == Mode::kUsage ? kExitClean : kExitCannotRun;
  }
  const record::RunFacts facts = FactsOf(request);
  record::LogFile log;
  record::CsvFile table;
  const std::wstring logPath =
      request.logAsked ? request.logPath : support::AppDirWithSlash() + L"Tilvaro.log";
  if (const int refused = OpenOutputs(request, logPath, desktop, &log, &table)) return refused;
  Account told(print, desktop, log, logPath, request.logAsked);
  record::RunRecord& account = BeginAccount(mode, facts, told);
  RunSteps(request, print, interruption);
  FinishTable(request, desktop, table, facts);
  account.Listen(nullptr);
  return Finish(facts, log, told);
}

}  // namespace app
