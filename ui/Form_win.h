// The base of the program's windows: it owns the window procedure, class
// registration, the keyboard navigation, the focus memory, the DPI change,
// the banner pictures, the words for screen readers and the change of the
// system colours, so that each window is only its overrides.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "ui/Annotation.h"
#include "ui/Picture_win.h"

namespace ui {

// How a form's window looks and behaves; sizes in twips.
struct FormLook {
  const wchar_t* className = nullptr;
  const wchar_t* caption = L"";
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND owner = nullptr;
  // The class icons.
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  int clientWidth = 0;
  int clientHeight = 0;
  // A window of its own: keyboard navigation as in a dialog box, and the
  // program runs until the last such window has closed.
  bool holdsProgram = false;
  // What screen readers are told of the controls beyond their window texts;
  // handed to Windows when a screen reader first asks the window.
  std::span<const ControlAnnotation> annotations = {};
};

class Form {
 public:
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND hwnd() const { return hwnd_; }

  // Gives msg to the form it belongs to before it is dispatched (Tab, access
  // keys, Enter). True when the form has handled it.
  static bool PreTranslate(MSG& msg);

 protected:
  Form() = default;
  // A window still open goes without a message to the half-destroyed form.
  virtual ~Form();

  // Registers the class if needed, creates the window, lets OnCreate add the
  // controls, sizes and centres it and lays it out. False without a window.
  bool Create(const FormLook& look);
  // Creates a picture control on the form; the form draws it, sets its
  // pointer and passes its clicks on.
  void CreatePicture(Picture& picture, int id, int bitmapId, bool upright = false);

  // The controls, in tab order.
  virtual void OnCreate() {}
  // Fonts and places of the controls at dpi; again on every DPI change.
  virtual void Layout(int dpi) = 0;
  // A WM_COMMAND, other than the click on a picture that has a click action.
  virtual void OnCommand(int /*id*/, int /*code*/) {}
  // The close box or Alt+F4; the window goes unless a form decides otherwise.
  virtual void OnClose() { DestroyWindow(hwnd_); }
  // The control that takes the focus when the window is activated and no
  // control had it before; nullptr leaves it to Windows.
  virtual HWND InitialFocus() { return nullptr; }
  // The last message, after the window is gone; the form may delete itself.
  virtual void OnFinalMessage() {}
  // Every other message; the default handling of Windows.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Keyboard navigation: Tab and Shift+Tab through every control, Esc does
  // nothing, access keys with Alt only, Enter presses a focused button, and
  // the rest as in a dialog box.
  virtual bool PreTranslateMessage(MSG& msg);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The messages Handle hands on, one each.
  void OnCommandMessage(WPARAM wParam, LPARAM lParam);
  void DrawPicture(const DRAWITEMSTRUCT& item) const;
  bool SetPicturePointer(HWND control, UINT hitTest) const;
  bool KeepFocus(bool activated);
  void AnnotateOnFirstAsk();
  void TellColoursToControls(WPARAM wParam, LPARAM lParam);
  bool LetGoOfProgram();
  LRESULT OnNcDestroy(WPARAM wParam, LPARAM lParam);
  Picture* PictureOf(HWND control) const;
  // The next or previous control in tab order takes the focus.
  void MoveFocus(bool previous);

  HWND hwnd_ = nullptr;
  bool holdsProgram_ = false;
  std::span<const ControlAnnotation> annotations_;
  // Whether a screen reader has asked yet, and whether the annotations took.
  bool annotationsAsked_ = false;
  bool annotated_ = false;
  // The control that had the focus when the window was deactivated.
  HWND lastFocus_ = nullptr;
  std::vector<Picture*> pictures_;
};

}  // namespace ui
