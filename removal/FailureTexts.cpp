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
       L" werden.\rBitte schließen Sie alle Programme und versuchen Sie es dann erneut."sv});
}

std::wstring DeletionFailureText(const std::wstring& path, uint32_t error,
                                 const std::wstring& description) {
  return support::Concat({L"Die Datei "sv, path,
                          L" konnte nicht gelöscht werden.\r\nBitte schließen Sie alle übrigen "
                          L"Programme und versuchen Sie es noch einmal.\r\n["sv,
                          support::Decimal(error), L": "sv, description, L"]"sv});
}

std::wstring RestoreFailureText(const std::wstring& name) {
  return support::Concat({L"Die Datei '"sv, name,
                          L"' konnte nicht wiederhergestellt werden.\rBitte schließen Sie alle "
                          L"Programme und versuchen Sie es dann erneut."sv});
}

const wchar_t* RefusalReason(Refusal refusal) {
  switch (refusal) {
    case Refusal::kLink:
      return L"weil sie ein Verweis auf eine andere Datei ist";
    case Refusal::kForeignOwner:
      return L"weil sie nicht von diesem Programm oder einem Administrator stammt";
    case Refusal::kOpenFolder:
      return L"weil auch andere Benutzer den Sicherungsordner ändern dürfen";
    case Refusal::kTooLarge:
      return L"weil sie größer als 64 MB ist und deshalb nicht von diesem Programm stammt";
    case Refusal::kChanged:
      return L"weil sie seit der Sicherung verändert wurde";
    case Refusal::kNone:
      break;
  }
  return L"";
}

std::wstring RefusedBackupText(const std::wstring& path, Refusal refusal) {
  if (refusal == Refusal::kChanged)
    return support::Concat(
        {L"Die Sicherungskopie "sv, path,
         L" wurde seit der Sicherung verändert und wird deshalb nicht wiederhergestellt."
         L"\rSie bleibt im Sicherungsordner; im Systemverzeichnis bleibt alles, wie es ist."sv});
  return support::Concat({L"Die Sicherungskopie "sv, path, L" wird nicht wiederhergestellt, "sv,
                          RefusalReason(refusal),
                          L".\rSie bleibt unverändert im Sicherungsordner."sv});
}

std::wstring ErrorDescription(uint32_t error, const std::wstring& systemText) {
  if (!systemText.empty()) return systemText;
  if (error == 4395) return L"Der Pfad führt über einen Verweis, dem das Programm nicht folgt.";
  return L"Unbekannter Fehler.";
}

std::wstring FoldersFailureText(const std::vector<std::wstring>& folders) {
  std::wstring text = L"Folgende Verzeichnisse konnten nicht gelöscht werden:";
  for (const std::wstring& folder : folders) text.append(L"\r").append(folder);
  return text;
}

}  // namespace removal
