// Every user's profile in an unattended run: the hives loaded step by step,
// and each line that the run prints about them.
#include "app/Profiles.h"

#include <utility>

#include "platform/Platform.h"
#include "record/RunRecord.h"
#include "scan/TargetCatalog.h"
#include "support/Text.h"

namespace app {

using namespace std::string_view_literals;

namespace {

std::wstring ProfileLabel(const std::wstring& account, const std::wstring& sid) {
  return account == sid ? sid : support::Concat({account, L" ("sv, sid, L")"sv});
}

std::wstring ErrorLabel(uint32_t error) {
  return support::Concat(
      {L"Fehler "sv, support::Decimal(error), L": "sv, platform::Sys().ErrorText(error)});
}

std::wstring ProblemText(const app::HiveProblem& problem) {
  const std::wstring user = support::Concat(
      {L"Die Registrierung des Benutzers "sv, ProfileLabel(problem.Account, problem.Sid)});
  const bool hasFile = !problem.File.empty();
  const std::wstring file =
      support::Concat({hasFile ? L" ("sv : L""sv, problem.File, hasFile ? L")"sv : L""sv});
  const std::wstring how =
      support::Widen(!problem.RefusedAfterLoad ? u8" wurde nicht geladen"
                     : problem.UnloadedAtOnce  ? u8" wurde gleich nach dem Laden wieder entladen"
                                               : u8" wurde nach dem Laden abgelehnt");
  const std::wstring& name = problem.Checked;
  constexpr std::wstring_view kNotSearched = L"; sie wurde nicht durchsucht.\r\n"sv;
  switch (problem.Why) {
    case app::HiveRefusal::kLink:
      return support::Concat(
          {user, how, file, L": "sv,
           name == L"NTUSER.DAT" ? L"der Profilordner oder NTUSER.DAT"sv : std::wstring_view(name),
           support::Widen(u8" ist eine Verknüpfung (Verzeichnisverbindung, Bereitstellungspunkt "
                          u8"oder symbolische Verknüpfung)"),
           kNotSearched});
    case app::HiveRefusal::kHardLinks:
      return support::Concat({user, how, file, L": "sv, name,
                              L" hat mehrere Namen (feste Verknüpfungen)"sv, kNotSearched});
    case app::HiveRefusal::kOwner:
      return support::Concat(
          {user, how, file, L": "sv, name,
           support::Widen(
               problem.Owner.empty()
                   ? u8" hat keinen Besitzer (ein Laufwerk ohne Rechte)"
                   : u8" gehört weder dem Benutzer noch SYSTEM oder den Administratoren, sondern "),
           problem.Owner, kNotSearched});
    case app::HiveRefusal::kChanged:
      return support::Concat(
          {user, how, file, L": "sv, name,
           support::Widen(u8" war nicht mehr die Datei, die vor dem Laden geprüft wurde (eine "
                          u8"andere Datei oder eine Verknüpfung an ihrer Stelle)"),
           kNotSearched});
    case app::HiveRefusal::kError:
      break;
  }
  if (problem.RefusedAfterLoad)
    return support::Concat(
        {user, how, file, support::Widen(u8": die Dateien ließen sich nicht noch einmal prüfen ["),
         ErrorLabel(problem.Error), L"]"sv, kNotSearched});
  return support::Concat({user, L" konnte nicht geladen werden"sv, file, L" ["sv,
                          ErrorLabel(problem.Error), L"]"sv, kNotSearched});
}

// A hive that stays loaded: the run could not end as it should.
void NotDone(const std::wstring& path, uint32_t error, const std::wstring& account,
             const char8_t* detail) {
  record::Record().Add(record::Action::kRun, record::Kind::kProfile, record::State::kNotDone, path,
                       error, account, support::Widen(detail));
}

}  // namespace

Profiles::Profiles(std::function<void(const std::wstring& text)> print, Interruption* interruption)
    : print_(std::move(print)), interruption_(interruption), hives_(this) {}

// How long a run waits for another that goes on: long enough for a run
// over many profiles, bounded so that a run started by a script ends.
constexpr uint32_t kOtherRunWait = 2 * 60 * 1000;

bool Profiles::Begin() {
  platform::LockTaken taken = platform::Sys().TakeRunLock(0, lock_.Receive());
  if (taken == platform::LockTaken::kBusy) {
    print_(support::Widen(
        u8"Ein anderer Lauf mit /allusers ist noch nicht fertig; dieser wartet bis zu zwei "
        u8"Minuten darauf.\r\n"));
    taken = platform::Sys().TakeRunLock(kOtherRunWait, lock_.Receive());
  }
  if (taken == platform::LockTaken::kBusy) {
    complete_ = false;
    NotDone({}, 0, {}, u8"ein anderer Lauf mit /allusers war nicht fertig");
    print_(support::Widen(
        u8"Der andere Lauf mit /allusers war nach zwei Minuten noch nicht fertig; dieser Lauf "
        u8"endet, ohne etwas durchsucht oder geändert zu haben.\r\n"));
    return false;
  }
  if (taken == platform::LockTaken::kUnguarded) {
    print_(support::Widen(
        u8"Die Sperre, die zwei Läufe mit /allusers voneinander fernhält, ließ sich nicht nehmen "
        u8"(ein Benutzer ohne Administratorrechte hat ihren Namen belegt, oder Windows verweigerte "
        u8"sie). Registrierungen, die unter HKEY_USERS\\Tilvaro_… geladen sind, bleiben "
        u8"deshalb geladen: sie könnten einem Lauf gehören, der noch läuft.\r\n"));
    for (const std::wstring& name : app::LeftHiveNames()) {
      complete_ = false;
      const std::wstring hive = L"HKEY_USERS\\" + name;
      NotDone(hive, 0, {}, u8"bleibt geladen");
      print_(support::Concat(
          {L"Die Registrierung "sv, hive, L" ist noch geladen; sie bleibt es.\r\n"sv}));
    }
    return true;
  }
  for (const app::LeftHive& left : app::UnloadLeftHives()) {
    const std::wstring hive = L"HKEY_USERS\\" + left.KeyName;
    if (!left.Error) {
      print_(support::Concat({L"Die Registrierung "sv, hive,
                              support::Widen(u8" war von einem früheren Lauf, der vorzeitig "
                                             u8"endete, noch geladen; sie wurde jetzt "
                                             u8"entladen.\r\n")}));
      continue;
    }
    complete_ = false;
    NotDone(hive, left.Error, {}, u8"nicht entladen");
    print_(support::Concat({L"Die Registrierung "sv, hive,
                            support::Widen(u8" ist von einem früheren Lauf, der vorzeitig endete, "
                                           u8"noch geladen und konnte nicht entladen werden ["),
                            ErrorLabel(left.Error), L"].\r\n"sv}));
  }
  return true;
}

void Profiles::PrintOnce(const app::HiveProblem& problem) {
  complete_ = false;
  for (const std::wstring& sid : printedSids_)
    if (sid == problem.Sid) return;
  printedSids_.push_back(problem.Sid);
  record::Record().Add(record::Action::kRun, record::Kind::kProfile, record::State::kNotSearched,
                       problem.File, problem.Error, ProfileLabel(problem.Account, problem.Sid),
                       L"nicht geladen");
  print_(ProblemText(problem));
}

bool Profiles::With(const std::function<void()>& step) {
  if (finished_) return false;
  hives_.Open();
  for (const app::HiveProblem& problem : hives_.Unreachable()) PrintOnce(problem);
  for (const app::UserHive& hive : hives_.Hives()) loadedAny_ = loadedAny_ || hive.LoadedHere;
  const bool goOn = !interruption_ || !interruption_->Requested();
  if (goOn) {
    // The records of the hives loaded now, each with what the last search
    // found there: the cleaning deletes only what the search before it found.
    std::vector<scan::RegistryTarget>& targets = scan::Catalog().ProfileTargets;
    const std::vector<scan::RegistryTarget> before = std::move(targets);
    targets.clear();
    for (const app::UserHive& hive : hives_.Hives())
      scan::AddProfileTargets(hive.KeyName, hive.Sid, hive.Account);
    for (scan::RegistryTarget& target : targets)
      for (const scan::RegistryTarget& old : before)
        if (old.KeyPath == target.KeyPath && old.ValueName == target.ValueName)
          target.Found = old.Found;
    step();
  }
  hives_.Close();
  return goOn;
}

void Profiles::Finish() {
  if (finished_) return;
  finished_ = true;
  hives_.Close();
  scan::Catalog().ProfileTargets.clear();
  for (const app::HiveProblem& problem : hives_.NotUnloaded()) {
    complete_ = false;
    NotDone(problem.File, problem.Error, ProfileLabel(problem.Account, problem.Sid),
            u8"nicht entladen");
    print_(support::Concat({L"Die Registrierung des Benutzers "sv,
                            ProfileLabel(problem.Account, problem.Sid), L" ("sv, problem.File,
                            L") konnte nicht wieder entladen werden ["sv, ErrorLabel(problem.Error),
                            L"]; sie bleibt unter HKEY_USERS\\"sv,
                            app::TemporaryHiveName(problem.Sid), L" geladen.\r\n"sv}));
  }
}

bool Profiles::Holding(const std::vector<std::wstring>& keyNames) {
  if (!interruption_) return true;
  // Told first: an end requested from now on waits for the unloading.
  interruption_->HoldingHives(keyNames);
  return !interruption_->Requested();
}

}  // namespace app
