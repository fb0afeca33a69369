// The system as the program sees it: the clock in the user's formats, the
// Windows version, the texts of error codes, the rights in force, and the
// lock that keeps two runs over every user's profile apart.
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

// The lock of the runs over every user's profile (/allusers), held; 0 is
// "none". Owned by RunLockHandle (Platform.h).
using RunLock = uintptr_t;

// What TakeRunLock found.
enum class LockTaken {
  kYes,        // held by this run until it lets go or ends, in any way
  kBusy,       // another run holds it, and still did when the wait ended
  kUnguarded,  // there is none to rely on: its name was taken first by
               // someone who is no administrator (where Windows has no private
               // namespaces), or the system refused it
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
  // Takes the lock that the runs over every user's profile share, waiting
  // up to waitMs for another run to let go of it. Only Administrators and
  // SYSTEM can make or hold it: on Vista and later it lies in a private
  // namespace whose boundary holds the Administrators group; before, it is
  // a global name, owned by Administrators, and one owned by anybody else
  // is not taken (kUnguarded). A run that ends lets go of it, also when it
  // is killed.
  virtual LockTaken TakeRunLock(uint32_t waitMs, RunLock* lock) = 0;
  virtual void ReleaseRunLock(RunLock lock) = 0;
};

}  // namespace platform
