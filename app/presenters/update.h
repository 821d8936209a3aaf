// The update sheet: fills UpdateData while it is open and hands its intents
// to the updater, which keeps the sheet's state.
#pragma once

#include "app/presenters/sheet.h"

class UpdaterPresenter;

class UpdatePresenter : public SheetPresenter {
 public:
  UpdatePresenter(Controller& c, UpdaterPresenter& updater) : SheetPresenter(c), updater_(updater) {}

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

 private:
  UpdaterPresenter& updater_;
};
