// The fake desktop: logged boxes with queued answers, logged shell calls and
// logging waiting windows.
#include "tests/fake/FakeDesktop.h"

#include <algorithm>

namespace fake {

namespace {

class FakeProgressWindow : public progress::ProgressWindow {
 public:
  FakeProgressWindow(std::shared_ptr<std::vector<ProgressLog>> logs, size_t index,
                     std::function<void()>* onPump)
      : logs_(std::move(logs)), index_(index), onPump_(onPump) {}
  ~FakeProgressWindow() override { (*logs_)[index_].closed = true; }
  void SetValue(int percent) override {
    (*logs_)[index_].events.push_back({ProgressEvent::kValue, percent});
  }
  void Wait(int ms) override {
    (*logs_)[index_].events.push_back({ProgressEvent::kWait, ms});
    if (onPump_ && *onPump_) (*onPump_)();
  }

 private:
  std::shared_ptr<std::vector<ProgressLog>> logs_;
  size_t index_;
  std::function<void()>* onPump_;
};

}  // namespace

void FakeDesktop::QueueAnswers(std::initializer_list<bool> okAnswers) {
  answers_.insert(answers_.end(), okAnswers.begin(), okAnswers.end());
}

void FakeDesktop::Show(const std::wstring& text, BoxKind kind) {
  boxes_.push_back({text, kind});
  if (onMessageBox) onMessageBox(boxes_.back());
}

bool FakeDesktop::Ask(const std::wstring& text, BoxKind kind) {
  Show(text, kind);
  if (answers_.empty()) return defaultAnswer_;
  const bool ok = answers_.front();
  answers_.pop_front();
  return ok;
}

void FakeDesktop::ProcessPendingMessages() {
  ++pumps_;
  if (onPump) onPump();
}

std::unique_ptr<progress::ProgressWindow> FakeDesktop::OpenProgressWindow() {
  progress_->push_back({});
  return std::make_unique<FakeProgressWindow>(progress_, progress_->size() - 1, &onPump);
}

int FakeDesktop::OpenProgressWindowCount() const {
  return static_cast<int>(std::count_if(progress_->begin(), progress_->end(),
                                        [](const ProgressLog& log) { return !log.closed; }));
}

}  // namespace fake
