// ProgressBarForm, the waiting window of the progress scripts.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace progress {

// Creates and shows a fresh waiting window (centred, caption " Tilvaro").
std::unique_ptr<platform::ProgressWindow> OpenProgressBarForm();

}  // namespace progress
