// The fake system: dd.MM.yyyy and HH:mm:ss, as a German Windows shows them.
#include "tests/fake/FakeSystem.h"

#include <cwchar>
#include <utility>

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

platform::LockTaken FakeSystem::TakeRunLock(uint32_t waitMs, platform::RunLock* lock) {
  *lock = 0;
  waits_.push_back(waitMs);
  if (squatted_) return platform::LockTaken::kUnguarded;
  if (otherRun_ && waitMs > 0 && endsWhileWaited_) {
    otherRun_ = false;
    std::exchange(endsWhileWaited_, nullptr)();
  }
  // Held by another run, or by another take of this one that has not let go.
  if (otherRun_ || held_) return platform::LockTaken::kBusy;
  held_ = *lock = 1;
  return platform::LockTaken::kYes;
}

void FakeSystem::ReleaseRunLock(platform::RunLock lock) {
  if (lock == held_) held_ = 0;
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

// As WideCharToMultiByte does it: a lone surrogate becomes U+FFFD.
std::string FakeSystem::Utf8(const std::wstring& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // A test's wide text is UTF-32 here (wchar_t has 32 bits), UTF-16 on
    // Windows: both give the same bytes.
    uint32_t c = static_cast<uint32_t>(text[i]);
    const uint32_t next = i + 1 < text.size() ? static_cast<uint32_t>(text[i + 1]) : 0;
    if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

}  // namespace fake
