// The fake system: dd.MM.yyyy and HH:mm:ss, as a German Windows shows them.
#include "tests/fake/FakeSystem.h"

#include <cwchar>

#include "platform/Files.h"

namespace fake {

std::wstring FakeSystem::DateText(const platform::LocalTime& t) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%02d.%02d.%04d", t.day, t.month, t.year);
  return buffer;
}

std::wstring FakeSystem::TimeText(const platform::LocalTime& t) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buffer;
}

bool FakeSystem::GetVersion(platform::OsVersion* version) {
  if (!versionSucceeds_) return false;
  *version = os_;
  return true;
}

std::wstring FakeSystem::ErrorText(uint32_t code) {
  switch (code) {
    case platform::kErrorFileNotFound:
      return L"Das System kann die angegebene Datei nicht finden.";
    case platform::kErrorAccessDenied:
      return L"Zugriff verweigert";
    case platform::kErrorSharingViolation:
      return L"Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess "
             L"verwendet wird.";
    case 1009:
      return L"Die Konfigurationsregistrierungsdatenbank ist beschädigt.";
    case 1300:
      return L"Nicht alle Berechtigungen oder Gruppen, auf die verwiesen wird, sind dem Aufrufer "
             L"zugewiesen.";
    default:
      return L"Fehler " + std::to_wstring(code);
  }
}

}  // namespace fake
