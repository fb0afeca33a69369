// tdriver: drives the running Tilvaro from outside, through window messages,
// for the end-to-end scripts. Two ways to run it:
//   tdriver serve             one process for a whole scenario: a command per
//                             line on standard input, an answer per line on
//                             standard output (see Serve)
//   tdriver <command> [args]  one command, for the watches that run beside
//                             the scenario; its output goes to stdout in
//                             UTF-8, a failure gives a non-zero exit code
// A window is named by its class or by its handle. The driver keeps the
// window it found for a class and acts on that one from then on, so that two
// steps of a scenario never meet two different windows. Waits wake on the
// window events of every process (shown, hidden, destroyed, renamed, focus).
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <exdisp.h>
#include <sddl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kForm1Class[] = L"TilvaroForm1";
constexpr wchar_t kProgressClass[] = L"TilvaroProgressBarForm";
constexpr wchar_t kAboutClass[] = L"TilvaroInfoFormFreeware";
constexpr wchar_t kBoxClass[] = L"#32770";
constexpr int kIdReport = 200;
constexpr int kIdBoxText = 0xFFFF;
constexpr DWORD kDefaultTimeoutMs = 20000;
constexpr UINT kSendTimeoutMs = 5000;
// Exit code of keys when the keystrokes may have reached another window.
constexpr int kExitFocusMoved = 3;

struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h && h != INVALID_HANDLE_VALUE; }
};

void WriteBytes(HANDLE out, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

std::wstring Wide(const std::string& bytes) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}

// Where a command's output and failure go: straight to stdout and stderr
// for a single command; into the answer line while serving.
struct Output {
  bool serving = false;
  std::wstring out, err;
} g_output;

void Print(const std::wstring& text) {
  if (g_output.serving)
    g_output.out += text;
  else
    WriteBytes(GetStdHandle(STD_OUTPUT_HANDLE), Utf8(text));
}
void PrintLine(const std::wstring& text) { Print(text + L"\n"); }

void Log(const std::wstring& line) {
  WriteBytes(GetStdHandle(STD_ERROR_HANDLE), Utf8(line + L"\n"));
}

int Fail(const std::wstring& why) {
  if (g_output.serving) g_output.err += (g_output.err.empty() ? L"" : L"; ") + why;
  Log(L"tdriver: " + why);
  return 1;
}
// A Win32 error as its number and the system's text for it.
std::wstring ErrorText(DWORD code) {
  std::wstring out = L"error " + std::to_wstring(code);
  wchar_t* text = nullptr;
  if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr) &&
      text) {
    std::wstring message = text;
    LocalFree(text);
    while (!message.empty() && iswspace(message.back())) message.pop_back();
    out += L" (" + message + L")";
  }
  return out;
}

// Fails with what was tried and the error that GetLastError left.
int FailWin32(const std::wstring& what) {
  const DWORD code = GetLastError();
  return Fail(what + L": " + ErrorText(code));
}

// Process ids of every running Tilvaro.exe.
std::vector<DWORD> TilvaroProcesses() {
  std::vector<DWORD> ids;
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap.ok()) return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snap.h, &entry); more; more = Process32NextW(snap.h, &entry)) {
    if (_wcsicmp(entry.szExeFile, L"Tilvaro.exe") == 0) ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

bool IsTilvaroWindow(HWND window, const std::vector<DWORD>& ids) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  for (DWORD id : ids) {
    if (id == pid) return true;
  }
  return false;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

struct TopSearch {
  std::wstring cls;
  std::vector<DWORD> owners;
  std::vector<HWND> found;
};

// Enumeration callbacks are stdcall on i686 (CALLBACK); a lambda is not.
BOOL CALLBACK CollectTopWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<TopSearch*>(param);
  if (!IsWindowVisible(window) || ClassOf(window) != s->cls) return TRUE;
  if (!s->owners.empty() && !IsTilvaroWindow(window, s->owners)) return TRUE;
  s->found.push_back(window);
  return TRUE;
}

// Visible top-level windows of a class, topmost first; message boxes only
// of Tilvaro.
std::vector<HWND> TopWindows(const std::wstring& cls) {
  TopSearch search{cls, {}, {}};
  bool onlyTilvaro = cls == kBoxClass;
  if (onlyTilvaro) search.owners = TilvaroProcesses();
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
  if (onlyTilvaro && search.owners.empty()) search.found.clear();
  return search.found;
}

BOOL CALLBACK CollectTilvaroWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<TopSearch*>(param);
  if (IsWindowVisible(window) && IsTilvaroWindow(window, s->owners)) s->found.push_back(window);
  return TRUE;
}

// A window handle as the answers print it: "0x1a2b".
std::wstring HandleText(HWND window) {
  UINT_PTR value = reinterpret_cast<UINT_PTR>(window);
  std::wstring digits;
  do {
    digits.insert(digits.begin(), L"0123456789abcdef"[value % 16]);
    value /= 16;
  } while (value);
  return L"0x" + digits;
}

// What Tilvaro shows right now, for a failure message: its processes and
// their visible top-level windows by handle, class and caption.
std::wstring TilvaroNow() {
  TopSearch search{L"", TilvaroProcesses(), {}};
  if (search.owners.empty()) return L"no Tilvaro.exe runs";
  EnumWindows(CollectTilvaroWindow, reinterpret_cast<LPARAM>(&search));
  std::wstring out = std::to_wstring(search.owners.size()) + L" Tilvaro.exe, windows:";
  if (search.found.empty()) out += L" none";
  for (HWND window : search.found) {
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);  // may answer nothing while it is busy
    out += L" " + HandleText(window) + L" " + ClassOf(window) + L" \"" + caption + L"\"";
  }
  return out;
}

