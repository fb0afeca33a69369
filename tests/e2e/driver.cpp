// tdriver: drives the running Tilvaro from outside, through window messages,
// for the end-to-end scripts. One subcommand per call; results go to stdout
// in UTF-8, failures and timeouts give a non-zero exit code.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kForm1Class[] = L"TilvaroForm1";
constexpr wchar_t kProgressClass[] = L"TilvaroProgressBarForm";
constexpr int kIdReport = 200;
constexpr int kIdBoxText = 0xFFFF;
constexpr DWORD kDefaultTimeoutMs = 20000;
constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 5000;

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

// Polls until ready() answers true or the time is up.
template <typename Ready>
bool WaitFor(DWORD timeoutMs, Ready ready) {
  DWORD start = GetTickCount();
  for (;;) {
    if (ready()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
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
  if (!done) return Fail(L"timeout waiting for a new report");
  Print(report);
  return 0;
}

// The message box of Tilvaro: caption on the first line, then its text.
int WaitBox(const std::vector<std::wstring>& args) {
  HWND box = nullptr;
  if (!WaitFor(TimeoutArg(args, 0), [&] { return (box = TopWindow(L"#32770")) != nullptr; }))
    return Fail(L"timeout waiting for a message box");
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
  if (!box) return Fail(L"no message box");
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
  if (!box) return Fail(L"no message box");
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
  if (!control) return Fail(why);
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
  if (!top) return Fail(L"no window of class " + args[0]);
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
  if (!file.ok()) return Fail(L"cannot open " + args[0] + L": " + std::to_wstring(GetLastError()));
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
    return Fail(L"SetFileAttributesW failed: " + std::to_wstring(GetLastError()));
  return 0;
}

// window-rect <class>: client width and height, then the window's place.
int WindowRect(const std::vector<std::wstring>& args) {
  if (args.empty()) return Fail(L"window-rect <class>");
  HWND top = TopWindow(args[0]);
  if (!top) return Fail(L"no window of class " + args[0]);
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
    return Fail(L"bad SDDL: " + std::to_wstring(GetLastError()));
  HKEY opened = nullptr;
  LONG status = RegOpenKeyExW(hive, key.c_str() + slash + 1, 0, WRITE_DAC, &opened);
  if (status == ERROR_SUCCESS) {
    status = RegSetKeySecurity(opened, DACL_SECURITY_INFORMATION, sd);
    RegCloseKey(opened);
  }
  LocalFree(sd);
  if (status != ERROR_SUCCESS)
    return Fail(L"cannot set the key's security: " + std::to_wstring(status));
  return 0;
}

// watch-bar [timeout]: the states of the waiting window's bar ("pos max",
// each change once) until the main window shows a report and no waiting
// window is left. Read between the program's own steps: it answers only
// while it waits.
int WatchBar(const std::vector<std::wstring>& args) {
  constexpr int kIdPBar = 500;
  std::wstring last;
  bool seen = false;
  bool done = WaitFor(TimeoutArg(args, 0), [&] {
    HWND progress = TopWindow(kProgressClass);
    if (!progress) {
      HWND form = TopWindow(kForm1Class);
      std::wstring report;
      return seen && form && TextOf(Control(form, kIdReport), report) && !report.empty();
    }
    HWND bar = Control(progress, kIdPBar);
    DWORD_PTR pos = 0, max = 0;
    if (!bar ||
        !SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &pos) ||
        !SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &max))
      return false;
    seen = true;
    std::wstring state = std::to_wstring(pos) + L" " + std::to_wstring(max);
    if (state != last) PrintLine(state);
    last = state;
    return false;
  });
  return done ? 0 : Fail(L"timeout watching the waiting window's bar");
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
  if (!top) return Fail(L"no window of class " + args[0]);
  if (!BringToFront(top)) return Fail(L"cannot activate " + args[0]);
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
    for (WORD m : modifiers) SendKey(m, false);
    SendKey(vk, false);
    SendKey(vk, true);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) SendKey(*m, true);
  }
  return 0;
}

// mouse-click <class> <id>: a left click at the centre of the control.
int MouseClick(const std::vector<std::wstring>& args) {
  if (args.size() < 2) return Fail(L"mouse-click <class> <id>");
  std::wstring why;
  HWND control = Require(args[0], IdArg(args[1]), why);
  if (!control) return Fail(why);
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
  return done ? 0 : Fail(L"timeout waiting for the focus on " + args[1]);
}

int Run(const std::wstring& command, const std::vector<std::wstring>& args) {
  std::wstring why;
  if (command == L"wait-window" && !args.empty()) {
    if (!WaitFor(TimeoutArg(args, 1), [&] { return TopWindow(args[0]) != nullptr; }))
      return Fail(L"timeout waiting for " + args[0]);
    return 0;
  }
  if (command == L"wait-gone" && !args.empty()) {
    if (!WaitFor(TimeoutArg(args, 1), [&] { return TopWindow(args[0]) == nullptr; }))
      return Fail(L"timeout: " + args[0] + L" is still there");
    return 0;
  }
  if (command == L"get-text" && args.size() >= 2) {
    HWND control = Require(args[0], IdArg(args[1]), why);
    std::wstring text;
    if (!control || !TextOf(control, text)) return Fail(why.empty() ? L"no answer" : why);
    Print(text);
    return 0;
  }
  if (command == L"enabled" && args.size() >= 2) {
    HWND control = Require(args[0], IdArg(args[1]), why);
    if (!control) return Fail(why);
    PrintLine(IsWindowEnabled(control) ? L"1" : L"0");
    return 0;
  }
  if (command == L"close" && !args.empty()) {
    HWND top = TopWindow(args[0]);
    if (!top) return Fail(L"no window of class " + args[0]);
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
  if (command == L"watch-bar") return WatchBar(args);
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
        L"key-security ...");
  }
  std::vector<std::wstring> args(argv + 2, argv + argc);
  return Run(argv[1], args);
}
