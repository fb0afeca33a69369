// tdriver: drives the running Tilvaro from outside, through window messages,
// for the end-to-end scripts. One subcommand per call; results go to stdout
// in UTF-8, failures and timeouts give a non-zero exit code.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <sddl.h>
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
constexpr int kIdReport = 200;
constexpr int kIdBoxText = 0xFFFF;
constexpr DWORD kDefaultTimeoutMs = 20000;
constexpr DWORD kPollMs = 50;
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

void Print(const std::wstring& text) { WriteBytes(GetStdHandle(STD_OUTPUT_HANDLE), Utf8(text)); }
void PrintLine(const std::wstring& text) { Print(text + L"\n"); }

int Fail(const std::wstring& why) {
  WriteBytes(GetStdHandle(STD_ERROR_HANDLE), Utf8(L"tdriver: " + why + L"\n"));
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

// Visible top-level windows of a class; message boxes only of Tilvaro.
std::vector<HWND> TopWindows(const std::wstring& cls) {
  TopSearch search{cls, {}, {}};
  bool onlyTilvaro = cls == L"#32770";
  if (onlyTilvaro) search.owners = TilvaroProcesses();
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&search));
  if (onlyTilvaro && search.owners.empty()) search.found.clear();
  return search.found;
}

HWND TopWindow(const std::wstring& cls) {
  std::vector<HWND> all = TopWindows(cls);
  return all.empty() ? nullptr : all.front();
}

BOOL CALLBACK CollectTilvaroWindow(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<TopSearch*>(param);
  if (IsWindowVisible(window) && IsTilvaroWindow(window, s->owners)) s->found.push_back(window);
  return TRUE;
}

// What Tilvaro shows right now, for a failure message: its processes and
// their visible top-level windows by class and caption.
std::wstring TilvaroNow() {
  TopSearch search{L"", TilvaroProcesses(), {}};
  if (search.owners.empty()) return L"no Tilvaro.exe runs";
  EnumWindows(CollectTilvaroWindow, reinterpret_cast<LPARAM>(&search));
  std::wstring out = std::to_wstring(search.owners.size()) + L" Tilvaro.exe, windows:";
  if (search.found.empty()) out += L" none";
  for (HWND window : search.found) {
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);  // may answer nothing while it is busy
    out += L" " + ClassOf(window) + L" \"" + caption + L"\"";
  }
  return out;
}

// Fails with why, and what Tilvaro shows at that moment.
int FailNow(const std::wstring& why) { return Fail(why + L" [" + TilvaroNow() + L"]"); }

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

// Polls until ready() answers true or the (scaled) time is up.
template <typename Ready>
bool WaitFor(DWORD timeoutMs, Ready ready) {
  const DWORD start = GetTickCount();
  const DWORD bound = Scaled(timeoutMs);
  for (;;) {
    if (ready()) return true;
    if (GetTickCount() - start >= bound) return false;
    Sleep(kPollMs);
  }
}

DWORD TimeoutArg(const std::vector<std::wstring>& args, size_t index) {
  return args.size() > index ? wcstoul(args[index].c_str(), nullptr, 10) : kDefaultTimeoutMs;
}

int IdArg(const std::wstring& text) { return static_cast<int>(wcstol(text.c_str(), nullptr, 0)); }

// Finds window class + control id, or reports why not.
HWND Require(const std::wstring& cls, int id, std::wstring& why) {
  HWND top = TopWindow(cls);
  if (!top) {
    why = L"no window of class " + cls;
    return nullptr;
  }
  HWND control = Control(top, id);
  if (!control) why = L"no control " + std::to_wstring(id) + L" in " + cls;
  return control;
}

std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find(L'\r')); }

// wait-report [not-first-line] [timeout]: the main window is idle with a
// report whose first line differs from the one given.
int WaitReport(const std::vector<std::wstring>& args) {
  std::wstring previous = args.size() > 0 ? args[0] : L"";
  std::wstring report;
  bool done = WaitFor(TimeoutArg(args, 1), [&] {
    HWND form = TopWindow(kForm1Class);
    HWND edit = form ? Control(form, kIdReport) : nullptr;
    if (!edit || TopWindow(kProgressClass)) return false;
    if (!TextOf(edit, report) || report.empty()) return false;
    return previous.empty() || FirstLine(report) != previous;
  });
  if (!done) return FailNow(L"timeout waiting for a new report");
  Print(report);
  return 0;
}

// The message box of Tilvaro: caption on the first line, then its text.
int WaitBox(const std::vector<std::wstring>& args) {
  HWND box = nullptr;
  if (!WaitFor(TimeoutArg(args, 0), [&] { return (box = TopWindow(L"#32770")) != nullptr; }))
    return FailNow(L"timeout waiting for a message box");
  std::wstring caption, text;
  TextOf(box, caption);
  if (HWND label = GetDlgItem(box, kIdBoxText)) TextOf(label, text);
  PrintLine(caption);
  Print(text);
  return 0;
}