// Fails with why, and what Tilvaro shows at that moment.
int FailNow(const std::wstring& why) { return Fail(why + L" [" + TilvaroNow() + L"]"); }

// ---- the windows the driver has found ----------------------------------

// The window found for each class, and the boxes already answered: a box
// that is answered is never handed out again, even while it is closing.
struct Found {
  std::vector<std::pair<std::wstring, HWND>> byClass;
  std::vector<HWND> answered;
  HWND acted = nullptr;  // the window of the current command, for its answer
} g_found;

HWND Kept(const std::wstring& cls) {
  for (const auto& [name, window] : g_found.byClass) {
    if (name == cls) return window;
  }
  return nullptr;
}

void Keep(const std::wstring& cls, HWND window) {
  g_found.acted = window;
  for (auto& [name, kept] : g_found.byClass) {
    if (name == cls) {
      kept = window;
      return;
    }
  }
  g_found.byClass.emplace_back(cls, window);
}

bool Answered(HWND box) {
  return std::find(g_found.answered.begin(), g_found.answered.end(), box) != g_found.answered.end();
}

bool Showing(HWND window) { return window && IsWindow(window) && IsWindowVisible(window); }

// "0x1a2b" as HandleText writes it, or nullptr.
HWND HandleOf(const std::wstring& name) {
  if (name.size() < 3 || name[0] != L'0' || (name[1] != L'x' && name[1] != L'X')) return nullptr;
  wchar_t* end = nullptr;
  unsigned long long value = wcstoull(name.c_str() + 2, &end, 16);
  if (*end) return nullptr;
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
}

// The window a command names: a handle, or a class. For a class, the window
// found for it before (by a wait or an earlier command), even if it has
// ended: then the command fails rather than meet another window. A class
// never met before is looked up once: its topmost visible window.
HWND Named(const std::wstring& name, std::wstring& why) {
  HWND window = HandleOf(name);
  if (!window) window = Kept(name);
  if (!window) {
    std::vector<HWND> all = TopWindows(name);
    if (all.empty()) {
      why = L"no window of class " + name;
      return nullptr;
    }
    Keep(name, all.front());
    return all.front();
  }
  g_found.acted = window;
  if (!IsWindow(window)) {
    why = L"the window " + HandleText(window) + L" (" + name +
          L") has ended; a new one is met by waiting for it";
    return nullptr;
  }
  return window;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindControl(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<ControlSearch*>(param);
  if (GetDlgCtrlID(child) != s->id) return TRUE;
  s->found = child;
  return FALSE;
}

// A control by id anywhere below the window (buttons may sit inside frames).
HWND Control(HWND top, int id) {
  if (id == 0) return top;
  ControlSearch search{id, nullptr};
  EnumChildWindows(top, FindControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int IdArg(const std::wstring& text) { return static_cast<int>(wcstol(text.c_str(), nullptr, 0)); }

// A control of a named window, or nullptr with why not.
HWND NamedControl(const std::wstring& name, int id, std::wstring& why) {
  HWND top = Named(name, why);
  if (!top) return nullptr;
  HWND control = Control(top, id);
  if (!control) why = L"no control " + std::to_wstring(id) + L" in " + name;
  return control;
}

// The text of a window. A text replaced between asking for its length and
// for the text itself comes back cut off or short: then ask again.
bool TextOf(HWND window, std::wstring& text) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &length))
      return false;
    std::vector<wchar_t> buffer(length + 2, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(),
                             reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &copied))
      return false;
    if (copied == length) {
      text.assign(buffer.data(), copied);
      return true;
    }
  }
  return false;
}

// ---- waiting on window events -------------------------------------------
// Out-of-context hooks: the events of every process arrive as messages in
// this thread's queue, and each one only asks the wait to look again.
// Windows and newer Wine raise shown, hidden, destroyed and renamed; Wine 8
// raises only created and focus across processes. Under Wine 8 a wait
// still wakes on an event for most steps: a window is created right before
// it shows and takes the focus as it shows, and when a box or dialog ends,
// the focus goes back to the window below. What raises no event at all (an
// edit control's new text, a bar's position, a window hidden without a
// change of focus) is seen by a look every kLookAgainMs without events.

constexpr DWORD kLookAgainMs = 100;

struct WaitCounts {
  unsigned events = 0;  // hook calls since the start
  unsigned wokenByEvent = 0, wokenByClock = 0;
} g_wait;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) { ++g_wait.events; }

// Once per process: by the first wait, or at the start of serving, so that
// the hook is known everywhere by the time the first wait needs it.
void HookWindowEvents() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue that the events come to
  static const DWORD kRanges[][2] = {
      {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND},
      {EVENT_OBJECT_CREATE, EVENT_OBJECT_FOCUS},  // created, destroyed, shown, hidden, focus
      {EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE}};
  for (const auto& range : kRanges) {
    if (!SetWinEventHook(range[0], range[1], nullptr, OnWinEvent, 0, 0,
                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS))
      Log(L"tdriver: SetWinEventHook failed: " + ErrorText(GetLastError()));
  }
}

