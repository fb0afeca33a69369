// Form1, the main window: the status report, the command buttons and the
// maker's banner. It runs the start sequence and turns clicks into commands.
#pragma once

#include <windows.h>

#include <string>

#include "app/Commands.h"
#include "app/Form1Texts.h"
#include "scan/Scan.h"
#include "ui/Form_win.h"
#include "ui/Picture_win.h"
#include "ui/Window_win.h"

namespace app {

class Form1 final : public ui::Form, public scan::MainView {
 public:
  Form1() = default;

  // The start sequence: creates the window, fills the catalogue, shows the
  // window and queues the first scan. False when the program cannot start
  // (the reason has been shown).
  bool Start(HINSTANCE instance, int showCommand);

  // scan::MainView
  void ShowFinding(scan::Finding finding, bool present) override;
  void SetReport(const std::wstring& text) override;

 private:
  // ui::Form
  void OnCreate() override;
  void Layout(int dpi) override;
  void OnCommand(int id, int code) override;
  void OnClose() override;
  HWND InitialFocus() override { return btn_[kBtnSearch]; }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  void SetButtonEnabled(int index, bool enabled);
  void PlaceRestoreTooltip(int dpi);
  void RunFirstScan();
  void OnButtonClick(int index);
  void OnImage1Click();
  void CloseWhenIdle();

  ui::Picture image3_;
  ui::Picture image1_;
  HWND btn_[8] = {};
  // The tooltip of Btn index 7, which shows only a symbol; from the end of
  // the first scan on.
  HWND restoreTooltip_ = nullptr;
  HWND report_ = nullptr;
  HWND frame1_[2] = {};
  ui::Font textFont_;
  ui::Font symbolFont_;
  ui::Font frameFont_;
  // A command or scan is running: further clicks are dropped, and the end
  // waits until it has finished.
  CommandGuard guard_;
};

}  // namespace app
