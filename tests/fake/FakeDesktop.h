// The desktop in the tests: message boxes answered from a queue and logged,
// shell calls logged, and (as the opener of the waiting windows, installed
// beside it) waiting windows that log what the program does with them.
// Pumping runs a hook: the place where "the user clicks while a window
// pumps".
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "progress/ProgressWindow.h"

namespace fake {

// The four kinds of box the program shows.
enum class BoxKind { kConfirm, kAskToGoOn, kInform, kFailure };

struct ShownBox {
  std::wstring text;
  BoxKind kind;
};

struct ShellCall {
  std::wstring target;
  int show;
  std::wstring folder;
  // Opened by the desktop shell as the signed-in user, not by the program.
  bool asUser = false;
};

// One waiting window: what was set and waited, in order, and whether it
// was closed again.
struct ProgressEvent {
  enum Kind { kValue, kWait } kind;
  int amount;
  bool operator==(const ProgressEvent&) const = default;
};
struct ProgressLog {
  std::vector<ProgressEvent> events;
  bool closed = false;
};

class FakeDesktop final : public platform::Desktop {
 public:
  // Answers for the boxes with two buttons (true = OK), taken in order;
  // then the default. Boxes with only OK take none.
  void QueueAnswers(std::initializer_list<bool> okAnswers);
  void SetDefaultAnswer(bool ok) { defaultAnswer_ = ok; }
  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  // Called as each box is shown, before it answers.
  std::function<void(const ShownBox&)> onMessageBox;

  const std::vector<ShellCall>& ShellCalls() const { return shellCalls_; }
  // Whether a desktop shell answers (none on XP's older shells, none under
  // Wine without its explorer).
  void SetDesktopShell(bool present) { desktopShell_ = present; }
  // What the desktop's shell may do compared with the program (default: the same).
  void SetShellRights(ShellRights rights) { shellRights_ = rights; }

  const std::vector<ProgressLog>& ProgressWindows() const { return *progress_; }
  int OpenProgressWindowCount() const;
  int PumpCount() const { return pumps_; }
  // Called on every ProcessPendingMessages and every Wait of a waiting window.
  std::function<void()> onPump;

  // platform::Desktop
  bool Confirm(const std::wstring& text) override { return Ask(text, BoxKind::kConfirm); }
  bool AskToGoOn(const std::wstring& text) override { return Ask(text, BoxKind::kAskToGoOn); }
  void Inform(const std::wstring& text) override { Show(text, BoxKind::kInform); }
  void ShowFailure(const std::wstring& text) override { Show(text, BoxKind::kFailure); }
  void ShellOpen(const std::wstring& target, const std::wstring& folder, int show) override {
    shellCalls_.push_back({target, show, folder, false});
  }
  bool ShellOpenAsUser(const std::wstring& target, const std::wstring& folder, int show) override {
    if (!desktopShell_) return false;
    shellCalls_.push_back({target, show, folder, true});
    return true;
  }
  ShellRights DesktopShellRights() override { return shellRights_; }
  void ProcessPendingMessages() override;

  // The waiting windows' opener.
  std::unique_ptr<progress::ProgressWindow> OpenProgressWindow();

 private:
  void Show(const std::wstring& text, BoxKind kind);
  bool Ask(const std::wstring& text, BoxKind kind);

  std::deque<bool> answers_;
  bool defaultAnswer_ = true;
  std::vector<ShownBox> boxes_;
  std::vector<ShellCall> shellCalls_;
  bool desktopShell_ = true;
  ShellRights shellRights_ = ShellRights::kSame;
  // Shared with the windows so that a window outliving the fake is harmless.
  std::shared_ptr<std::vector<ProgressLog>> progress_ =
      std::make_shared<std::vector<ProgressLog>>();
  int pumps_ = 0;
};

}  // namespace fake