// Handles what is queued; the hook is called from in here.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Every bound of a wait is multiplied by TDRIVER_TIME_SCALE (default 1): the
// scripts set it for slow runs, such as the 32-bit program under emulation.
// A bound only ends a wait that has failed; a wait that succeeds returns as
// soon as the state is there.
DWORD Scaled(DWORD ms) {
  static const DWORD scale = [] {
    wchar_t text[16] = {};
    DWORD n = GetEnvironmentVariableW(L"TDRIVER_TIME_SCALE", text, 16);
    DWORD value = n > 0 && n < 16 ? wcstoul(text, nullptr, 10) : 0;
    return value > 0 ? value : 1;
  }();
  return ms * scale;
}

// Looks until ready() answers true or the (scaled) time is up: again after
// each window event, and after lookAgainMs without one.
template <typename Ready>
bool WaitFor(DWORD timeoutMs, Ready ready, DWORD lookAgainMs = kLookAgainMs) {
  HookWindowEvents();
  const DWORD start = GetTickCount();
  const DWORD bound = Scaled(timeoutMs);
  Pump();  // events from before the wait: the first look sees their state
  for (;;) {
    const unsigned seen = g_wait.events;
    if (ready()) return true;
    const DWORD spent = GetTickCount() - start;
    if (spent >= bound) return false;
    Pump();
    if (g_wait.events != seen) continue;  // came while looking: look again
    MsgWaitForMultipleObjectsEx(0, nullptr, std::min(bound - spent, lookAgainMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    Pump();
    ++(g_wait.events != seen ? g_wait.wokenByEvent : g_wait.wokenByClock);
  }
}

DWORD TimeoutArg(const std::vector<std::wstring>& args, size_t index) {
  return args.size() > index ? wcstoul(args[index].c_str(), nullptr, 10) : kDefaultTimeoutMs;
}

std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find(L'\r')); }

// wait-window <class> [timeout]: a window of the class shows: the one found
// before if it still shows, else the topmost, which is kept from then on.
int WaitWindow(const std::vector<std::wstring>& args) {
  const std::wstring& cls = args[0];
  HWND found = nullptr;
  if (!WaitFor(TimeoutArg(args, 1), [&] {
        found = Showing(Kept(cls)) ? Kept(cls) : nullptr;
        if (!found) {
          std::vector<HWND> all = TopWindows(cls);
          if (!all.empty()) found = all.front();
        }
        return found != nullptr;
      }))
    return FailNow(L"timeout waiting for " + cls);
  Keep(cls, found);
  return 0;
}

// wait-gone <class|handle> [timeout]: the window found for it has ended or
// no longer shows; for a class never met, none of it shows.
int WaitGone(const std::vector<std::wstring>& args) {
  HWND window = HandleOf(args[0]);
  if (!window) window = Kept(args[0]);
  g_found.acted = window;
  if (!WaitFor(TimeoutArg(args, 1),
               [&] { return window ? !Showing(window) : TopWindows(args[0]).empty(); }))
    return FailNow(L"timeout: " + args[0] + L" " + (window ? HandleText(window) + L" " : L"") +
                   L"is still there");
  return 0;
}

// wait-shell [timeout]: the desktop shell answers for its desktop window,
// the way the program asks it to open an address as the signed-in user.
// Wine ends its desktop process a second after the last program on it has
// ended and starts a new one with the next, whose shell answers only some
// time after it has started: every scenario that opens addresses waits
// for it.
bool DesktopShellAnswers() {
  IShellWindows* windows = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                              reinterpret_cast<void**>(&windows))))
    return false;
  VARIANT nowhere{};  // VT_EMPTY
  long window = 0;
  IDispatch* desktop = nullptr;
  const bool found = windows->FindWindowSW(&nowhere, &nowhere, SWC_DESKTOP, &window,
                                           SWFO_NEEDDISPATCH, &desktop) == S_OK &&
                     desktop;
  if (desktop) desktop->Release();
  windows->Release();
  return found;
}

int WaitShell(const std::vector<std::wstring>& args) {
  if (FAILED(CoInitialize(nullptr))) return Fail(L"CoInitialize failed");
  const bool answers = WaitFor(TimeoutArg(args, 0), DesktopShellAnswers, 250);
  CoUninitialize();
  return answers ? 0 : FailNow(L"timeout waiting for the desktop shell");
}

// A report whose first line differs from previous (any report when it is
// empty), in an idle main window; *ended when the window has gone.
bool NewReport(HWND edit, const std::wstring& previous, std::wstring& report, bool& ended) {
  if (!IsWindow(edit)) return ended = true;
  if (!TopWindows(kProgressClass).empty()) return false;
  if (!TextOf(edit, report) || report.empty()) return false;
  return previous.empty() || FirstLine(report) != previous;
}

HWND UnansweredBox() {
  for (HWND shown : TopWindows(kBoxClass)) {
    if (!Answered(shown)) return shown;
  }
  return nullptr;
}

// Keeps the box as the one the next commands act on and prints its caption
// on the first line, then its text.
void PrintBox(HWND box) {
  Keep(kBoxClass, box);
  std::wstring caption, text;
  TextOf(box, caption);
  if (HWND label = GetDlgItem(box, kIdBoxText)) TextOf(label, text);
  PrintLine(caption);
  Print(text);
}

