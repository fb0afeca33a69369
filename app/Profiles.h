// Every user's profile in an unattended run (/allusers): one such run at a
// time, the hive files loaded for each step that reads or cleans them and
// unloaded right after it, what could not be reached or unloaded printed
// once, and the run's interruption always told what may be loaded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Interruption.h"
#include "app/UserHives.h"
#include "platform/Platform.h"

namespace app {

class Profiles final : public app::HiveHolder {
 public:
  // interruption may be null.
  Profiles(std::function<void(const std::wstring& text)> print, Interruption* interruption);
  ~Profiles() override { Finish(); }
  Profiles(const Profiles&) = delete;
  Profiles& operator=(const Profiles&) = delete;

  // Takes this run's turn among the runs over every profile, waiting a
  // bounded time for one that goes on, then unloads the hives that runs
  // which have ended left loaded, and says so. False, after saying why,
  // when the other run still went on: nothing was unloaded or loaded, and
  // the run is to end (with 2). Without a lock to rely on (kUnguarded) no
  // hive left loaded is unloaded: it might be a live run's.
  bool Begin();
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

  // app::HiveHolder
  bool Holding(const std::vector<std::wstring>& keyNames) override;

 private:
  void PrintOnce(const app::HiveProblem& problem);

  // Held until the run ends: let go of after the hives are unloaded.
  platform::RunLockHandle lock_;
  std::function<void(const std::wstring& text)> print_;
  Interruption* interruption_;
  std::vector<std::wstring> printedSids_;
  bool complete_ = true;
  bool loadedAny_ = false;
  bool finished_ = false;
  app::UserHives hives_;
};

}  // namespace app
