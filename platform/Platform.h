// The seam between Tilvaro and Windows: four small services that the program
// logic reaches through the accessors below. The program start installs the
// Win32 ones (Win32Platform_win.h); the tests install their fakes.
#pragma once

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/System.h"

namespace platform {

struct Services {
  Registry* registry = nullptr;
  Files* files = nullptr;
  Desktop* desktop = nullptr;
  System* system = nullptr;
};

void Install(const Services& services);
const Services& Installed();

inline Registry& Reg() { return *Installed().registry; }
inline Files& Fs() { return *Installed().files; }
inline Desktop& Desk() { return *Installed().desktop; }
inline System& Sys() { return *Installed().system; }

// Owner of an open registry key.
class RegKeyHandle {
 public:
  RegKeyHandle() = default;
  ~RegKeyHandle() { Reset(); }
  RegKeyHandle(const RegKeyHandle&) = delete;
  RegKeyHandle& operator=(const RegKeyHandle&) = delete;
  RegKey* Receive() {
    Reset();
    return &key_;
  }
  RegKey get() const { return key_; }
  explicit operator bool() const { return key_ != 0; }
  void Reset() {
    if (key_) Reg().Close(key_);
    key_ = 0;
  }

 private:
  RegKey key_ = 0;
};

// Owner of an open file or folder.
class FileRefHandle {
 public:
  FileRefHandle() = default;
  ~FileRefHandle() { Reset(); }
  FileRefHandle(FileRefHandle&& other) noexcept : ref_(other.ref_) { other.ref_ = 0; }
  FileRefHandle& operator=(FileRefHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      ref_ = other.ref_;
      other.ref_ = 0;
    }
    return *this;
  }
  FileRef* Receive() {
    Reset();
    return &ref_;
  }
  FileRef get() const { return ref_; }
  explicit operator bool() const { return ref_ != 0; }
  void Reset() {
    if (ref_) Fs().Close(ref_);
    ref_ = 0;
  }

 private:
  FileRef ref_ = 0;
};

}  // namespace platform