HWND ReportOf(HWND& form, std::wstring& why) {
  form = Named(kForm1Class, why);
  HWND edit = form ? Control(form, kIdReport) : nullptr;
  if (form && !edit) why = L"the main window has no report";
  return edit;
}

// wait-report [not-first-line] [timeout]: the main window is idle with a
// report whose first line differs from the one given.
int WaitReport(const std::vector<std::wstring>& args) {
  std::wstring why;
  HWND form = nullptr;
  HWND edit = ReportOf(form, why);
  if (!edit) return FailNow(why);
  std::wstring previous = args.size() > 0 ? args[0] : L"";
  std::wstring report;
  bool ended = false;
  bool done =
      WaitFor(TimeoutArg(args, 1), [&] { return NewReport(edit, previous, report, ended); });
  if (ended) return FailNow(L"the main window " + HandleText(form) + L" has ended");
  if (!done) return FailNow(L"timeout waiting for a new report");
  Print(report);
  return 0;
}

// wait-box [timeout]: a message box of Tilvaro that has not been answered
// shows; it is kept as the box that the next commands act on. Prints its
// caption on the first line, then its text.
int WaitBox(const std::vector<std::wstring>& args) {
  HWND box = nullptr;
  if (!WaitFor(TimeoutArg(args, 0), [&] { return (box = UnansweredBox()) != nullptr; }))
    return FailNow(L"timeout waiting for a message box");
  PrintBox(box);
  return 0;
}

// wait-box-or-report [not-first-line] [timeout]: whichever comes first, a
// message box not yet answered ("box", then as wait-box) or the new report
// ("report", then as wait-report). A command's messages all come before
// the report of the scan that follows it, so answering boxes until the
// report shows needs no quiet time to decide that none is left.
int WaitBoxOrReport(const std::vector<std::wstring>& args) {
  std::wstring why;
  HWND form = nullptr;
  HWND edit = ReportOf(form, why);
  if (!edit) return FailNow(why);
  std::wstring previous = args.size() > 0 ? args[0] : L"";
  std::wstring report;
  bool ended = false;
  HWND box = nullptr;
  bool done = WaitFor(TimeoutArg(args, 1), [&] {
    return (box = UnansweredBox()) != nullptr || NewReport(edit, previous, report, ended);
  });
  if (box) {
    PrintLine(L"box");
    PrintBox(box);
    return 0;
  }
  if (ended) return FailNow(L"the main window " + HandleText(form) + L" has ended");
  if (!done) return FailNow(L"timeout waiting for a message box or a new report");
  PrintLine(L"report");
  Print(report);
  return 0;
}

// The box a command names: a handle, or the one that wait-box handed out.
HWND NamedBox(const std::vector<std::wstring>& args, size_t index, std::wstring& why) {
  return Named(args.size() > index ? args[index] : kBoxClass, why);
}

// box-buttons [box]: the buttons of the box and which one is the default.
int BoxButtons(const std::vector<std::wstring>& args) {
  std::wstring why;
  HWND box = NamedBox(args, 0, why);
  if (!box) return FailNow(why);
  static const struct {
    int id;
    const wchar_t* name;
  } kButtons[] = {{IDOK, L"ok"}, {IDCANCEL, L"cancel"}, {IDYES, L"yes"}, {IDNO, L"no"}};
  std::wstring line;
  for (const auto& button : kButtons) {
    HWND control = GetDlgItem(box, button.id);
    if (!control || !IsWindowVisible(control)) continue;
    line += button.name;
    if (GetWindowLongW(control, GWL_STYLE) & BS_DEFPUSHBUTTON) line += L"*";
    line += L" ";
  }
  PrintLine(line);
  return 0;
}

// answer-box ok|cancel [box]: presses the button of the box and waits until
// that box has ended.
int AnswerBox(const std::vector<std::wstring>& args) {
  if (args.empty() || (args[0] != L"ok" && args[0] != L"cancel"))
    return Fail(L"answer-box ok|cancel [box]");
  std::wstring why;
  HWND box = NamedBox(args, 1, why);
  if (!box) return FailNow(why);
  if (Answered(box)) return FailNow(L"the box " + HandleText(box) + L" was answered before");
  const int id = args[0] == L"ok" ? IDOK : IDCANCEL;
  g_found.answered.push_back(box);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  if (!WaitFor(5000, [&] { return !Showing(box); }))
    return FailNow(L"the box " + HandleText(box) + L" stayed open");
  return 0;
}

// click <window> <id>: a button gets BM_CLICK; any other control (a picture)
// a left click at its centre, which a notifying static turns into
// STN_CLICKED.
int Click(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"click <window> <id>");
  std::wstring why;
  HWND control = NamedControl(args[0], IdArg(args[1]), why);
  if (!control) return FailNow(why);
  if (_wcsicmp(ClassOf(control).c_str(), L"Button") == 0) {
    PostMessageW(control, BM_CLICK, 0, 0);
  } else {
    RECT r{};
    GetClientRect(control, &r);
    LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
  }
  return 0;
}

