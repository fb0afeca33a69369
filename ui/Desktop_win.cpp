// The desktop service on Windows: message boxes titled "Tilvaro", the shell,
// what the desktop's shell may do compared with the program, and the
// pumping of pending messages.
#include <windows.h>
// After windows.h, which they need.
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "platform/Owned.h"
#include "ui/Desktop_win.h"
#include "ui/MessageLoop_win.h"
#include "win32/Ansi_win.h"
#include "win32/Handles_win.h"
#include "win32/SystemDlls_win.h"

namespace ui {

using platform::SystemFunction;
using platform::ToAnsi;

namespace {

int Box(const std::wstring& text, UINT style) {
  // Owned by the active window of this thread, so it is modal to it;
  // without one the box is modal to all of the program's windows.
  const HWND owner = GetActiveWindow();
  return MessageBoxW(owner, text.c_str(), L"Tilvaro", style | (owner ? 0 : MB_TASKMODAL));
}

// A BSTR; SysFreeString, which Com::Load finds in oleaut32, when it goes.
struct BstrTraits {
  using Type = BSTR;
  static BSTR None() { return nullptr; }
  static void Close(BSTR text) { freeString(text); }
  static inline void(WINAPI* freeString)(BSTR) = nullptr;
};
using Bstr = platform::Owned<BstrTraits>;

// ole32 and oleaut32, loaded from the system directory when first needed.
struct Com {
  HRESULT(WINAPI* initialize)(void*);
  void(WINAPI* uninitialize)();
  HRESULT(WINAPI* createInstance)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
  BSTR(WINAPI* allocString)(const OLECHAR*);
  void(WINAPI* freeString)(BSTR);

  bool Load() {
    initialize = SystemFunction<decltype(initialize)>(L"ole32.dll", "CoInitialize");
    uninitialize = SystemFunction<decltype(uninitialize)>(L"ole32.dll", "CoUninitialize");
    createInstance = SystemFunction<decltype(createInstance)>(L"ole32.dll", "CoCreateInstance");
    allocString = SystemFunction<decltype(allocString)>(L"oleaut32.dll", "SysAllocString");
    freeString = SystemFunction<decltype(freeString)>(L"oleaut32.dll", "SysFreeString");
    BstrTraits::freeString = freeString;
    return initialize && uninitialize && createInstance && allocString && freeString;
  }
};

// One interface pointer; Release when it goes.
template <typename Interface>
struct ComTraits {
  using Type = Interface*;
  static Interface* None() { return nullptr; }
  static void Close(Interface* p) { p->Release(); }
};
template <typename Interface>
using ComPtr = platform::Owned<ComTraits<Interface>>;

template <typename Interface>
void** AsVoid(ComPtr<Interface>& owner) {
  return reinterpret_cast<void**>(owner.Receive());
}

// A VARIANT that holds its own BSTR.
class BstrVariant {
 public:
  BstrVariant(const Com& com, const std::wstring& text) : text_(com.allocString(text.c_str())) {
    v_.vt = VT_BSTR;
    v_.bstrVal = text_.get();
  }
  bool ok() const { return static_cast<bool>(text_); }
  const VARIANT& get() const { return v_; }

 private:
  Bstr text_;
  VARIANT v_{};
};

// The shell's automation object of the desktop window, reached from the
// desktop's own view. It lives in the shell's process, so what it opens
// runs with the shell's rights. False when no desktop shell answered.
bool OpenThroughDesktopShell(const Com& com, const std::wstring& target, const std::wstring& folder,
                             int show) {
  ComPtr<IShellWindows> windows;
  if (FAILED(com.createInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                AsVoid(windows))))
    return false;
  VARIANT nowhere{};  // VT_EMPTY
  long window = 0;
  ComPtr<IDispatch> desktop;
  if (windows.get()->FindWindowSW(&nowhere, &nowhere, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                                  desktop.Receive()) != S_OK ||
      !desktop.get())
    return false;
  ComPtr<IServiceProvider> provider;
  if (FAILED(desktop.get()->QueryInterface(IID_IServiceProvider, AsVoid(provider)))) return false;
  ComPtr<IShellBrowser> browser;
  if (FAILED(
          provider.get()->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, AsVoid(browser))))
    return false;
  ComPtr<IShellView> view;
  if (FAILED(browser.get()->QueryActiveShellView(view.Receive())) || !view.get()) return false;
  ComPtr<IDispatch> background;
  if (FAILED(view.get()->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, AsVoid(background))))
    return false;
  ComPtr<IShellFolderViewDual> folderView;
  if (FAILED(background.get()->QueryInterface(IID_IShellFolderViewDual, AsVoid(folderView))))
    return false;
  ComPtr<IDispatch> application;
  if (FAILED(folderView.get()->get_Application(application.Receive())) || !application.get())
    return false;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(application.get()->QueryInterface(IID_IShellDispatch2, AsVoid(shell)))) return false;

  const BstrVariant file(com, target), arguments(com, L""), directory(com, folder),
      verb(com, L"open");
  if (!file.ok() || !arguments.ok() || !directory.ok() || !verb.ok()) return false;
  VARIANT showCommand{};
  showCommand.vt = VT_I4;
  showCommand.lVal = show;
  return SUCCEEDED(shell.get()->ShellExecute(file.get().bstrVal, arguments.get(), directory.get(),
                                             verb.get(), showCommand));
}

