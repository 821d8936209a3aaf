// The call controller: Calls and TrayData filled from the recorder, the call
// and tray callbacks answered, the recorder started, followed and stopped,
// and the heartbeat's share (the recovered calls, the tray's microphone list
// while idle).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/model/quit_guard.h"
#include "app/presenters/presenter.h"

class CallsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // Starts a call, or shows the consent notice first.
  void record();
  // Starts the recorder with the chosen microphone and the call timer.
  void start_call();
  // The 66 ms call timer's body.
  void tick_call();
  // Writes the recorder's state into Calls and TrayData.
  void show_call();
  // Rebuilds Calls.mics from the inputs connected now.
  void list_mics();
  // The saved microphone when it is connected now.
  std::optional<std::string> picked_mic() const;
  // Starts finishing the calls a crash left behind.
  void recover_calls();
  // Stops the recorder and refreshes.
  void stop();
  void mic_picked(const std::string& key);
  void notice_answered(bool yes);
  // The heartbeat's step: queues the recovered calls once they are finished;
  // while idle with a tray, keeps its microphone list current.
  void heartbeat();
  // Every quit passes here before the event loop ends: a call that still
  // records is stopped and put in line (or its side files stay).
  void before_quit();

 private:
  // Whether the tray's picture was drawn yet, and with which look.
  std::optional<bool> drawn_recording_;
  // Whether the player was last shown held back by a call.
  bool shown_held_ = false;
};

namespace calls {

// The quit guard's view of the call recorder: stopping waits for the save.
class QuitRecorder : public quit_guard::Recorder {
 public:
  explicit QuitRecorder(Controller& c) : c_(c) {}
  bool recording() const override;
  Result<std::filesystem::path> stop() override;
  // The saved call's length, once stop gave it.
  std::optional<double> duration;

 private:
  Controller& c_;
};

}  // namespace calls