// key <window> <vk> [alt]: a key press posted to the window, as the message
// loop would receive it (with Alt: the system key messages of an access key).
int Key(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"key <window> <vk> [alt]");
  std::wstring why;
  HWND top = Named(args[0], why);
  if (!top) return FailNow(why);
  UINT vk = static_cast<UINT>(IdArg(args[1]));
  bool alt = args.size() > 2 && args[2] == L"alt";
  UINT scan = MapVirtualKeyW(vk, 0);
  LPARAM down = 1 | (scan << 16) | (alt ? (1 << 29) : 0);
  LPARAM up = down | (1u << 30) | (1u << 31);
  wchar_t ch = static_cast<wchar_t>(towlower(static_cast<wint_t>(MapVirtualKeyW(vk, 2))));
  PostMessageW(top, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
  if (ch) PostMessageW(top, alt ? WM_SYSCHAR : WM_CHAR, ch, down);
  PostMessageW(top, alt ? WM_SYSKEYUP : WM_KEYUP, vk, up);
  return 0;
}

// hold-open <path> <ms> [share]: keeps the file open, by default the way a
// loaded module is (others may read and write it, but not delete it); share
// takes the letters r, w, d, or "none". Runs as a process of its own.
int HoldOpen(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"hold-open <path> <ms> [share]");
  if (g_output.serving) return Fail(L"hold-open runs as a process of its own");
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (args.size() > 2) {
    share = 0;
    for (wchar_t c : args[2]) {
      if (c == L'r') share |= FILE_SHARE_READ;
      if (c == L'w') share |= FILE_SHARE_WRITE;
      if (c == L'd') share |= FILE_SHARE_DELETE;
    }
  }
  Handle file(CreateFileW(args[0].c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return FailWin32(L"cannot open " + args[0]);
  PrintLine(L"held");
  Sleep(wcstoul(args[1].c_str(), nullptr, 10));
  return 0;
}

// set-attr <path> <letters rhsa, or n, or a number>.
int SetAttr(const std::vector<std::wstring>& args) {
  if (args.size() < 2 || args[1].empty()) return Fail(L"set-attr <path> <attrs>");
  DWORD attrs = 0;
  if (iswdigit(args[1][0])) {
    attrs = wcstoul(args[1].c_str(), nullptr, 0);
  } else {
    for (wchar_t c : args[1]) {
      if (c == L'r') attrs |= FILE_ATTRIBUTE_READONLY;
      if (c == L'h') attrs |= FILE_ATTRIBUTE_HIDDEN;
      if (c == L's') attrs |= FILE_ATTRIBUTE_SYSTEM;
      if (c == L'a') attrs |= FILE_ATTRIBUTE_ARCHIVE;
    }
    if (!attrs) attrs = FILE_ATTRIBUTE_NORMAL;
  }
  if (!SetFileAttributesW(args[0].c_str(), attrs))
    return FailWin32(L"SetFileAttributesW(" + args[0] + L")");
  return 0;
}

// window-rect <window>: client width and height, then the window's place.
int WindowRect(const std::vector<std::wstring>& args) {
  if (args.empty()) return Fail(L"window-rect <window>");
  std::wstring why;
  HWND top = Named(args[0], why);
  if (!top) return FailNow(why);
  RECT client{}, outer{};
  GetClientRect(top, &client);
  GetWindowRect(top, &outer);
  PrintLine(std::to_wstring(client.right) + L" " + std::to_wstring(client.bottom) + L" " +
            std::to_wstring(outer.left) + L" " + std::to_wstring(outer.top) + L" " +
            std::to_wstring(outer.right - outer.left) + L" " +
            std::to_wstring(outer.bottom - outer.top));
  return 0;
}

// key-security <HKCU|HKLM\\path> <sddl>: replaces the key's access list, so a
// test can make a key that the program may read but not change.
int KeySecurity(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"key-security <key> <sddl>");
  const std::wstring& key = args[0];
  size_t slash = key.find(L'\\');
  std::wstring root = key.substr(0, slash);
  HKEY hive = root == L"HKCU" ? HKEY_CURRENT_USER : root == L"HKLM" ? HKEY_LOCAL_MACHINE : nullptr;
  if (!hive || slash == std::wstring::npos) return Fail(L"key must start with HKCU\\ or HKLM\\");
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(args[1].c_str(), SDDL_REVISION_1, &sd,
                                                            nullptr))
    return FailWin32(L"bad SDDL " + args[1]);
  HKEY opened = nullptr;
  LONG status = RegOpenKeyExW(hive, key.c_str() + slash + 1, 0, WRITE_DAC, &opened);
  if (status == ERROR_SUCCESS) {
    status = RegSetKeySecurity(opened, DACL_SECURITY_INFORMATION, sd);
    RegCloseKey(opened);
  }
  LocalFree(sd);
  if (status != ERROR_SUCCESS)
    return Fail(L"cannot set the security of " + key + L": " + ErrorText(status));
  return 0;
}

