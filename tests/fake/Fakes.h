// All four fakes of the seam together. Constructing one installs them;
// destroying it uninstalls them.
#pragma once

#include "platform/Platform.h"
#include "tests/fake/FakeDesktop.h"
#include "tests/fake/FakeFiles.h"
#include "tests/fake/FakeRegistry.h"
#include "tests/fake/FakeSystem.h"

namespace fake {

struct Fakes {
  Fakes() {
    platform::Install({&registry, &files, &desktop, &system});
    registry.privilegesHeld = [this] { return system.HivePrivilegesOn(); };
  }
  ~Fakes() { platform::Install({}); }
  Fakes(const Fakes&) = delete;
  Fakes& operator=(const Fakes&) = delete;

  FakeRegistry registry;
  FakeFiles files;
  FakeDesktop desktop;
  FakeSystem system;
};

}  // namespace fake