// box-buttons: the buttons of the box and which one is the default.
int BoxButtons() {
  HWND box = TopWindow(L"#32770");
  if (!box) return FailNow(L"no message box");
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

int AnswerBox(const std::vector<std::wstring>& args) {
  if (args.empty()) return Fail(L"answer-box ok|cancel");
  int id = args[0] == L"ok" ? IDOK : IDCANCEL;
  HWND box = TopWindow(L"#32770");
  if (!box) return FailNow(L"no message box");
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  if (!WaitFor(5000, [&] { return !IsWindow(box) || !IsWindowVisible(box); }))
    return Fail(L"the message box stayed open");
  return 0;
}

// A button gets BM_CLICK; any other control (a picture) a left click at its
// centre, which a notifying static turns into STN_CLICKED.
int Click(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"click <class> <id>");
  std::wstring why;
  HWND control = Require(args[0], IdArg(args[1]), why);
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

// key <class> <vk> [alt]: a key press posted to the window, as the message
// loop would receive it (with Alt: the system key messages of an access key).
int Key(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"key <class> <vk> [alt]");
  HWND top = TopWindow(args[0]);
  if (!top) return FailNow(L"no window of class " + args[0]);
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
// takes the letters r, w, d, or "none".
int HoldOpen(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"hold-open <path> <ms> [share]");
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
  if (args.size() < 2) return Fail(L"set-attr <path> <attrs>");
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

// window-rect <class>: client width and height, then the window's place.
int WindowRect(const std::vector<std::wstring>& args) {
  if (args.empty()) return Fail(L"window-rect <class>");
  HWND top = TopWindow(args[0]);
  if (!top) return FailNow(L"no window of class " + args[0]);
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
// program.
int WatchWaiting(const std::vector<std::wstring>& args) {
  constexpr int kIdPBar = 500;
  constexpr int kIdLabel1 = 501;
  std::vector<HWND> described;
  std::wstring last;
  bool seen = false;
  PrintLine(L"watching");
  bool done = WaitFor(TimeoutArg(args, 0), [&] {
    HWND progress = TopWindow(kProgressClass);
    if (!progress) {
      HWND form = TopWindow(kForm1Class);
      std::wstring report;
      return seen && form && TextOf(Control(form, kIdReport), report) && !report.empty();
    }
    if (std::find(described.begin(), described.end(), progress) == described.end()) {
      std::wstring caption, text;
      RECT client{}, outer{};
      HWND label = Control(progress, kIdLabel1);
      if (!label || !TextOf(progress, caption) || !TextOf(label, text) ||
          !GetClientRect(progress, &client) || !GetWindowRect(progress, &outer))
        return false;  // gone meanwhile: the next one is described instead
      described.push_back(progress);
      PrintLine(L"window " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom) +
                L" " + std::to_wstring(outer.left) + L" " + std::to_wstring(outer.top) + L" " +
                std::to_wstring(outer.right - outer.left) + L" " +
                std::to_wstring(outer.bottom - outer.top) + L"|" + caption + L"|" + text);
    }
    HWND bar = Control(progress, kIdPBar);
    DWORD_PTR pos = 0, max = 0;
    if (!bar ||
        !SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &pos) ||
        !SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &max))
      return false;
    seen = true;
    std::wstring state = L"bar " + std::to_wstring(pos) + L" " + std::to_wstring(max);
    if (state != last) PrintLine(state);
    last = state;
    return false;
  });
  return done ? 0 : FailNow(L"timeout watching the waiting windows");
}

// The program's windows, counted: main windows, waiting windows, about
// dialogs, message boxes.
std::wstring WindowCounts() {
  return std::to_wstring(TopWindows(kForm1Class).size()) + L" " +
         std::to_wstring(TopWindows(kProgressClass).size()) + L" " +
         std::to_wstring(TopWindows(kAboutClass).size()) + L" " +
         std::to_wstring(TopWindows(L"#32770").size());
}

// send-click <class> <id> [timeout], send-close <class> [timeout]: a click on
// a button or the close box, sent rather than posted, so that the call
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