// watch-waiting [timeout]: every waiting window from the first one until the
// main window shows a report and no waiting window is left. Each window once,
// when first seen: "window <client width>x<height> <left> <top> <width>
// <height>|<caption>|<text>"; then each state of its bar as it changes: "bar
// <pos> <max>". Read between the program's own steps: it answers only while
// it waits. Says "watching" first, so that it can be started before the
// program. Runs as a process of its own, beside the scenario; the bar
// raises no event, so it looks every 50 ms as well.
int WatchWaiting(const std::vector<std::wstring>& args) {
  constexpr int kIdPBar = 500;
  constexpr int kIdLabel1 = 501;
  constexpr DWORD kBarLookMs = 50;
  std::vector<HWND> described;
  std::wstring last;
  bool seen = false;
  PrintLine(L"watching");
  bool done = WaitFor(
      TimeoutArg(args, 0),
      [&] {
        std::vector<HWND> shown = TopWindows(kProgressClass);
        HWND progress = shown.empty() ? nullptr : shown.front();
        if (!progress) {
          std::vector<HWND> forms = TopWindows(kForm1Class);
          std::wstring report;
          return seen && !forms.empty() && TextOf(Control(forms.front(), kIdReport), report) &&
                 !report.empty();
        }
        if (std::find(described.begin(), described.end(), progress) == described.end()) {
          std::wstring caption, text;
          RECT client{}, outer{};
          HWND label = Control(progress, kIdLabel1);
          if (!label || !TextOf(progress, caption) || !TextOf(label, text) ||
              !GetClientRect(progress, &client) || !GetWindowRect(progress, &outer))
            return false;  // gone meanwhile: the next one is described instead
          described.push_back(progress);
          PrintLine(L"window " + std::to_wstring(client.right) + L"x" +
                    std::to_wstring(client.bottom) + L" " + std::to_wstring(outer.left) + L" " +
                    std::to_wstring(outer.top) + L" " + std::to_wstring(outer.right - outer.left) +
                    L" " + std::to_wstring(outer.bottom - outer.top) + L"|" + caption + L"|" +
                    text);
        }
        HWND bar = Control(progress, kIdPBar);
        DWORD_PTR pos = 0, max = 0;
        if (!bar ||
            !SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &pos) ||
            !SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                                 &max))
          return false;
        seen = true;
        std::wstring state = L"bar " + std::to_wstring(pos) + L" " + std::to_wstring(max);
        if (state != last) PrintLine(state);
        last = state;
        return false;
      },
      kBarLookMs);
  return done ? 0 : FailNow(L"timeout watching the waiting windows");
}

// The program's windows, counted: main windows, waiting windows, about
// dialogs, message boxes.
std::wstring WindowCounts() {
  return std::to_wstring(TopWindows(kForm1Class).size()) + L" " +
         std::to_wstring(TopWindows(kProgressClass).size()) + L" " +
         std::to_wstring(TopWindows(kAboutClass).size()) + L" " +
         std::to_wstring(TopWindows(kBoxClass).size());
}

// send-click <window> <id> [timeout], send-close <window> [timeout]: a click
// on a button or the close box, sent rather than posted, so that the call
// returns once the program has handled it, or when the time is up while its
// handler still runs (a modal box, say). Prints "handled" or "running", then
// WindowCounts at that moment: what the program did with it, whatever it was
// doing meanwhile.
int SendAndCount(HWND target, UINT message, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  const bool handled =
      SendMessageTimeoutW(target, message, 0, 0, SMTO_NORMAL, Scaled(timeoutMs), &result) != 0;
  PrintLine(std::wstring(handled ? L"handled " : L"running ") + WindowCounts());
  return 0;
}

int SendClick(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"send-click <window> <id> [timeout]");
  std::wstring why;
  HWND control = NamedControl(args[0], IdArg(args[1]), why);
  if (!control) return FailNow(why);
  return SendAndCount(control, BM_CLICK, args.size() > 2 ? TimeoutArg(args, 2) : kSendTimeoutMs);
}

int SendClose(const std::vector<std::wstring>& args) {
  if (args.empty()) return Fail(L"send-close <window> [timeout]");
  std::wstring why;
  HWND top = Named(args[0], why);
  if (!top) return FailNow(why);
  return SendAndCount(top, WM_CLOSE, args.size() > 1 ? TimeoutArg(args, 1) : kSendTimeoutMs);
}

// path-while <class> <path> [timeout]: waits for a window of the class,
// then tells whether the path is there ("present" or "absent") and whether
// the window still showed after that look ("shown" or "gone"): with
// "shown", the look fell while the window was up. Says "watching" first, so
// that it can be started before the window is due. Runs as a process of its
// own, beside the scenario.
int PathWhile(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"path-while <class> <path> [timeout]");
  HWND window = nullptr;
  PrintLine(L"watching");
  if (!WaitFor(TimeoutArg(args, 2), [&] {
        std::vector<HWND> all = TopWindows(args[0]);
        return (window = all.empty() ? nullptr : all.front()) != nullptr;
      }))
    return FailNow(L"timeout waiting for " + args[0]);
  const bool present = GetFileAttributesW(args[1].c_str()) != INVALID_FILE_ATTRIBUTES;
  const bool shown = Showing(window);
  PrintLine(std::wstring(present ? L"present " : L"absent ") + (shown ? L"shown" : L"gone"));
  return 0;
}

// ---- real input: keystrokes and mouse clicks through SendInput, which
// reach the program as a user's would, to the window with the focus.

// The focused control of the window's thread: its id, 0 for the window
// itself, -1 for none.
int FocusId(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus)
    return -1;
  return info.hwndFocus == top ? 0 : GetDlgCtrlID(info.hwndFocus);
}

// The window becomes the active one, so that keystrokes go to it.
bool BringToFront(HWND top) {
  SetForegroundWindow(top);
  return WaitFor(5000, [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == top &&
           GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) &&
           info.hwndActive == top;
  });
}

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, 0));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

