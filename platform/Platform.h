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

// Owner of an open key or file: closes it through the service that opened
// it. Movable, so that a walk can hand a folder on to the next step.
template <typename Ref, void (*CloseRef)(Ref)>
class Owned {
 public:
  Owned() = default;
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : ref_(other.ref_) { other.ref_ = 0; }
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      Reset();
      ref_ = other.ref_;
      other.ref_ = 0;
    }
    return *this;
  }
  Ref* Receive() {
    Reset();
    return &ref_;
  }
  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != 0; }
  void Reset() {
    if (ref_) CloseRef(ref_);
    ref_ = 0;
  }

 private:
  Ref ref_ = 0;
};

inline void CloseKey(RegKey key) { Reg().Close(key); }
inline void CloseFile(FileRef ref) { Fs().Close(ref); }

using RegKeyHandle = Owned<RegKey, CloseKey>;
using FileRefHandle = Owned<FileRef, CloseFile>;

}  // namespace platform
