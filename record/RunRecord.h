// The run's account: one entry per target and per action, in the order
// they happened, and the exit code computed from all of them. The scan and
// every command add to it; the printed lines, the log and the CSV
// (record/Writers.h) are each written from it alone and never ask the file
// system or the registry again. It guards against two faults of an account
// kept piecemeal:
//
// - Saying clean without having looked. A place that could not be searched
//   is an entry of its own (kNotSearched, with the error), never the same as
//   a place where nothing is; no exit code says "clean" while one stands.
// - Forgetting a failure. A step that failed, was refused, left a folder or
//   waits for a restart is an entry; the exit code comes from the whole
//   record, not from the scan that followed the step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// What an entry says happened. The words of the CSV (StateWord) are fixed.
enum class State {
  kFound,            // the target is there
  kAbsent,           // the target is not there
  kNotSearched,      // it could not be looked at (Error says why)
  kBackedUp,         // a copy is in UndoDlls (Detail: where)
  kDeleted,          // it is gone
  kRestored,         // the backup is back in the system folder
  kRefused,          // the program would not do it (Detail: why)
  kFailed,           // it was tried and did not work (Error says why)
  kDeleteAtRestart,  // Windows deletes it at its next start
  kNotDone,          // a part of the run that could not be done at all
};

// Which step made the entry.
enum class Action {
  kScan,     // the first search of the run
  kCheck,    // a search after a change: the last one tells what is left
  kBackup,   // a suspect file copied into UndoDlls
  kDelete,   // a suspect file, a key, a value, a banner file or folder
  kRestore,  // a backup put back
  kRun,      // the run itself: its folders, its profiles, an end requested
};

// What the entry is about.
enum class Kind {
  kFile,          // a suspect file in the system folder
  kKey,           // a registry key with everything below it
  kValue,         // a registry value
  kBannerCache,   // the banner cache as a whole (Detail: how many files)
  kBannerFile,    // a file below the banner cache
  kBannerFolder,  // a folder below the banner cache, or the cache itself
  kBackup,        // a backup in UndoDlls
  kProfile,       // a user's profile hive (/allusers)
  kPlace,         // a folder or file the run itself needs (UndoDlls, the log)
  kRun,           // the run as a whole
};

struct Entry {
  bool IsFinding() const { return action == Action::kScan || action == Action::kCheck; }
  Action action = Action::kScan;
  Kind kind = Kind::kFile;
  State state = State::kFound;
  std::wstring path;     // the file's path, the key's path as the report shows it
  uint32_t error = 0;    // the Win32 or registry error, 0 when there is none
  std::wstring account;  // whose profile a registry entry is in (/allusers)
  std::wstring detail;   // a refusal's reason, a backup's path, a count
};

// The mode of the run, as the exit code reads it.
enum class Command { kWindow, kScan, kClean, kRestore };

class RunRecord {
 public:
  // Starts a new account for a run of command.
  void Begin(Command command);
  Command command() const { return command_; }

  // A search starts. The entries of an earlier search after a change give
  // way to it: the first search and the last one are kept (in the window,
  // only the one starting).
  void BeginSearch();
  // A finding of the search under way (kScan or kCheck by its turn).
  void AddFinding(Kind kind, State state, const std::wstring& path, uint32_t error = 0,
                  std::wstring_view account = {}, std::wstring_view detail = {});
  // What a step did; the entry is made here, not at every caller.
  void Add(Action action, Kind kind, State state, const std::wstring& path, uint32_t error = 0,
           std::wstring_view account = {}, std::wstring_view detail = {});

  // Told of every entry as it is added: the printed lines and the log.
  class Listener {
   public:
    virtual void Told(const Entry& entry) = 0;

   protected:
    ~Listener() = default;
  };
  // listener may be null: nobody is told.
  void Listen(Listener* listener) { listener_ = listener; }

  const std::vector<Entry>& Entries() const { return entries_; }
  // Where the entries of the search under way or last made begin; the
  // entries of a step that followed it may stand among them.
  size_t LastSearchFrom() const { return lastSearchFrom_; }

  // Unattended runs leave a suspect file that is in use to the next start
  // of Windows; the window asks the user instead.
  bool deleteInUseAtRestart = false;

 private:
  Command command_ = Command::kWindow;
  std::vector<Entry> entries_;
  size_t searches_ = 0;
  size_t lastSearchFrom_ = 0;  // index of the first entry of the last search
  Listener* listener_ = nullptr;
};

// The program's one account of the run.
RunRecord& Record();

// Exit codes, one meaning each.
constexpr int kExitClean = 0;              // everything searched, nothing left (all restored)
constexpr int kExitTraces = 1;             // traces found or left, or a step failed
constexpr int kExitIncomplete = 2;         // not all could be done or searched, no trace found
constexpr int kExitCleanAtRestart = 3010;  // clean once Windows has restarted

// The exit code of the whole record: traces found by the last search or a
// step that failed give 1; else a part not searched or not done gives 2;
// else a deletion left to the next start gives 3010; else 0. For a
// restoration, what the search finds is what was put back, not a trace.
int ExitCode(const RunRecord& record);

}  // namespace record
