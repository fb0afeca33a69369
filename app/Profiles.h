// Every user's profile in an unattended run (/allusers): the hive files
// loaded for each step that reads or cleans them and unloaded right after
// it, what could not be reached or unloaded printed once, and the run's
// interruption always told what may be loaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Interruption.h"
#include "support/UserHives.h"

namespace app {

class Profiles final : public support::HiveHolder {
 public:
  // interruption may be null.
  Profiles(std::function<void(const std::wstring& text)> print, Interruption* interruption);
  ~Profiles() override { Finish(); }
  Profiles(const Profiles&) = delete;
  Profiles& operator=(const Profiles&) = delete;

  // Unloads the hives that an earlier run left loaded when it was killed,
  // and says so.
  void UnloadLeftHives();
  // Runs step with every profile's hive loaded and the catalogue's records
  // for them in place, then unloads them. False, without running step, when
  // an end was requested while they were loaded.
  bool With(const std::function<void()>& step);
  // Names the hives that stay loaded; no step runs afterwards.
  void Finish();

  // Whether every profile was searched at every step and no hive stays
  // loaded (after Finish).
  bool Complete() const { return complete_; }
  // Whether the run loaded a hive file and unloaded every one again.
  bool LoadedAndUnloaded() const { return loadedAny_ && hives_.NotUnloaded().empty(); }

  // support::HiveHolder
  bool Holding(const std::vector<std::wstring>& keyNames) override;

 private:
  void PrintOnce(const support::HiveProblem& problem);

  std::function<void(const std::wstring& text)> print_;
  Interruption* interruption_;
  std::vector<std::wstring> printedSids_;
  bool complete_ = true;
  bool loadedAny_ = false;
  bool finished_ = false;
  support::UserHives hives_;
};

}  // namespace app
