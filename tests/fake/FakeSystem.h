// The system in the tests: a clock that stands still, German short formats,
// a chosen Windows version and German texts for the error codes in use.
#pragma once

#include <cstdint>
#include <string>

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

 private:
  platform::LocalTime now_{2002, 3, 12, 14, 3, 22};
  platform::OsVersion os_{5, 1, 2600, 2};
  bool versionSucceeds_ = true;
  bool elevated_ = true;
};

}  // namespace fake
