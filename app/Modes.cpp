// The modes read from the switches, and the usage text that names them.
#include "app/Modes.h"

#include "support/Text.h"

namespace app {

const wchar_t kUsageText[] =
    L"Tilvaro findet und entfernt die Bestandteile der CyDoor-Werbesoftware.\r\n"
    L"\r\n"
    L"Aufruf: Tilvaro.exe [/scan | /clean | /restore | /?]\r\n"
    L"        Tilvaro.exe /scan | /clean | /restore [/allusers] [/log:Datei] [/csv:Datei]\r\n"
    L"\r\n"
    L"  (ohne)      öffnet das Programmfenster\r\n"
    L"  /scan       sucht und gibt den Zustandsbericht aus; ändert nichts\r\n"
    L"  /clean      deaktiviert die suspekten DLLs (mit Sicherung in UndoDlls), säubert die\r\n"
    L"              Registrierung, löscht den Banner-Cache und sucht danach erneut; eine DLL,\r\n"
    L"              die in Gebrauch ist, löscht Windows beim nächsten Start\r\n"
    L"  /restore    stellt die gesicherten DLLs wieder her\r\n"
    L"  /allusers   die Schlüssel unter HKEY_CURRENT_USER in den Profilen aller Benutzer\r\n"
    L"              (als Administrator oder SYSTEM)\r\n"
    L"  /log:Datei  hängt das Protokoll des Laufs an diese Datei an (vollständiger Pfad;\r\n"
    L"              ohne /log: Tilvaro.log neben dem Programm)\r\n"
    L"  /csv:Datei  schreibt das Ergebnis als Tabelle (CSV, UTF-8) neu in diese Datei\r\n"
    L"              (vollständiger Pfad)\r\n"
    L"  /?          zeigt diesen Text\r\n"
    L"\r\n"
    L"Rückgabewert:\r\n"
    L"     0  alles durchsucht und nichts übrig (/restore: alles wiederhergestellt)\r\n"
    L"     1  Spuren gefunden oder verblieben, oder ein Entfernen oder Wiederherstellen\r\n"
    L"        schlug fehl\r\n"
    L"     2  nicht alles war möglich (ein unbekannter Schalter, UndoDlls oder das Protokoll\r\n"
    L"        nicht beschreibbar, ein Teil nicht durchsucht, ein Benutzerprofil nicht geladen,\r\n"
    L"        Strg+C), und keine Spur gefunden\r\n"
    L"  3010  sauber nach dem nächsten Neustart von Windows, sonst nichts übrig\r\n";

namespace {

bool IsAllUsers(const std::wstring& argument) {
  return argument.size() > 1 && (argument[0] == L'/' || argument[0] == L'-') &&
         support::EqualsNoCase(argument.substr(1), L"allusers");
}

// "/log:<file>" or "/csv:<file>": the switch's name and the colon.
bool IsValueSwitch(const std::wstring& argument, const wchar_t* name) {
  const std::wstring prefix = std::wstring(name) + L":";
  return argument.size() > 1 && (argument[0] == L'/' || argument[0] == L'-') &&
         support::StartsWithNoCase(std::wstring_view(argument).substr(1), prefix);
}

bool IsFileSwitch(const std::wstring& argument) {
  return IsValueSwitch(argument, L"log") || IsValueSwitch(argument, L"csv");
}

}  // namespace

std::wstring SwitchValue(const std::vector<std::wstring>& arguments, const wchar_t* name,
                         bool* given) {
  *given = false;
  std::wstring value;
  for (const std::wstring& argument : arguments) {
    if (!IsValueSwitch(argument, name)) continue;
    *given = true;
    value = argument.substr(std::wstring(name).size() + 2);
  }
  return value;
}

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
  bool beside = false;  // a switch that only goes with a mode
  int logs = 0, tables = 0;
  for (const std::wstring& argument : arguments) {
    if (argument.empty() || (argument[0] != L'/' && argument[0] != L'-')) continue;
    if (IsAllUsers(argument)) {
      beside = true;
    } else if (IsFileSwitch(argument)) {
      beside = true;
      // Each once, and with a file: "/log:" alone names none.
      if (argument.size() == 5) return Mode::kUnknown;
      ++(IsValueSwitch(argument, L"log") ? logs : tables);
    } else {
      switches.push_back(&argument);
    }
  }
  if (logs > 1 || tables > 1) return Mode::kUnknown;
  // All users' profiles, a log or a table alone name nothing to do.
  if (switches.empty()) return beside ? Mode::kUnknown : Mode::kWindow;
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
