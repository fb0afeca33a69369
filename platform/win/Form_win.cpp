// The base of the program's windows (see Form_win.h).
#include "platform/win/Form_win.h"

#include <algorithm>

#include "platform/win/MessageLoop_win.h"
#include "platform/win/Window_win.h"

namespace win {

namespace {

// The forms with keyboard navigation; few ever register (the main window and
// the about dialog).
std::vector<Form*>& NavigatingForms() {
  static std::vector<Form*> forms;
  return forms;
}

void Unregister(Form* form) {
  auto& forms = NavigatingForms();
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

// Enter on a focused push button presses it, as in a dialog box. These
// windows have no default button, so IsDialogMessage alone would turn Enter
// into a command for IDOK that no control has.
bool PressFocusedButton(HWND dialog, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
  const HWND focus = GetFocus();
  if (!focus || !IsChild(dialog, focus)) return false;
  const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
  SendMessageW(focus, BM_CLICK, 0, 0);
  return true;
}

void RegisterClassOnce(const FormSpec& spec, HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instance, spec.className, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hIcon = spec.icon;
  wc.hIconSm = spec.smallIcon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = spec.className;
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
  // Either call may end in the destruction of this form: nothing of it is
  // used after them.
  const HWND hwnd = hwnd_;
  return PressFocusedButton(hwnd, msg) || IsDialogMessageW(hwnd, &msg);
}

Form::~Form() {
  if (holdsProgram_) Unregister(this);
  if (!hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

bool Form::Create(const FormSpec& spec) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterClassOnce(spec, instance, &WindowProc);
  CreateWindowExW(spec.exStyle, spec.className, spec.caption, spec.style, 0, 0, 0, 0, spec.owner,
                  nullptr, instance, this);
  if (!hwnd_) return false;
  if (spec.holdsProgram) {
    holdsProgram_ = true;
    platform::HoldProgram();
    NavigatingForms().push_back(this);
  }
  OnCreate();
  const int dpi = SystemDpi();
  SizeClientAndCenter(hwnd_, Scale(spec.clientWidth, dpi), Scale(spec.clientHeight, dpi));
  Layout(WindowDpi(hwnd_));
  return true;
}

void Form::CreatePicture(Picture& picture, int id, int bitmapId) {
  picture.Create(hwnd_, id, bitmapId);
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
    case WM_COMMAND: {
      const Picture* picture = PictureOf(reinterpret_cast<HWND>(lParam));
      if (!(picture && HIWORD(wParam) == STN_CLICKED && picture->Click())) {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (const Picture* picture = PictureOf(item.hwndItem)) picture->Draw(item);
      return TRUE;
    }
    case WM_SETCURSOR:
      if (const Picture* picture = PictureOf(reinterpret_cast<HWND>(wParam))) {
        if (picture->SetPointer(LOWORD(lParam))) return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // Keep the keyboard focus on the same control across deactivation.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else {
        const HWND target = lastFocus_ && IsWindowEnabled(lastFocus_) ? lastFocus_ : InitialFocus();
        if (target) {
          SetFocus(target);
          return 0;
        }
      }
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    case kWmDpiChanged:
      Layout(HIWORD(wParam));
      MoveToSuggestedRect(hwnd_, lParam);
      return 0;
    case WM_DESTROY:
      if (!holdsProgram_) break;
      Unregister(this);
      holdsProgram_ = false;
      platform::ReleaseProgram();
      return 0;
    case WM_NCDESTROY: {
      const HWND hwnd = hwnd_;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      OnFinalMessage();
      return result;
    }
  }
  return OnMessage(message, wParam, lParam);
}

}  // namespace win
