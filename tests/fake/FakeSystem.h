// The system in the tests: a clock that stands still, German short formats,
// a chosen Windows version, German texts for the error codes in use, and a
// lock of the runs over every profile that another run may hold.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/System.h"

namespace fake {

class FakeSystem final : public platform::System {
 public:
  void SetNow(const platform::LocalTime& t) { now_ = t; }
  void SetElevated(bool elevated) { elevated_ = elevated; }
  void SetOsVersion(const platform::OsVersion& v, bool succeeds = true) {
    os_ = v;
    versionSucceeds_ = succeeds;
  }

  platform::LocalTime Now() override { return now_; }
  std::wstring DateText(const platform::LocalTime& t) override;
  std::wstring TimeText(const platform::LocalTime& t) override;
  bool GetVersion(platform::OsVersion* version) override;
  std::wstring ErrorText(uint32_t code) override;
  bool Elevated() override { return elevated_; }
  std::wstring ComputerName() override { return L"PC042"; }
  std::string Utf8(const std::wstring& text) override;
  platform::LockTaken TakeRunLock(uint32_t waitMs, platform::RunLock* lock) override;
  void ReleaseRunLock(platform::RunLock lock) override;

  // The lock of the runs over every profile. Another run holds it: a take
  // that does not wait finds it busy, and so does every wait, unless
  // endsWhileWaited is set: then the first wait calls it (the other run
  // lets go: what it does at its end) and takes the lock.
  void LetAnotherRunHoldTheLock(std::function<void()> endsWhileWaited = nullptr) {
    otherRun_ = true;
    endsWhileWaited_ = std::move(endsWhileWaited);
  }
  // Someone who is no administrator took the lock's name first.
  void TakeTheLocksNameFirst() { squatted_ = true; }
  // How long each take waited, in order; whether this process holds it.
  const std::vector<uint32_t>& LockWaits() const { return waits_; }
  bool LockHeld() const { return held_ != 0; }

 private:
  platform::LocalTime now_{2002, 3, 12, 14, 3, 22};
  platform::OsVersion os_{5, 1, 2600, 2};
  bool versionSucceeds_ = true;
  bool elevated_ = true;
  bool otherRun_ = false;
  std::function<void()> endsWhileWaited_;
  bool squatted_ = false;
  std::vector<uint32_t> waits_;
  platform::RunLock held_ = 0;
};

}  // namespace fake
