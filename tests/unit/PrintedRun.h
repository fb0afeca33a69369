// A printed run as the program starts one: the fakes' registry, files and
// system with the printing desktop and no waiting window, installed before
// the run; the fakes again once it has ended, as after the program's end.
#pragma once

#include <string>

#include "app/Unattended.h"
#include "tests/fake/Fakes.h"

namespace testing_world {

// Whether a change in the fake's file log is one of the run's own log,
// Tilvaro.log beside the program, which every unattended run writes.
inline bool IsLogLine(const std::wstring& change) { return change.ends_with(L"\\Tilvaro.log"); }

inline int RunPrinted(fake::Fakes& fakes, app::Mode mode, bool allUsers, std::wstring* printed,
                      app::Interruption* interruption = nullptr) {
  app::PrintingDesktop desktop([printed](const std::wstring& text) { *printed += text; });
  app::InstallPrinting(platform::Installed(), desktop);
  app::RunRequest request;
  request.mode = mode;
  request.allUsers = allUsers;
  const int exitCode = app::RunUnattended(request, desktop, interruption);
  fakes.Install();
  return exitCode;
}

}  // namespace testing_world
