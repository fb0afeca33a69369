// The console's control events arrive on a thread of their own that the
// system starts; the run goes on meanwhile on the main thread. The handler
// notes the request and waits for the released event, which is set while
// the run holds nothing and no end was requested, and once the run has
// ended; then it lets the system end the program as it would without a
// handler. So an end requested while nothing is held comes at once, and one
// requested while something is held waits until the run has let go of it,
// said so and ended.
//
// A crash: the unhandled-exception filter, and the handler of SIGABRT (what
// abort raises: a failed allocation, an error of the C++ library), wake the
// unloader thread and wait for it, a bounded time, to unload the hives the
// run holds; then the program ends. The thread has its own
// stack and everything it needs made beforehand, so that it works after a
// stack overflow and never waits for the crashed thread's locks but the
// system's own.
#include "app/Interrupt_win.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "win32/Nt_win.h"

namespace app {

namespace {

// ---- Ctrl+C and the closed console.

std::atomic<bool> requested{false};
// Manual reset; see above. Never closed: a handler thread may still wait on
// it while the program ends.
HANDLE released = nullptr;
bool holdingHives = false;
bool holdingStep = false;
bool ended = false;

void Release() {
  if (!released) return;
  if (ended || (!holdingHives && !holdingStep && !requested))
    SetEvent(released);
  else
    ResetEvent(released);
}

BOOL WINAPI OnConsoleEvent(DWORD) {
  requested = true;
  if (released) WaitForSingleObject(released, INFINITE);
  return FALSE;
}

// ---- A crash.

// How long a crash waits for the unloading: long enough for many hives,
// short enough that a crash inside a lock the unloading needs still ends.
constexpr DWORD kCrashUnloadWait = 20000;
// REG_FORCE_UNLOAD of NtUnloadKey2 (Vista and later).
constexpr ULONG kForceUnload = 1;
using UnloadKey2 = NTSTATUS(NTAPI*)(POBJECT_ATTRIBUTES key, ULONG flags);

// The hives to unload: a list made whole before it is published, so that
// the unloader never sees one half made.
std::atomic<std::vector<std::wstring>*> crashHives{nullptr};
std::atomic<bool> crashing{false};
HANDLE crashed = nullptr;   // set by a crash
HANDLE unloaded = nullptr;  // set by the unloader when it is done
HANDLE unloader = nullptr;
UnloadKey2 unloadKey2 = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

// Turns the backup and restore privileges on for good: the program ends.
void EnableUnloadPrivileges() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) return;
  for (const wchar_t* name : {SE_BACKUP_NAME, SE_RESTORE_NAME}) {
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid))
      AdjustTokenPrivileges(token, FALSE, &wanted, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

// RegUnLoadKeyW refuses while keys of the hive are open, and the crashed
// thread may hold some: then, where Windows can, the unloading is forced,
// which leaves those handles dead.
void UnloadForCrash() {
  const std::vector<std::wstring>* names = crashHives.load();
  if (!names || names->empty()) return;
  EnableUnloadPrivileges();
  for (const std::wstring& name : *names) {
    if (RegUnLoadKeyW(HKEY_USERS, name.c_str()) == ERROR_SUCCESS || !unloadKey2) continue;
    wchar_t path[512] = L"\\Registry\\User\\";
    const size_t prefix = wcslen(path);
    if (prefix + name.size() >= sizeof path / sizeof path[0]) continue;
    wmemcpy(path + prefix, name.data(), name.size());
    UNICODE_STRING counted = platform::CountedName(path, prefix + name.size());
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    unloadKey2(&attributes, kForceUnload);
  }
}

DWORD WINAPI UnloaderThread(void*) {
  WaitForSingleObject(crashed, INFINITE);
  UnloadForCrash();
  SetEvent(unloaded);
  return 0;
}

// Needs next to no stack: wakes the unloader and waits. Once only: a second
// crash, or one of the unloader itself, goes on at once.
void UnloadBeforeTheEnd() {
  if (crashing.exchange(true)) return;
  const std::vector<std::wstring>* names = crashHives.load();
  if (!names || names->empty()) return;
  if (!unloader) {
    UnloadForCrash();
    return;
  }
  SetEvent(crashed);
  WaitForSingleObject(unloaded, kCrashUnloadWait);
}

// The run then ends at once, with the exception's code as its exit code:
// an unattended run never waits for a crash box or a debugger that nobody
// may be there to see.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  UnloadBeforeTheEnd();
  if (previousFilter) previousFilter(exception);
  return EXCEPTION_EXECUTE_HANDLER;
}

void OnAbort(int) { UnloadBeforeTheEnd(); }

// What the system keeps free below a stack overflow for the exception's
// handling: Wine needs more than the one page that is otherwise left.
constexpr ULONG kStackKeptForACrash = 64 * 1024;
using StackGuarantee = BOOL(WINAPI*)(PULONG size);

// Made once for the process: the events, the thread and the handlers. The
// stack guarantee is the calling thread's, the one that runs the run.
void GuardCrashes() {
  if (crashed) return;
  // Not on 32-bit Windows XP, which leaves enough for its own handling.
  if (const auto guarantee = reinterpret_cast<StackGuarantee>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadStackGuarantee")))) {
    ULONG size = kStackKeptForACrash;
    guarantee(&size);
  }
  crashed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  unloaded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  unloadKey2 = reinterpret_cast<UnloadKey2>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtUnloadKey2")));
  if (crashed && unloaded)
    unloader = CreateThread(nullptr, 256 * 1024, UnloaderThread, nullptr,
                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  previousFilter = SetUnhandledExceptionFilter(OnCrash);
  // abort tells in a box, before it raises SIGABRT, unless told to write to
  // the standard error output (nowhere, for a window program).
  _set_error_mode(_OUT_TO_STDERR);
  signal(SIGABRT, OnAbort);
}

}  // namespace

ConsoleInterruption::ConsoleInterruption() {
  ended = false;
  if (!released) released = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  GuardCrashes();
}

ConsoleInterruption::~ConsoleInterruption() {
  delete crashHives.exchange(nullptr);
  // A handler still waiting may go on: the run has ended.
  ended = true;
  Release();
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool ConsoleInterruption::Requested() { return requested; }

void ConsoleInterruption::HoldingHives(const std::vector<std::wstring>& keyNames) {
  delete crashHives.exchange(new std::vector<std::wstring>(keyNames));
  holdingHives = !keyNames.empty();
  Release();
}

void ConsoleInterruption::HoldingStep(bool holding) {
  holdingStep = holding;
  Release();
}

}  // namespace app
