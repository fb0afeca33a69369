// The base of the program's windows (see Form_win.h).
#include "ui/Form_win.h"

#include <algorithm>
#include <string>

#include "ui/Annotation_win.h"
#include "ui/Keys.h"
#include "ui/Window_win.h"

namespace ui {

namespace {

// The forms with keyboard navigation, which also hold the program open: the
// main window and the about dialog. The message loop ends with the last.
std::vector<Form*>& NavigatingForms() {
  static std::vector<Form*> forms;
  return forms;
}

void Unregister(Form* form) {
  auto& forms = NavigatingForms();
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

bool IsPushButton(HWND control) {
  return control &&
         (SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

NamedKey NamedKeyOf(WPARAM key) {
  switch (key) {
    case VK_TAB:
      return NamedKey::kTab;
    case VK_ESCAPE:
      return NamedKey::kEscape;
    case VK_RETURN:
      return NamedKey::kEnter;
  }
  return NamedKey::kOther;
}

KeyPress KeyPressOf(HWND window, const MSG& msg) {
  KeyPress press;
  switch (msg.message) {
    case WM_KEYDOWN:
      press.message = KeyMessage::kKeyDown;
      press.key = NamedKeyOf(msg.wParam);
      break;
    case WM_CHAR:
      // The characters of Tab, Esc and Enter are their key codes.
      press.message = KeyMessage::kChar;
      press.key = NamedKeyOf(msg.wParam);
      break;
    case WM_SYSCHAR:
      press.message = KeyMessage::kSysChar;
      break;
    default:
      return press;
  }
  press.shift = GetKeyState(VK_SHIFT) < 0;
  const HWND focus = GetFocus();
  press.focusOnButton = focus && IsChild(window, focus) && IsPushButton(focus);
  return press;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The enabled, visible push button whose caption marks typed as its access
// key. The windows' texts and frames carry no access keys.
HWND AccessKeyButton(HWND window, wchar_t typed) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child) || !IsPushButton(child)) continue;
    if (IsAccessKey(WindowText(child), typed)) return child;
  }
  return nullptr;
}

void RegisterClassOnce(const FormLook& look, HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instance, look.className, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = look.icon;
  wc.hIconSm = look.smallIcon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = look.className;
  RegisterClassExW(&wc);
}

}  // namespace

bool Form::PreTranslate(MSG& msg) {
  if (!msg.hwnd) return false;
  // A command run from the keyboard may destroy windows and their forms, so
  // the form is chosen first and the list is not walked during the call.
  Form* target = nullptr;
  for (Form* form : NavigatingForms()) {
    if (msg.hwnd == form->hwnd_ || IsChild(form->hwnd_, msg.hwnd)) {
      target = form;
      break;
    }
  }
  return target && target->PreTranslateMessage(msg);
}

bool Form::PreTranslateMessage(MSG& msg) {
  // A pressed button may end in the destruction of this form: nothing of it
  // is used after that.
  const HWND hwnd = hwnd_;
  switch (ActionFor(KeyPressOf(hwnd, msg))) {
    case KeyAction::kNextControl:
      MoveFocus(false);
      return true;
    case KeyAction::kPreviousControl:
      MoveFocus(true);
      return true;
    case KeyAction::kNothing:
      return true;
    case KeyAction::kPressButton:
      SendMessageW(GetFocus(), BM_CLICK, 0, 0);
      return true;
    case KeyAction::kAccessKey: {
      // The button is clicked from where the focus is; the focus stays.
      const HWND button = AccessKeyButton(hwnd, static_cast<wchar_t>(msg.wParam));
      if (!button) return false;
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
      return true;
    }
    case KeyAction::kToControl:
      return false;
    case KeyAction::kAsDialog:
      break;
  }
  return IsDialogMessageW(hwnd, &msg);
}

void Form::MoveFocus(bool previous) {
  const HWND focus = GetFocus();
  const HWND next =
      GetNextDlgTabItem(hwnd_, focus && IsChild(hwnd_, focus) ? focus : nullptr, previous);
  if (!next) return;
  SetFocus(next);
  // As in a dialog box: a text box shows its whole text selected, and the
  // focus rectangle is shown from now on.
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(next, EM_SETSEL, 0, -1);
  SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

Form::~Form() {
  if (holdsProgram_) Unregister(this);
  if (!hwnd_) return;
  if (annotated_) ClearAnnotations(hwnd_, annotations_);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

bool Form::Create(const FormLook& look) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterClassOnce(look, instance, &WindowProc);
  CreateWindowExW(look.exStyle, look.className, look.caption, look.style, 0, 0, 0, 0, look.owner,
                  nullptr, instance, this);
  if (!hwnd_) return false;
  annotations_ = look.annotations;
  if (look.holdsProgram) {
    holdsProgram_ = true;
    NavigatingForms().push_back(this);
  }
  OnCreate();
  const int dpi = SystemDpi();
  SizeClientAndCenter(hwnd_, Scale(look.clientWidth, dpi), Scale(look.clientHeight, dpi));
  Layout(WindowDpi(hwnd_));
  return true;
}

void Form::CreatePicture(Picture& picture, int id, int bitmapId, bool upright) {
  picture.Create(hwnd_, id, bitmapId, upright);
  pictures_.push_back(&picture);
}

Picture* Form::PictureOf(HWND control) const {
  for (Picture* picture : pictures_) {
    if (picture->hwnd() == control) return picture;
  }
  return nullptr;
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = OwnerOf<Form>(hwnd, message, lParam);
  if (!form) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCCREATE) form->hwnd_ = hwnd;
  return form->Handle(message, wParam, lParam);
}

LRESULT Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommandMessage(wParam, lParam);
      return 0;
    case WM_DRAWITEM:
      DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_SETCURSOR:
      if (SetPicturePointer(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      break;
    case WM_ACTIVATE:
      if (KeepFocus(LOWORD(wParam) != WA_INACTIVE)) return 0;
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_GETOBJECT:
      AnnotateOnFirstAsk();
      break;
    case WM_SYSCOLORCHANGE:
      TellColoursToControls(wParam, lParam);
      return 0;
    case WM_NEXTDLGCTL:
      // A control that asks for the next one, as in a dialog box.
      if (lParam) {
        SetFocus(reinterpret_cast<HWND>(wParam));
      } else {
        MoveFocus(wParam != 0);
      }
      return 0;
    case kWmDpiChanged:
      Layout(HIWORD(wParam));
      MoveToSuggestedRect(hwnd_, lParam);
      return 0;
    case WM_DESTROY:
      if (LetGoOfProgram()) return 0;
      break;
    case WM_NCDESTROY:
      return OnNcDestroy(wParam, lParam);
  }
  return OnMessage(message, wParam, lParam);
}

// A picture that opens something acts on its click; every other command
// goes to the window.
void Form::OnCommandMessage(WPARAM wParam, LPARAM lParam) {
  const Picture* picture = PictureOf(reinterpret_cast<HWND>(lParam));
  if (!(picture && HIWORD(wParam) == STN_CLICKED && picture->Click()))
    OnCommand(LOWORD(wParam), HIWORD(wParam));
}

void Form::DrawPicture(const DRAWITEMSTRUCT& item) const {
  if (const Picture* picture = PictureOf(item.hwndItem)) picture->Draw(item);
}

bool Form::SetPicturePointer(HWND control, UINT hitTest) const {
  const Picture* picture = PictureOf(control);
  return picture && picture->SetPointer(hitTest);
}

// Keeps the keyboard focus on the same control across deactivation: true
// when it was given back.
bool Form::KeepFocus(bool activated) {
  if (!activated) {
    const HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
    return false;
  }
  const HWND target = lastFocus_ && IsWindowEnabled(lastFocus_) ? lastFocus_ : InitialFocus();
  if (!target) return false;
  SetFocus(target);
  return true;
}

// A screen reader asks the window before its controls: they get their
// words now, and a program that none asks never loads oleacc.
void Form::AnnotateOnFirstAsk() {
  if (annotationsAsked_ || annotations_.empty()) return;
  annotationsAsked_ = true;
  annotated_ = Annotate(hwnd_, annotations_);
}

// Another colour scheme, such as high contrast: the common controls (the
// waiting bar) learn it only from their window; everything else draws with
// the system colours of the moment.
void Form::TellColoursToControls(WPARAM wParam, LPARAM lParam) {
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_SYSCOLORCHANGE, wParam, lParam);
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The window goes: its annotations with it, and the program's message loop
// with the last window that holds it. True when it held the program.
bool Form::LetGoOfProgram() {
  if (annotated_) ClearAnnotations(hwnd_, annotations_);
  annotated_ = false;
  if (!holdsProgram_) return false;
  Unregister(this);
  holdsProgram_ = false;
  if (NavigatingForms().empty()) PostQuitMessage(0);
  return true;
}

LRESULT Form::OnNcDestroy(WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = hwnd_;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
  const LRESULT result = DefWindowProcW(hwnd, WM_NCDESTROY, wParam, lParam);
  OnFinalMessage();
  return result;
}

}  // namespace ui
