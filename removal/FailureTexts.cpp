// The failure texts: each message keeps its own wording and line breaks (a
// lone CR in some, CR LF in the deletion message).
#include "removal/FailureTexts.h"

#include "support/Text.h"

namespace removal {

using namespace std::string_view_literals;

std::wstring RegistryFailureText(const std::wstring& displayPath, bool wholeKey) {
  return support::Concat({wholeKey ? L"Der Schlüssel "sv : L"Der Eintrag "sv, displayPath,
                          L" konnte nicht gelöscht werden."sv});
}

std::wstring DeactivationFailureText(const std::wstring& name, bool copyStep) {
  return support::Concat(
      {L"Die Datei '"sv, name, L"' konnte nicht "sv,
       copyStep ? L"fürs Backup kopiert"sv : L"gelöscht"sv,
       support::Widen(
           u8" werden.\rBitte schließen Sie alle Programme und versuchen Sie es dann erneut.")});
}

std::wstring DeletionFailureText(const std::wstring& path, uint32_t error,
                                 const std::wstring& description) {
  return support::Concat({L"Die Datei "sv, path,
                          support::Widen(u8" konnte nicht gelöscht werden.\r\nBitte schließen Sie "
                                         u8"alle übrigen Programme und versuchen Sie es noch "
                                         u8"einmal.\r\n["),
                          support::Decimal(error), L": "sv, description, L"]"sv});
}

std::wstring RestoreFailureText(const std::wstring& name) {
  return support::Concat({L"Die Datei '"sv, name,
                          support::Widen(u8"' konnte nicht wiederhergestellt werden.\rBitte "
                                         u8"schließen Sie alle Programme und versuchen Sie es "
                                         u8"dann erneut.")});
}

std::wstring RefusalReason(Refusal refusal) {
  const char8_t* reason = u8"";
  switch (refusal) {
    case Refusal::kLink:
      reason = u8"weil sie ein Verweis auf eine andere Datei ist";
      break;
    case Refusal::kForeignOwner:
      reason = u8"weil sie nicht von diesem Programm oder einem Administrator stammt";
      break;
    case Refusal::kOpenFolder:
      reason = u8"weil auch andere Benutzer den Sicherungsordner ändern dürfen";
      break;
    case Refusal::kTooLarge:
      reason = u8"weil sie größer als 64 MB ist und deshalb nicht von diesem Programm stammt";
      break;
    case Refusal::kChanged:
      reason = u8"weil sie seit der Sicherung verändert wurde";
      break;
    case Refusal::kNone:
      break;
  }
  return support::Widen(reason);
}

std::wstring RefusedBackupText(const std::wstring& path, Refusal refusal) {
  if (refusal == Refusal::kChanged)
    return support::Concat(
        {L"Die Sicherungskopie "sv, path,
         support::Widen(u8" wurde seit der Sicherung verändert und wird deshalb nicht "
                        u8"wiederhergestellt.\rSie bleibt im Sicherungsordner; im "
                        u8"Systemverzeichnis bleibt alles, wie es ist.")});
  return support::Concat({L"Die Sicherungskopie "sv, path, L" wird nicht wiederhergestellt, "sv,
                          RefusalReason(refusal),
                          L".\rSie bleibt unverändert im Sicherungsordner."sv});
}

std::wstring ErrorDescription(uint32_t error, const std::wstring& systemText) {
  if (!systemText.empty()) return systemText;
  if (error == 4395)
    return support::Widen(u8"Der Pfad führt über einen Verweis, dem das Programm nicht folgt.");
  return L"Unbekannter Fehler.";
}

std::wstring FoldersFailureText(const std::vector<std::wstring>& folders) {
  std::wstring text = support::Widen(u8"Folgende Verzeichnisse konnten nicht gelöscht werden:");
  for (const std::wstring& folder : folders) text.append(L"\r").append(folder);
  return text;
}

}  // namespace removal
