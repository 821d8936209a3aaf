// The confirmation alert over the main window: moving a recording to the
// Trash, deleting a folder (the DeleteRecording and DeleteFolder sheets).
#pragma once

#include <cstddef>
#include <string>

#include "app/presenters/sheet.h"

class AlertPresenter : public SheetPresenter {
 public:
  using SheetPresenter::SheetPresenter;

  // AlertData is filled when the alert opens.
  void show(const presenters::State&, Globals&) override {}
  Result<> connect(Globals& g) override;

  void ask_delete(const std::string& id);
  // Asks to delete the folder, which holds n recordings.
  void ask_delete_folder(const std::string& name, std::size_t n);
  // Carries out the alert's action; the alert closes first.
  void confirm();
};
