// What a screen reader finds in the real main window, asked in this process
// the way a screen reader asks: the window's accessible object first, then
// each control's, and their names, roles and states. Wine's oleacc cannot
// annotate (its IAccPropServices answers E_NOTIMPL), so under Wine the
// annotated controls are skipped and only the names that Wine gives by
// itself are checked; the table of annotations is tested natively.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Form1_win.h"
#include "support/Paths.h"
#include "win32/Services_win.h"

namespace {

// One interface pointer; Release when it goes.
struct AccessibleTraits {
  using Type = IAccessible*;
  static IAccessible* None() { return nullptr; }
  static void Close(IAccessible* object) { object->Release(); }
};
using Accessible = platform::Owned<AccessibleTraits>;

Accessible AccessibleOf(HWND window) {
  // __uuidof, not IID_IAccessible: liboleacc.a names its import thunk so.
  Accessible object;
  AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                             reinterpret_cast<void**>(object.Receive()));
  return object;
}

VARIANT Self() {
  VARIANT self = {};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::wstring NameOf(const Accessible& object) {
  BSTR name = nullptr;
  if (object.get()->get_accName(Self(), &name) != S_OK || !name) return L"";
  std::wstring text(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

LONG NumberOf(const Accessible& object, bool role) {
  VARIANT value = {};
  const HRESULT result =
      role ? object.get()->get_accRole(Self(), &value) : object.get()->get_accState(Self(), &value);
  return result == S_OK && value.vt == VT_I4 ? value.lVal : -1;
}

// The caption as a screen reader reads it: without the mark of the access key.
std::wstring WithoutAccessKey(std::wstring caption) {
  if (const size_t mark = caption.find(L'&'); mark != std::wstring::npos) caption.erase(mark, 1);
  return caption;
}

// What oleacc's own annotation service answers here when asked to name a
// control: S_OK on Windows, E_NOTIMPL under Wine. Asked through COM, beside
// the program's own way to it.
HRESULT OleaccAnswer() {
  constexpr GUID kServicesClass = {
      0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
  constexpr GUID kServicesInterface = {
      0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
  constexpr GUID kNameProperty = {
      0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
  CoInitialize(nullptr);
  IAccPropServices* services = nullptr;
  HRESULT answer = CoCreateInstance(kServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                                    kServicesInterface, reinterpret_cast<void**>(&services));
  if (FAILED(answer)) return answer;
  const HWND scratch = CreateWindowExW(0, L"BUTTON", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
  answer = services->SetHwndPropStr(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    kNameProperty, L"Probe");
  services->ClearHwndProps(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &kNameProperty,
                           1);
  services->Release();
  DestroyWindow(scratch);
  return answer;
}

class MainWindowToScreenReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(platform::Win32Services());
    undoDlls_ = support::AppDirWithSlash() + L"UndoDlls";
    madeUndoDlls_ = GetFileAttributesW(undoDlls_.c_str()) == INVALID_FILE_ATTRIBUTES;
    form_ = std::make_unique<app::Form1>();
    ASSERT_TRUE(form_->Start(GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE));
    // A screen reader asks the window before its controls.
    window_ = AccessibleOf(form_->hwnd());
    ASSERT_TRUE(window_.get());
  }
  void TearDown() override {
    window_.Reset();
    form_.reset();
    // The first scan that the window queued, and the end of the message
    // loop that its closing asked for, are not for the next test.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    if (madeUndoDlls_) RemoveDirectoryW(undoDlls_.c_str());
  }

  HWND Control(int id) const { return GetDlgItem(form_->hwnd(), id); }

  std::unique_ptr<app::Form1> form_;
  Accessible window_;
  std::wstring undoDlls_;
  bool madeUndoDlls_ = false;
};

// The view of the whole window, printed for the reader of the test's output.
TEST_F(MainWindowToScreenReaders, EveryCommandWithACaptionIsNamedByIt) {
  for (HWND child = GetWindow(form_->hwnd(), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const Accessible object = AccessibleOf(child);
    if (!object.get()) continue;
    const std::wstring name = NameOf(object);
    std::string utf8(name.size() * 3, '\0');
    utf8.resize(static_cast<size_t>(
        WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr)));
    std::printf("  control %d: name \"%s\", role 0x%lx, state 0x%lx\n", GetDlgCtrlID(child),
                utf8.c_str(), NumberOf(object, true), NumberOf(object, false));
  }
  for (int index = 0; index < 8; ++index) {
    if (index == app::kBtnRestore) continue;
    const Accessible button = AccessibleOf(Control(app::kIdBtnBase + index));
    ASSERT_TRUE(button.get()) << index;
    EXPECT_EQ(WithoutAccessKey(app::kBtnCaptions[index]), NameOf(button)) << index;
  }
}

TEST_F(MainWindowToScreenReaders, TheSymbolThePicturesAndTheReportAsAnnotated) {
  const HRESULT answer = OleaccAnswer();
  if (FAILED(answer))
    GTEST_SKIP() << "oleacc here cannot annotate: it answers 0x" << std::hex << answer;
  const Accessible restore = AccessibleOf(Control(app::kIdBtnBase + app::kBtnRestore));
  const Accessible report = AccessibleOf(Control(app::kIdReport));
  const Accessible banner = AccessibleOf(Control(app::kIdImage1));
  const Accessible lightning = AccessibleOf(Control(app::kIdImage3));
  ASSERT_TRUE(restore.get() && report.get() && banner.get() && lightning.get());
  EXPECT_EQ(L"Deaktivierte DLLs wiederherstellen", NameOf(restore));
  EXPECT_EQ(ROLE_SYSTEM_PUSHBUTTON, NumberOf(restore, true));
  EXPECT_EQ(L"Zustandsbericht", NameOf(report));
  EXPECT_EQ(app::kImage1Tooltip, NameOf(banner));
  EXPECT_EQ(ROLE_SYSTEM_LINK, NumberOf(banner, true));
  EXPECT_TRUE(NumberOf(lightning, false) & STATE_SYSTEM_INVISIBLE);
}

}  // namespace
