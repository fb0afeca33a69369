// Unattended use: the commands of the main window in the order a careful
// user would give them, with every box printed instead of shown. A box that
// asks whether to go on is answered as its OK would be: nothing is deleted
// that OK would not delete, and no Cancel ends the run half way.
#include "app/Unattended.h"

#include <memory>

#include "platform/Platform.h"
#include "progress/ProgressWindow.h"
#include "removal/Removal.h"
#include "scan/Scan.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"
#include "support/UserHives.h"

namespace app {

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

}  // namespace

bool PrintingDesktop::AskToGoOn(const std::wstring& text) {
  Say(text);
  ++failures_;
  return true;
}

void PrintingDesktop::ShowFailure(const std::wstring& text) {
  Say(text);
  ++failures_;
}

// Message boxes break lines with a lone CR; a console wants CR LF.
void PrintingDesktop::Say(const std::wstring& text) { print_(support::WithCrLf(text) + L"\r\n"); }

void InstallPrinting(platform::Services services, PrintingDesktop& desktop) {
  services.desktop = &desktop;
  platform::Install(services);
  progress::InstallOpener(progress::OpenNoWindow);
}

const wchar_t kUsageText[] =
    L"Tilvaro findet und entfernt die Bestandteile der CyDoor-Werbesoftware.\r\n"
    L"\r\n"
    L"Aufruf: Tilvaro.exe [/scan | /clean | /restore | /?]\r\n"
    L"        Tilvaro.exe /scan | /clean | /restore /allusers\r\n"
    L"\r\n"
    L"  (ohne)    öffnet das Programmfenster\r\n"
    L"  /scan     sucht und gibt den Zustandsbericht aus\r\n"
    L"  /clean    deaktiviert die suspekten DLLs (mit Sicherung in UndoDlls), säubert die\r\n"
    L"            Registrierung, löscht den Banner-Cache und sucht danach erneut\r\n"
    L"  /restore  stellt die gesicherten DLLs wieder her\r\n"
    L"  /allusers zusammen mit /scan, /clean oder /restore: die Schlüssel unter\r\n"
    L"            HKEY_CURRENT_USER in den Profilen aller Benutzer (als Administrator\r\n"
    L"            oder SYSTEM)\r\n"
    L"  /?        zeigt diesen Text\r\n"
    L"\r\n"
    L"Rückgabewert: 0 = nichts gefunden bzw. alles erledigt, 1 = Spuren gefunden bzw.\r\n"
    L"verblieben oder Sicherungen nicht wiederhergestellt, 2 = konnte nicht ausgeführt werden\r\n"
    L"(mit /allusers auch: ein Benutzerprofil konnte nicht durchsucht werden).\r\n";

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine) {
  std::vector<std::wstring> arguments;
  if (!commandLine) return arguments;
  const wchar_t* p = commandLine;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // The program's name: up to the closing quote, or up to the first blank.
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && !blank(*p)) ++p;
  }
  for (;;) {
    while (blank(*p)) ++p;
    if (!*p) break;
    std::wstring argument;
    bool quoted = false;
    while (*p && (quoted || !blank(*p))) {
      if (*p == L'\\') {
        size_t backslashes = 0;
        while (*p == L'\\') ++backslashes, ++p;
        if (*p != L'"') {
          argument.append(backslashes, L'\\');
          continue;
        }
        // 2n backslashes and a quote: n of them, and the quote groups;
        // 2n+1: n of them and a quote of the text.
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2) {
          argument += L'"';
          ++p;
        }
        continue;
      }
      if (*p == L'"') {
        // Two quotes inside quotes stand for one.
        if (quoted && p[1] == L'"') {
          argument += L'"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
        continue;
      }
      argument += *p++;
    }
    arguments.push_back(argument);
  }
  return arguments;
}

namespace {

bool IsAllUsers(const std::wstring& argument) {
  return argument.size() > 1 && (argument[0] == L'/' || argument[0] == L'-') &&
         support::EqualsNoCase(argument.substr(1), L"allusers");
}

std::wstring ProfileLabel(const std::wstring& account, const std::wstring& sid) {
  return account == sid ? sid : account + L" (" + sid + L")";
}

std::wstring ErrorLabel(uint32_t error) {
  return L"Fehler " + std::to_wstring(error) + L": " + platform::Sys().ErrorText(error);
}

// The profiles' hives for the time of a run: the catalogue's records for
// them while loaded, and the interruption told while any is loaded here.
class ProfileScope {
 public:
  ProfileScope(const Print& print, Interruption* interruption)
      : print_(print), interruption_(interruption) {
    // Told before the first load, so that an end requested meanwhile waits.
    if (interruption_) interruption_->HoldingHives(true);
    hives_.Open();
    for (const support::HiveProblem& problem : hives_.Unreachable()) {
      print_(L"Die Registrierung des Benutzers " + ProfileLabel(problem.Account, problem.Sid) +
             L" konnte nicht geladen werden" +
             (problem.File.empty() ? std::wstring() : L" (" + problem.File + L")") + L" [" +
             ErrorLabel(problem.Error) + L"]; sie wurde nicht durchsucht.\r\n");
    }
    for (const support::UserHive& hive : hives_.Hives())
      scan::AddProfileTargets(hive.KeyName, hive.Sid, hive.Account);
    if (interruption_ && !hives_.HoldsLoaded()) interruption_->HoldingHives(false);
  }
  ~ProfileScope() { Close(); }

