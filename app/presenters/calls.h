// The call screens and the tray's recording lines: Calls and TrayData filled
// from the recorder, the call callbacks answered, and the heartbeat's share
// (the recovered calls, the tray's microphone list while idle).
#pragma once

#include <optional>
#include <string>

#include "app/presenters/presenter.h"

class CallsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // Rebuilds Calls.mics from the inputs connected now.
  void list_mics();
  // Stops the recorder and refreshes.
  void stop();
  void mic_picked(const std::string& key);
  void notice_answered(bool yes);
  // The heartbeat's step: queues the recovered calls once they are finished;
  // while idle with a tray, keeps its microphone list current.
  void heartbeat();

 private:
  // Whether the tray's picture was drawn yet, and with which look.
  std::optional<bool> drawn_recording_;
};
