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

std::wstring ProblemText(const support::HiveProblem& problem) {
  const wchar_t* why = nullptr;
  switch (problem.Why) {
    case support::HiveRefusal::kLink:
      why =
          L": der Profilordner oder NTUSER.DAT ist eine Verknüpfung (Verzeichnisverbindung, "
          L"Bereitstellungspunkt oder symbolische Verknüpfung)";
      break;
    case support::HiveRefusal::kHardLinks:
      why = L": NTUSER.DAT hat mehrere Namen (feste Verknüpfungen)";
      break;
    case support::HiveRefusal::kOwner:
      why = problem.Owner.empty()
                ? L": NTUSER.DAT hat keinen Besitzer (ein Laufwerk ohne Rechte)"
                : L": NTUSER.DAT gehört weder dem Benutzer noch SYSTEM oder den Administratoren, "
                  L"sondern ";
      break;
    case support::HiveRefusal::kError:
      break;
  }
  const bool file = !problem.File.empty();
  return support::Concat({L"Die Registrierung des Benutzers "sv,
                          ProfileLabel(problem.Account, problem.Sid),
                          why ? L" wurde nicht geladen"sv : L" konnte nicht geladen werden"sv,
                          file ? L" ("sv : L""sv, problem.File, file ? L")"sv : L""sv,
                          why ? why : L" ["sv, why ? problem.Owner : ErrorLabel(problem.Error),
                          why ? L""sv : L"]"sv, L"; sie wurde nicht durchsucht.\r\n"sv});
}

// A hive that stays loaded: the run could not end as it should.
void NotDone(const std::wstring& path, uint32_t error, const std::wstring& account,
             const wchar_t* detail) {
  record::Record().Add(record::Action::kRun, record::Kind::kProfile, record::State::kNotDone, path,
                       error, account, detail);
}

}  // namespace

Profiles::Profiles(std::function<void(const std::wstring& text)> print, Interruption* interruption)
    : print_(std::move(print)), interruption_(interruption), hives_(this) {}

void Profiles::UnloadLeftHives() {
  for (const support::LeftHive& left : support::UnloadLeftHives()) {
    const std::wstring hive = L"HKEY_USERS\\" + left.KeyName;
    if (!left.Error) {
      print_(support::Concat({L"Die Registrierung "sv, hive,
                              L" war von einem früheren Lauf, der vorzeitig endete, noch geladen; "
                              L"sie wurde jetzt entladen.\r\n"sv}));
      continue;
    }
    complete_ = false;
    NotDone(hive, left.Error, {}, L"nicht entladen");
    print_(support::Concat({L"Die Registrierung "sv, hive,
                            L" ist von einem früheren Lauf, der vorzeitig endete, noch geladen und "
                            L"konnte nicht entladen werden ["sv,
                            ErrorLabel(left.Error), L"].\r\n"sv}));
  }
}

void Profiles::PrintOnce(const support::HiveProblem& problem) {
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
  for (const support::HiveProblem& problem : hives_.Unreachable()) PrintOnce(problem);
  for (const support::UserHive& hive : hives_.Hives()) loadedAny_ = loadedAny_ || hive.LoadedHere;
  const bool goOn = !interruption_ || !interruption_->Requested();
  if (goOn) {
    // The records of the hives loaded now, each with what the last search
    // found there: the cleaning deletes only what the search before it found.
    std::vector<scan::RegistryTarget>& targets = scan::Catalog().ProfileTargets;
    const std::vector<scan::RegistryTarget> before = std::move(targets);
    targets.clear();
    for (const support::UserHive& hive : hives_.Hives())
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
  for (const support::HiveProblem& problem : hives_.NotUnloaded()) {
    complete_ = false;
    NotDone(problem.File, problem.Error, ProfileLabel(problem.Account, problem.Sid),
            L"nicht entladen");
    print_(support::Concat({L"Die Registrierung des Benutzers "sv,
                            ProfileLabel(problem.Account, problem.Sid), L" ("sv, problem.File,
                            L") konnte nicht wieder entladen werden ["sv, ErrorLabel(problem.Error),
                            L"]; sie bleibt unter HKEY_USERS\\"sv,
                            support::TemporaryHiveName(problem.Sid), L" geladen.\r\n"sv}));
  }
}

bool Profiles::Holding(const std::vector<std::wstring>& keyNames) {
  if (!interruption_) return true;
  // Told first: an end requested from now on waits for the unloading.
  interruption_->HoldingHives(keyNames);
  return !interruption_->Requested();
}

}  // namespace app