// A key name: tab, esc, enter, or one letter or digit; 0 if unknown.
WORD VirtualKeyOf(const std::wstring& name) {
  if (name == L"tab") return VK_TAB;
  if (name == L"esc") return VK_ESCAPE;
  if (name == L"enter") return VK_RETURN;
  if (name.size() == 1 && iswalnum(name[0])) return static_cast<WORD>(towupper(name[0]));
  return 0;
}

// keys <window> <key>...: each key is a name with optional "shift+", "ctrl+"
// and "alt+" in front (alt+e, shift+tab); pressed and released in order.
int Keys(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"keys <window> <key>...");
  std::wstring why;
  HWND top = Named(args[0], why);
  if (!top) return FailNow(why);
  if (!BringToFront(top)) return FailNow(L"cannot activate " + args[0] + L" " + HandleText(top));
  for (size_t i = 1; i < args.size(); ++i) {
    std::wstring name = args[i];
    std::vector<WORD> modifiers;
    for (;;) {
      size_t plus = name.find(L'+');
      if (plus == std::wstring::npos || plus + 1 == name.size()) break;
      std::wstring modifier = name.substr(0, plus);
      if (modifier == L"shift")
        modifiers.push_back(VK_SHIFT);
      else if (modifier == L"ctrl")
        modifiers.push_back(VK_CONTROL);
      else if (modifier == L"alt")
        modifiers.push_back(VK_MENU);
      else
        return Fail(L"unknown modifier " + modifier);
      name = name.substr(plus + 1);
    }
    WORD vk = VirtualKeyOf(name);
    if (!vk) return Fail(L"unknown key " + name);
    // A key goes to the active window of the moment it is sent. If another
    // window of the program took the activation in between (a waiting window
    // that a running command opens), the keys may have gone there: say so
    // with its own exit code, so that the test can press them again.
    std::vector<WORD> sequence(modifiers.begin(), modifiers.end());
    sequence.push_back(vk);
    for (size_t k = 0; k < sequence.size() * 2; ++k) {
      const bool up = k >= sequence.size();
      const WORD key = up ? sequence[sequence.size() * 2 - 1 - k] : sequence[k];
      const bool before = GetForegroundWindow() == top;
      SendKey(key, up);
      if (!before || GetForegroundWindow() != top) {
        for (auto held = sequence.rbegin(); held != sequence.rend(); ++held) SendKey(*held, true);
        Fail(L"the activation moved away from " + args[0] + L" while typing " + args[i] + L" [" +
             TilvaroNow() + L"]");
        return kExitFocusMoved;
      }
    }
  }
  return 0;
}

// mouse-click <window> <id>: a left click at the centre of the control.
int MouseClick(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"mouse-click <window> <id>");
  std::wstring why;
  HWND control = NamedControl(args[0], IdArg(args[1]), why);
  if (!control) return FailNow(why);
  // A click goes to the control that holds the mouse capture, wherever it
  // falls. Under Wine a button holds it until its command has returned,
  // also through the message box that the command shows: the focus is back
  // on the button when the box has gone, some time before the capture is.
  const DWORD thread = GetWindowThreadProcessId(control, nullptr);
  HWND capture = nullptr, held = nullptr;
  const DWORD start = GetTickCount();
  if (!WaitFor(5000, [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(thread, &info)) return false;
        capture = info.hwndCapture;
        if (capture) held = capture;
        return !capture && !(info.flags & (GUI_INMENUMODE | GUI_INMOVESIZE));
      }))
    return FailNow(L"the mouse is held by " + (capture ? HandleText(capture) : L"a menu") +
                   L", not free for a click on " + args[1]);
  if (held)
    Log(L"    (the mouse was held by " + HandleText(held) + L" for " +
        std::to_wstring(GetTickCount() - start) + L" ms)");
  RECT r{};
  GetWindowRect(control, &r);
  POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // A click right where the last one was would count as its double click,
  // which does not focus a text box: then a little lower.
  POINT now{};
  GetCursorPos(&now);
  const int nearX = GetSystemMetrics(SM_CXDOUBLECLK), nearY = GetSystemMetrics(SM_CYDOUBLECLK);
  if (abs(now.x - at.x) <= nearX && abs(now.y - at.y) <= 2 * nearY) at.y += 3 * nearY;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input[3] = {};
  for (INPUT& one : input) one.type = INPUT_MOUSE;
  input[0].mi.dx = MulDiv(at.x, 65535, width - 1);
  input[0].mi.dy = MulDiv(at.y, 65535, height - 1);
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, input, sizeof(INPUT));
  return 0;
}

// focus <window>: the id of the control with the focus (see FocusId).
// wait-focus <window> <id> [timeout]: until that control has it.
int Focus(const std::vector<std::wstring>& args, bool wait) {
  if (args.empty() || (wait && args.size() < 2))
    return Fail(L"focus <window> | wait-focus <window> <id>");
  std::wstring why;
  HWND top = Named(args[0], why);
  if (!top) return FailNow(why);
  if (!wait) {
    PrintLine(std::to_wstring(FocusId(top)));
    return 0;
  }
  const int wanted = IdArg(args[1]);
  int focus = -1;
  WaitFor(TimeoutArg(args, 2), [&] { return (focus = FocusId(top)) == wanted || !IsWindow(top); });
  PrintLine(std::to_wstring(focus));
  if (focus == wanted) return 0;
  if (!IsWindow(top)) return FailNow(L"the window " + HandleText(top) + L" has ended");
  return FailNow(L"timeout waiting for the focus on " + args[1]);
}