// path-while <class> <path> [timeout]: waits for a window of the class,
// then tells whether the path is there ("present" or "absent") and whether
// the window still showed after that look ("shown" or "gone"): with
// "shown", the look fell while the window was up. Says "watching" first, so
// that it can be started before the window is due.
int PathWhile(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"path-while <class> <path> [timeout]");
  HWND window = nullptr;
  PrintLine(L"watching");
  if (!WaitFor(TimeoutArg(args, 2), [&] { return (window = TopWindow(args[0])) != nullptr; }))
    return FailNow(L"timeout waiting for " + args[0]);
  const bool present = GetFileAttributesW(args[1].c_str()) != INVALID_FILE_ATTRIBUTES;
  const bool shown = IsWindow(window) && IsWindowVisible(window);
  PrintLine(std::wstring(present ? L"present " : L"absent ") + (shown ? L"shown" : L"gone"));
  return 0;
}

int SendClick(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"send-click <class> <id> [timeout]");
  std::wstring why;
  HWND control = Require(args[0], IdArg(args[1]), why);
  if (!control) return FailNow(why);
  return SendAndCount(control, BM_CLICK, args.size() > 2 ? TimeoutArg(args, 2) : kSendTimeoutMs);
}

int SendClose(const std::vector<std::wstring>& args) {
  if (args.empty()) return Fail(L"send-close <class> [timeout]");
  HWND top = TopWindow(args[0]);
  if (!top) return FailNow(L"no window of class " + args[0]);
  return SendAndCount(top, WM_CLOSE, args.size() > 1 ? TimeoutArg(args, 1) : kSendTimeoutMs);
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

// keys <class> <key>...: each key is a name with optional "shift+", "ctrl+"
// and "alt+" in front (alt+e, shift+tab); pressed and released in order.
int Keys(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"keys <class> <key>...");
  HWND top = TopWindow(args[0]);
  if (!top) return FailNow(L"no window of class " + args[0]);
  if (!BringToFront(top)) return FailNow(L"cannot activate " + args[0]);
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

// mouse-click <class> <id>: a left click at the centre of the control.
int MouseClick(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"mouse-click <class> <id>");
  std::wstring why;
  HWND control = Require(args[0], IdArg(args[1]), why);
  if (!control) return FailNow(why);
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

// focus <class>: the id of the control with the focus (see FocusId).
// wait-focus <class> <id> [timeout]: until that control has it.
int Focus(const std::vector<std::wstring>& args, bool wait) {
  if (args.empty() || (wait && args.size() < 2))
    return Fail(L"focus <class> | wait-focus <class> <id>");
  int focus = -1;
  bool done = WaitFor(wait ? TimeoutArg(args, 2) : 0, [&] {
    HWND top = TopWindow(args[0]);
    focus = top ? FocusId(top) : -1;
    return !wait || focus == IdArg(args[1]);
  });
  PrintLine(std::to_wstring(focus));
  return done ? 0 : FailNow(L"timeout waiting for the focus on " + args[1]);
}

int Run(const std::wstring& command, const std::vector<std::wstring>& args) {
  std::wstring why;
  if (command == L"wait-window" && !args.empty()) {
    if (!WaitFor(TimeoutArg(args, 1), [&] { return TopWindow(args[0]) != nullptr; }))
      return FailNow(L"timeout waiting for " + args[0]);
    return 0;
  }
  if (command == L"wait-gone" && !args.empty()) {
    if (!WaitFor(TimeoutArg(args, 1), [&] { return TopWindow(args[0]) == nullptr; }))
      return FailNow(L"timeout: " + args[0] + L" is still there");
    return 0;
  }
  if (command == L"get-text" && args.size() >= 2) {
    HWND control = Require(args[0], IdArg(args[1]), why);
    std::wstring text;
    if (!control || !TextOf(control, text)) return FailNow(why.empty() ? L"no answer" : why);
    Print(text);
    return 0;
  }
  if (command == L"enabled" && args.size() >= 2) {
    HWND control = Require(args[0], IdArg(args[1]), why);
    if (!control) return FailNow(why);
    PrintLine(IsWindowEnabled(control) ? L"1" : L"0");
    return 0;
  }
  if (command == L"close" && !args.empty()) {
    HWND top = TopWindow(args[0]);
    if (!top) return FailNow(L"no window of class " + args[0]);
    PostMessageW(top, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == L"count-windows" && !args.empty()) {
    PrintLine(std::to_wstring(TopWindows(args[0]).size()));
    return 0;
  }
  if (command == L"wait-report") return WaitReport(args);
  if (command == L"wait-box") return WaitBox(args);
  if (command == L"box-buttons") return BoxButtons();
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    return Fail(
        L"usage: tdriver wait-window|wait-gone|wait-report|get-text|enabled|click|wait-box|"
        L"box-buttons|answer-box|close|key|hold-open|set-attr|window-rect|count-windows|"
        L"key-security|watch-waiting|send-click|send-close|path-while|keys|mouse-click|focus|wait-"
        L"focus "
        L"...");
  }
  std::vector<std::wstring> args(argv + 2, argv + argc);
  return Run(argv[1], args);
}
