// The system as the program sees it: the clock in the user's formats, the
// Windows version, the texts of error codes and the rights in force.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The fields of OSVERSIONINFOA that the about dialog reads.
struct OsVersion {
  uint32_t major = 0, minor = 0, build = 0, platformId = 0;
};

class System {
 public:
  virtual ~System() = default;
  virtual LocalTime Now() = 0;
  // Date and time as text in the user's short date and time formats.
  virtual std::wstring DateText(const LocalTime& t) = 0;
  virtual std::wstring TimeText(const LocalTime& t) = 0;
  // GetVersionExA with dwOSVersionInfoSize = 148; false when it failed.
  virtual bool GetVersion(OsVersion* version) = 0;
  // The system's description of an error code, without the trailing line
  // break; empty when the system has none.
  virtual std::wstring ErrorText(uint32_t code) = 0;
  // Whether the program runs with administrator rights in force (elevated
  // on Vista and later, an administrator's account on XP).
  virtual bool Elevated() = 0;
  // The text in UTF-8 (WideCharToMultiByte with CP_UTF8), as the files the
  // program writes for administrators hold it.
  virtual std::string Utf8(const std::wstring& text) = 0;
  // The computer's NetBIOS name (GetComputerNameW), as %COMPUTERNAME% has it.
  virtual std::wstring ComputerName() = 0;
};

}  // namespace platform
