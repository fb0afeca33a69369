// Form1, the main window: the status report, the command buttons and the
// maker's banner. It runs the start sequence and turns clicks into commands.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Window_win.h"
#include "scan/Scan.h"

namespace app {

class Form1 final : public scan::MainView {
 public:
  Form1() = default;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // The start sequence: creates the window, fills the catalogue, shows the
  // window and queues the first scan. False when the program cannot start
  // (the reason has been shown).
  bool Start(HINSTANCE instance, int showCommand);

  // scan::MainView
  void ShowFinding(scan::Finding finding, bool present) override;
  void SetReport(const std::wstring& text) override;

 private:
  void SetButtonEnabled(int index, bool enabled);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void Layout(int dpi);
  void RunFirstScan();
  void OnButtonClick(int index);
  void OnImage1Click();
  void CloseWhenIdle();

  HWND hwnd_ = nullptr;
  HWND image3_ = nullptr;
  HWND image1_ = nullptr;
  HWND btn_[8] = {};
  HWND report_ = nullptr;
  HWND frame1_[2] = {};
  HWND tooltip_ = nullptr;
  HWND lastFocus_ = nullptr;
  win::Font textFont_;
  win::Font symbolFont_;
  win::Font frameFont_;
  win::Bitmap lightning_;
  win::Bitmap banner_;
  HCURSOR mousePointer_ = nullptr;
  // A command or scan is running: further clicks are ignored, and a close
  // request waits until it has finished.
  bool busy_ = false;
  bool closeRequested_ = false;
};

}  // namespace app
