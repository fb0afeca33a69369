// The modes read from the switches, and the usage text that names them.
#include "app/Modes.h"

#include "support/Text.h"

namespace app {

const std::wstring kUsageText = support::Widen(
    u8"Tilvaro findet und entfernt die Bestandteile der CyDoor-Werbesoftware.\r\n"
    u8"\r\n"
    u8"Aufruf: Tilvaro.exe [/scan | /clean | /restore] [/allusers] [/log:Datei] [/csv:Datei]\r\n"
    u8"\r\n"
    u8"  (ohne)      öffnet das Programmfenster\r\n"
    u8"  /scan       sucht und gibt den Bericht aus; ändert nichts\r\n"
    u8"  /clean      sichert und löscht die DLLs (eine DLL in Gebrauch beim nächsten Start),\r\n"
    u8"              säubert die Registrierung, löscht den Banner-Cache\r\n"
    u8"  /restore    stellt die gesicherten DLLs wieder her\r\n"
    u8"  /allusers   auch in den Profilen aller Benutzer (als Administrator oder SYSTEM)\r\n"
    u8"  /log:Datei  hängt das Protokoll an (sonst Tilvaro.log beim Programm)\r\n"
    u8"  /csv:Datei  schreibt das Ergebnis als CSV-Tabelle (UTF-8) neu\r\n"
    u8"  /?          zeigt diesen Text\r\n"
    u8"  Dateien mit vollständigem Pfad, z. B. /log:C:\\Logs\\pc.log\r\n"
    u8"\r\n"
    u8"Rückgabewert: 0 alles durchsucht, nichts übrig (/restore: alles zurück);\r\n"
    u8"1 Spuren gefunden oder übrig, oder ein Schritt schlug fehl; 2 nicht alles möglich\r\n"
    u8"(Schalter, Ordner, Protokoll, nicht durchsucht, Profil, Strg+C), keine Spur;\r\n"
    u8"3010 sauber nach dem nächsten Neustart von Windows.\r\n");

namespace {

bool IsSwitch(const std::wstring& argument) {
  return !argument.empty() && (argument[0] == L'/' || argument[0] == L'-');
}

// Whether the switch's word (after '/' or '-') is "<name>:<file>".
bool IsValueSwitch(std::wstring_view word, std::wstring_view name) {
  return word.size() > name.size() && word[name.size()] == L':' &&
         support::EqualsNoCase(word.substr(0, name.size()), name);
}

}  // namespace

std::wstring SwitchValue(const std::vector<std::wstring>& arguments, const wchar_t* name,
                         bool* given) {
  *given = false;
  std::wstring value;
  const std::wstring_view wanted = name;
  for (const std::wstring& argument : arguments) {
    const std::wstring_view word = std::wstring_view(argument).substr(IsSwitch(argument));
    if (!IsSwitch(argument) || !IsValueSwitch(word, wanted)) continue;
    *given = true;
    value = word.substr(wanted.size() + 1);
  }
  return value;
}

bool AllUsersAsked(const std::vector<std::wstring>& arguments) {
  for (const std::wstring& argument : arguments)
    if (IsSwitch(argument) &&
        support::EqualsNoCase(std::wstring_view(argument).substr(1), L"allusers"))
      return true;
  return false;
}

Mode ModeFromArguments(const std::vector<std::wstring>& arguments) {
  // Only a switch selects a mode. Anything else (a file dropped on the
  // program, the pieces of an unquoted path that a caller split) is not
  // meant for it and leaves the window as it is without arguments.
  std::wstring_view chosen;
  int modes = 0, logs = 0, tables = 0;
  bool beside = false;  // a switch that only goes with a mode
  for (const std::wstring& argument : arguments) {
    if (!IsSwitch(argument)) continue;
    const std::wstring_view word = std::wstring_view(argument).substr(1);
    const bool log = IsValueSwitch(word, L"log");
    if (log || IsValueSwitch(word, L"csv")) {
      // Each once, and with a file: "/log:" alone names none.
      if (++(log ? logs : tables) > 1 || word.size() == 4) return Mode::kUnknown;
      beside = true;
    } else if (support::EqualsNoCase(word, L"allusers")) {
      beside = true;
    } else {
      chosen = word;
      ++modes;
    }
  }
  // All users' profiles, a log or a table alone name nothing to do.
  if (modes == 0) return beside ? Mode::kUnknown : Mode::kWindow;
  if (modes > 1) return Mode::kUnknown;
  if (support::EqualsNoCase(chosen, L"scan")) return Mode::kScan;
  if (support::EqualsNoCase(chosen, L"clean")) return Mode::kClean;
  if (support::EqualsNoCase(chosen, L"restore")) return Mode::kRestore;
  if (chosen == L"?" || support::EqualsNoCase(chosen, L"h") ||
      support::EqualsNoCase(chosen, L"help"))
    return Mode::kUsage;
  return Mode::kUnknown;
}

}  // namespace app