  // Unloads; true when every profile was searched and every hive unloaded.
  bool Close() {
    if (closed_) return complete_;
    closed_ = true;
    scan::Catalog().ProfileTargets.clear();
    hives_.Close();
    if (interruption_) interruption_->HoldingHives(false);
    for (const support::HiveProblem& problem : hives_.NotUnloaded()) {
      print_(L"Die Registrierung des Benutzers " + ProfileLabel(problem.Account, problem.Sid) +
             L" (" + problem.File + L") konnte nicht wieder entladen werden [" +
             ErrorLabel(problem.Error) + L"]; sie bleibt unter HKEY_USERS\\" +
             support::TemporaryHiveName(problem.Sid) + L" geladen.\r\n");
    }
    complete_ = hives_.Unreachable().empty() && hives_.NotUnloaded().empty();
    return complete_;
  }

 private:
  const Print& print_;
  Interruption* interruption_;
  support::UserHives hives_;
  bool closed_ = false;
  bool complete_ = false;
};

const wchar_t kInterrupted[] =
    L"Abgebrochen. Die geladenen Benutzerprofile wurden wieder entladen.\r\n";

}  // namespace

bool AllUsersAsked(const std::vector<std::wstring>& arguments) {
  for (const std::wstring& argument : arguments)
    if (IsAllUsers(argument)) return true;
  return false;
}

Mode ModeFromArguments(const std::vector<std::wstring>& arguments) {
  // Only a switch selects a mode. Anything else (a file dropped on the
  // program, the pieces of an unquoted path that a caller split) is not
  // meant for it and leaves the window as it is without arguments.
  std::vector<const std::wstring*> switches;
  bool allUsers = false;
  for (const std::wstring& argument : arguments) {
    if (argument.empty() || (argument[0] != L'/' && argument[0] != L'-')) continue;
    if (IsAllUsers(argument)) {
      allUsers = true;
    } else {
      switches.push_back(&argument);
    }
  }
  // All users' profiles alone names nothing to do with them.
  if (switches.empty()) return allUsers ? Mode::kUnknown : Mode::kWindow;
  if (switches.size() > 1) return Mode::kUnknown;
  const std::wstring word = switches[0]->substr(1);
  if (support::EqualsNoCase(word, L"scan")) return Mode::kScan;
  if (support::EqualsNoCase(word, L"clean")) return Mode::kClean;
  if (support::EqualsNoCase(word, L"restore")) return Mode::kRestore;
  if (word == L"?" || support::EqualsNoCase(word, L"h") || support::EqualsNoCase(word, L"help"))
    return Mode::kUsage;
  return Mode::kUnknown;
}

int RunUnattended(Mode mode, bool allUsers, PrintingDesktop& desktop, Interruption* interruption) {
  const Print print = [&desktop](const std::wstring& text) { desktop.Write(text); };
  if (mode == Mode::kUsage || mode == Mode::kUnknown || mode == Mode::kWindow) {
    print(kUsageText);
    return mode == Mode::kUsage ? kExitClean : kExitCannotRun;
  }
  if (const uint32_t error = scan::InitTargets()) {
    print(L"Der Sicherungsordner " + scan::Catalog().BackupDir +
          L" konnte nicht angelegt werden (Fehler " + std::to_wstring(error) + L": " +
          platform::Sys().ErrorText(error) + L").\r\n");
    return kExitCannotRun;
  }
  std::unique_ptr<ProfileScope> profiles;
  if (allUsers) profiles = std::make_unique<ProfileScope>(print, interruption);
  const auto interrupted = [&] {
    if (!interruption || !interruption->Requested()) return false;
    if (profiles) profiles->Close();
    print(kInterrupted);
    return true;
  };
  if (interrupted()) return kExitCannotRun;
  Findings findings;
  scan::RunScan(findings);
  if (mode == Mode::kClean) {
    // Deactivate, clean the registry, delete the banners: each only when
    // the scan before it found something of its kind, as its button would.
    const struct {
      scan::Finding finding;
      removal::Next (*routine)();
    } steps[] = {{scan::Finding::kSuspectFiles, removal::DeactivateDlls},
                 {scan::Finding::kRegistryEntries, removal::CleanRegistry},
                 {scan::Finding::kBannerFiles, removal::DeleteBannerFiles}};
    for (const auto& step : steps) {
      if (interrupted()) return kExitCannotRun;
      if (!findings.Has(step.finding)) continue;
      step.routine();
      scan::RunScan(findings);
    }
  } else if (mode == Mode::kRestore) {
    if (findings.Has(scan::Finding::kBackups)) {
      // A Ctrl+C waits until every file is back or left as it was.
      if (interruption) interruption->HoldingRestoration(true);
      removal::RestoreDlls();
      if (interruption) interruption->HoldingRestoration(false);
      // An end asked for meanwhile comes now, before anything else is done.
      if (profiles ? interrupted() : interruption && interruption->Requested())
        return kExitCannotRun;
      scan::RunScan(findings);
    }
    if (profiles) profiles->Close();
    print(findings.report);
    return desktop.Failures() ? kExitTraces : kExitClean;
  }
  // Unloaded before the report, which then ends the output.
  const bool complete = !profiles || profiles->Close();
  print(findings.report);
  if (findings.AnyTrace()) return kExitTraces;
  return complete ? kExitClean : kExitCannotRun;
}

}  // namespace app
