// The modes read from the switches, and the usage text that names them.
#include "app/Modes.h"

#include "support/Text.h"

namespace app {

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

namespace {

bool IsAllUsers(const std::wstring& argument) {
  return argument.size() > 1 && (argument[0] == L'/' || argument[0] == L'-') &&
         support::EqualsNoCase(argument.substr(1), L"allusers");
}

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

}  // namespace app
