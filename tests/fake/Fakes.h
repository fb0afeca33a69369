// All five fakes of the seam together, and the fake desktop as the opener
// of the waiting windows. Constructing one installs them; destroying it
// uninstalls them.
#pragma once

#include "platform/Platform.h"
#include "progress/ProgressWindow.h"
#include "tests/fake/FakeAccounts.h"
#include "tests/fake/FakeDesktop.h"
#include "tests/fake/FakeFiles.h"
#include "tests/fake/FakeRegistry.h"
#include "tests/fake/FakeSystem.h"

namespace fake {

struct Fakes {
  Fakes() {
    Install();
    registry.privilegesHeld = [this] { return accounts.HivePrivilegesOn(); };
    registry.UseFiles(&files);
  }
  ~Fakes() {
    platform::Install({});
    progress::InstallOpener(nullptr);
  }
  Fakes(const Fakes&) = delete;
  Fakes& operator=(const Fakes&) = delete;

  // Installs them (again, after a test installed another set).
  void Install() {
    platform::Install({&registry, &files, &desktop, &system, &accounts});
    progress::InstallOpener([this] { return desktop.OpenProgressWindow(); });
  }

  FakeRegistry registry;
  FakeFiles files;
  FakeDesktop desktop;
  FakeSystem system;
  FakeAccounts accounts;
};

}  // namespace fake
