// The run's account and its exit code.
#include "record/RunRecord.h"

#include <utility>

namespace record {

void RunRecord::Begin(Command command) {
  command_ = command;
  entries_.clear();
  searches_ = 0;
  lastSearchFrom_ = 0;
  deleteInUseAtRestart = false;
}

void RunRecord::BeginSearch() {
  // The window's account is its report, of one search at a time: nothing
  // before it is kept.
  if (command_ == Command::kWindow) {
    entries_.clear();
    searches_ = 0;
  }
  // Only the findings of the last search after a change say what is left;
  // those of a search between two steps are out of date once the next one
  // starts. They stand at the end, after the step that followed them.
  if (searches_ > 1) {
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
      if (i < lastSearchFrom_ || entries_[i].action != Action::kCheck)
        kept.push_back(std::move(entries_[i]));
    entries_ = std::move(kept);
  }
  ++searches_;
  lastSearchFrom_ = entries_.size();
}

void RunRecord::AddFinding(Kind kind, State state, const std::wstring& path, uint32_t error,
                           std::wstring_view account, std::wstring_view detail) {
  Add(searches_ > 1 ? Action::kCheck : Action::kScan, kind, state, path, error, account, detail);
}

void RunRecord::Add(Action action, Kind kind, State state, const std::wstring& path, uint32_t error,
                    std::wstring_view account, std::wstring_view detail) {
  entries_.push_back(
      {action, kind, state, path, error, std::wstring(account), std::wstring(detail)});
  if (listener_) listener_->Told(entries_.back());
}

RunRecord& Record() {
  static RunRecord record;
  return record;
}

int ExitCode(const RunRecord& record) {
  bool left = false;
  bool incomplete = false;
  bool restart = false;
  const std::vector<Entry>& entries = record.Entries();
  for (const Entry& entry : entries) {
    switch (entry.state) {
      case State::kFailed:
      case State::kRefused:
        left = true;
        break;
      case State::kNotSearched:
      case State::kNotDone:
        incomplete = true;
        break;
      case State::kDeleteAtRestart:
        restart = true;
        break;
      default:
        break;
    }
  }
  // What the last search still finds, but a file that Windows deletes at
  // its next start, is left.
  if (record.command() != Command::kRestore) {
    for (size_t i = record.LastSearchFrom(); i < entries.size() && !left; ++i) {
      if (!entries[i].IsFinding() || entries[i].state != State::kFound) continue;
      bool pending = false;
      for (const Entry& other : entries)
        pending =
            pending || (other.state == State::kDeleteAtRestart && other.path == entries[i].path);
      left = !pending;
    }
  }
  if (left) return kExitTraces;
  if (incomplete) return kExitIncomplete;
  return restart ? kExitCleanAtRestart : kExitClean;
}

}  // namespace record
