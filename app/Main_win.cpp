// Program entry: picks the services of the mode given on the command line
// and installs them once, then either runs that unattended mode, printing,
// or opens the main window and runs the message loop until the last of the
// program's windows has closed.
#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Console_win.h"
#include "app/Form1_win.h"
#include "app/Interrupt_win.h"
#include "app/Unattended.h"
#include "progress/ProgressBarForm_win.h"
#include "ui/Desktop_win.h"
#include "ui/MessageLoop_win.h"
#include "win32/Services_win.h"
#include "win32/SystemDlls_win.h"

// The program catches no exception, so anything the C++ library throws can
// only end it: std::terminate, then abort. These replacements of the
// library's throwing helpers and of operator new abort at once, which keeps
// the exception machinery out of the program (unwinder, exception classes
// and the strings they hold: some 90 KB, see docs/performance.md). The
// program's code is compiled without exceptions. Should the library need a
// helper missing here, the link fails with a duplicate definition.
namespace std {
void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
void __throw_bad_function_call() { abort(); }
void __throw_length_error(const char*) { abort(); }
void __throw_logic_error(const char*) { abort(); }
void __throw_out_of_range(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }
}  // namespace std

void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  std::abort();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// The library's default handler prints a demangled type name, and its
// demangler alone adds some 50 KB to the program; nothing is printed here.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

// The start-up code first patches the places where the program uses data of
// a DLL that was imported without dllimport (pseudo relocations). The
// program has none; this replacement checks that the linker's list of them
// is empty, and keeps the patching code and its error printing out.
extern "C" const char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern "C" const char __RUNTIME_PSEUDO_RELOC_LIST_END__[];
extern "C" void _pei386_runtime_relocator() {
  if (+__RUNTIME_PSEUDO_RELOC_LIST__ != +__RUNTIME_PSEUDO_RELOC_LIST_END__) std::abort();
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // Before anything can load a DLL: none from the program's folder, which
  // others may be able to write, nor from the current folder.
  platform::RestrictDllSearch();
  const std::vector<std::wstring> arguments = app::SplitCommandLine(GetCommandLineW());
  const app::Mode mode = app::ModeFromArguments(arguments);
  if (mode != app::Mode::kWindow) {
    app::ConsoleOutput console;
    app::ConsoleOutput errors(STD_ERROR_HANDLE);
    app::PrintingDesktop desktop([&](const std::wstring& text) { console.Write(text); },
                                 [&](const std::wstring& text) { errors.Write(text); });
    app::InstallPrinting(platform::Win32Services(), desktop);
    app::ConsoleInterruption interruption;
    return app::RunUnattended(app::RequestFromArguments(arguments), desktop, &interruption);
  }

  platform::Services services = platform::Win32Services();
  services.desktop = &ui::WindowDesktop();
  platform::Install(services);
  progress::InstallOpener(progress::OpenProgressBarForm);

  // The progress bar and the tooltips come from the common controls.
  platform::InitCommonControls95();

  app::Form1 form1;
  if (!form1.Start(instance, showCommand)) return 1;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) ui::DispatchOneMessage(msg);
  return static_cast<int>(msg.wParam);
}
