// Console output for the unattended modes of a program that is a window
// program: it has no console of its own and borrows its parent's.
#include "app/Console_win.h"

#include "win32/Ansi_win.h"

namespace app {

ConsoleOutput::ConsoleOutput(DWORD which) {
  const HANDLE out = GetStdHandle(which);
  const DWORD type = out && out != INVALID_HANDLE_VALUE ? GetFileType(out) : FILE_TYPE_UNKNOWN;
  const bool redirected = type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
  if (redirected) {
    handle_ = out;
  } else if (which == STD_ERROR_HANDLE
                 ? GetConsoleWindow() != nullptr  // the console the output attached
                 : AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
    owned_.Reset(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr));
    handle_ = owned_ ? owned_.get() : nullptr;
    // A prompt was already written while the program started: begin on a
    // line of its own.
    if (handle_ && which == STD_OUTPUT_HANDLE) Write(L"\r\n");
  }
  const UINT console = GetConsoleOutputCP();
  codePage_ = console ? console : GetOEMCP();
}

void ConsoleOutput::Write(const std::wstring& text) {
  if (!handle_ || text.empty()) return;
  const std::string bytes = platform::ToCodePage(text, codePage_);
  DWORD written = 0;
  WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace app
