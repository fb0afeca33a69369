// ProgressBarForm, the waiting window of the progress scripts.
#pragma once

#include <memory>

#include "progress/ProgressWindow.h"

namespace progress {

// The window class and the control ids; the end-to-end tests find the window
// and its controls by these.
inline constexpr wchar_t kProgressBarFormClass[] = L"TilvaroProgressBarForm";
constexpr int kIdPBar = 500;
constexpr int kIdLabel1 = 501;

// Creates and shows a fresh waiting window (centred, caption " Tilvaro").
std::unique_ptr<ProgressWindow> OpenProgressBarForm();

}  // namespace progress
