// Where the unattended modes write: standard output when it is already a
// file or a pipe, otherwise the console of the process that started the
// program; nowhere when there is neither.
#pragma once

#include <windows.h>

#include <string>

#include "win32/Handles_win.h"

namespace app {

class ConsoleOutput {
 public:
  // STD_OUTPUT_HANDLE or STD_ERROR_HANDLE; the output is made first.
  explicit ConsoleOutput(DWORD which = STD_OUTPUT_HANDLE);
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Writes text in the console's code page (the OEM code page without a
  // console), so that umlauts come out right in cmd.exe.
  void Write(const std::wstring& text);

 private:
  HANDLE handle_ = nullptr;     // where Write goes: standard output or owned_
  platform::FileHandle owned_;  // the console's output when the program opened it
  UINT codePage_ = CP_OEMCP;
};

}  // namespace app