int Run(const std::wstring& command, const std::vector<std::wstring>& args) {
  std::wstring why;
  if (command == L"wait-window" && !args.empty()) return WaitWindow(args);
  if (command == L"wait-gone" && !args.empty()) return WaitGone(args);
  if (command == L"get-text" && args.size() >= 2) {
    HWND control = NamedControl(args[0], IdArg(args[1]), why);
    std::wstring text;
    if (!control || !TextOf(control, text)) return FailNow(why.empty() ? L"no answer" : why);
    Print(text);
    return 0;
  }
  if (command == L"enabled" && args.size() >= 2) {
    HWND control = NamedControl(args[0], IdArg(args[1]), why);
    if (!control) return FailNow(why);
    PrintLine(IsWindowEnabled(control) ? L"1" : L"0");
    return 0;
  }
  if (command == L"close" && !args.empty()) {
    HWND top = Named(args[0], why);
    if (!top) return FailNow(why);
    PostMessageW(top, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == L"count-windows" && !args.empty()) {
    PrintLine(std::to_wstring(TopWindows(args[0]).size()));
    return 0;
  }
  if (command == L"now") {
    PrintLine(TilvaroNow());
    return 0;
  }
  if (command == L"wait-report") return WaitReport(args);
  if (command == L"wait-shell") return WaitShell(args);
  if (command == L"wait-box") return WaitBox(args);
  if (command == L"wait-box-or-report") return WaitBoxOrReport(args);
  if (command == L"box-buttons") return BoxButtons(args);
  if (command == L"answer-box") return AnswerBox(args);
  if (command == L"click") return Click(args);
  if (command == L"key") return Key(args);
  if (command == L"hold-open") return HoldOpen(args);
  if (command == L"set-attr") return SetAttr(args);
  if (command == L"window-rect") return WindowRect(args);
  if (command == L"key-security") return KeySecurity(args);
  if (command == L"watch-waiting") return WatchWaiting(args);
  if (command == L"send-click") return SendClick(args);
  if (command == L"path-while") return PathWhile(args);
  if (command == L"send-close") return SendClose(args);
  if (command == L"keys") return Keys(args);
  if (command == L"mouse-click") return MouseClick(args);
  if (command == L"focus") return Focus(args, false);
  if (command == L"wait-focus") return Focus(args, true);
  return Fail(L"unknown or incomplete command: " + command);
}

// ---- serving a scenario -------------------------------------------------
// A command line is its fields separated by tabs; an answer line is
// "<exit code>\t<window>\t<output>\t<failure>", the window being the handle
// that the command acted on or found (0 for none). In every field a
// backslash, tab, line feed and carriage return are written \\ \t \n \r.

std::string Escaped(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::vector<std::wstring> Fields(const std::string& line) {
  std::vector<std::wstring> fields;
  std::string field;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      fields.push_back(Wide(field));
      field.clear();
    } else if (c == '\\' && i + 1 < line.size()) {
      char next = line[++i];
      field += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      field += c;
    }
  }
  fields.push_back(Wide(field));
  return fields;
}

// One command after the other until "quit" or the end of the input. Every
// answer is written whole as soon as it is known. The commands and what came
// of them go to stderr, whose end the scripts show when a scenario fails.
int Serve() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  g_output.serving = true;
  HookWindowEvents();
  std::string pending;
  char chunk[4096];
  for (;;) {
    size_t end;
    while ((end = pending.find('\n')) == std::string::npos) {
      DWORD got = 0;
      if (!ReadFile(in, chunk, sizeof chunk, &got, nullptr) || got == 0) return 0;
      pending.append(chunk, got);
    }
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    std::vector<std::wstring> fields = Fields(line);
    if (fields[0] == L"quit") return 0;
    Log(L"> " + Wide(line));
    g_output.out.clear();
    g_output.err.clear();
    g_found.acted = nullptr;
    const WaitCounts before = g_wait;
    const DWORD start = GetTickCount();
    const int rc = Run(fields[0], std::vector<std::wstring>(fields.begin() + 1, fields.end()));
    const std::wstring window = g_found.acted ? HandleText(g_found.acted) : L"0";
    WriteBytes(out, std::to_string(rc) + "\t" + Utf8(window) + "\t" + Escaped(Utf8(g_output.out)) +
                        "\t" + Escaped(Utf8(g_output.err)) + "\n");
    Log(L"< " + std::to_wstring(rc) + L" " + window + L" after " +
        std::to_wstring(GetTickCount() - start) + L" ms, woken " +
        std::to_wstring(g_wait.wokenByEvent - before.wokenByEvent) + L"x by events, " +
        std::to_wstring(g_wait.wokenByClock - before.wokenByClock) + L"x by the clock");
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    return Fail(
        L"usage: tdriver serve | tdriver wait-window|wait-gone|wait-report|get-text|enabled|"
        L"click|wait-box|wait-box-or-report|box-buttons|answer-box|close|key|hold-open|set-attr|"
        L"window-rect|count-windows|key-security|watch-waiting|send-click|send-close|path-while|"
        L"keys|mouse-click|focus|wait-focus|wait-shell|now ...");
  }
  if (std::wstring(argv[1]) == L"serve") return Serve();
  std::vector<std::wstring> args(argv + 2, argv + argc);
  return Run(argv[1], args);
}