// TOKEN_ELEVATION, which the headers show only for Vista and later.
constexpr int kTokenElevation = 20;

// The account and, since Vista, the elevation of a process's token; false
// when the process or its token is closed to this program.
struct TokenFacts {
  std::vector<ULONGLONG> user;  // TOKEN_USER, aligned
  DWORD elevated = 0;
  bool elevationKnown = false;
};

bool FactsOf(HANDLE process, TokenFacts* facts) {
  platform::KernelHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, token.Receive())) return false;
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (!size) return false;
  facts->user.assign(size / sizeof(ULONGLONG) + 1, 0);
  if (!GetTokenInformation(token.get(), TokenUser, facts->user.data(), size, &size)) return false;
  // XP does not know the question.
  facts->elevationKnown =
      GetTokenInformation(token.get(), static_cast<TOKEN_INFORMATION_CLASS>(kTokenElevation),
                          &facts->elevated, sizeof facts->elevated, &size) != FALSE;
  return true;
}

PSID UserOf(TokenFacts& facts) {
  return reinterpret_cast<TOKEN_USER*>(facts.user.data())->User.Sid;
}

platform::Desktop::ShellRights CompareWithShell() {
  using Rights = platform::Desktop::ShellRights;
  // The desktop window of the shell that shows the user's desktop.
  const HWND shell = GetShellWindow();
  DWORD id = 0;
  if (!shell || !GetWindowThreadProcessId(shell, &id) || !id) return Rights::kUnknown;
  // PROCESS_QUERY_LIMITED_INFORMATION, which Vista added, opens more
  // processes than XP's PROCESS_QUERY_INFORMATION.
  platform::KernelHandle process(OpenProcess(0x1000, FALSE, id));
  if (!process) process.Reset(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id));
  TokenFacts theirs, ours;
  if (!process || !FactsOf(process.get(), &theirs) || !FactsOf(GetCurrentProcess(), &ours))
    return Rights::kUnknown;
  if (!EqualSid(UserOf(theirs), UserOf(ours))) return Rights::kFewer;
  if (ours.elevationKnown && ours.elevated && !(theirs.elevationKnown && theirs.elevated))
    return Rights::kFewer;
  return Rights::kSame;
}

class WindowDesk final : public platform::Desktop {
 public:
  // Cancel is the default button, so Enter alone changes nothing.
  bool Confirm(const std::wstring& text) override {
    return Box(text, MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDOK;
  }
  bool AskToGoOn(const std::wstring& text) override {
    return Box(text, MB_OKCANCEL | MB_ICONSTOP) == IDOK;
  }
  void Inform(const std::wstring& text) override { Box(text, MB_OK | MB_ICONINFORMATION); }
  void ShowFailure(const std::wstring& text) override { Box(text, MB_OK | MB_ICONSTOP); }

  void ShellOpen(const std::wstring& target, const std::wstring& folder, int show) override {
    using Execute = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static const auto execute = SystemFunction<Execute>(L"shell32.dll", "ShellExecuteA");
    if (!execute) return;
    execute(GetDesktopWindow(), "Open", ToAnsi(target).c_str(), nullptr, ToAnsi(folder).c_str(),
            show);
  }

  bool ShellOpenAsUser(const std::wstring& target, const std::wstring& folder, int show) override {
    static Com com;
    static const bool loaded = com.Load();
    if (!loaded) return false;
    // This thread is the program's window thread: a single-threaded
    // apartment, as the shell's objects want.
    if (FAILED(com.initialize(nullptr))) return false;
    const bool opened = OpenThroughDesktopShell(com, target, folder, show);
    com.uninitialize();
    return opened;
  }

  ShellRights DesktopShellRights() override { return CompareWithShell(); }

  void ProcessPendingMessages() override { PumpPendingMessages(); }
};

}  // namespace

platform::Desktop& WindowDesktop() {
  static WindowDesk desktop;
  return desktop;
}

}  // namespace ui
