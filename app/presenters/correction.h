// The correction panel over the note: opened from a warning or from the
// header's title, its chips, fields and hint as the user edits them, the
// correction stored (and remembered in the dictionary), and its undo.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/note/correction.h"
#include "app/presenters/presenter.h"

class CorrectionPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  // CorrectionData is filled when the panel opens and at each edit.
  void show(const presenters::State&, Globals&) override {}
  Result<> connect(Globals& g) override;

  // Opened from a warning ("warning", its check key) or from the header
  // (the title's words as chips).
  void open(const std::string& kind, const std::string& key,
            std::optional<std::pair<std::string, std::string>> initial = std::nullopt);
  // Stores the correction (code 0 remember as a person, 1 as a term, 2 not
  // at all); whether it was stored.
  bool correct(const std::string& id, const std::string& wrong, const std::string& right, int code);
  // The panel's Replace: the correction as the panel holds it.
  void replace();
  void undo();

 private:
  void show_panel();
  // An edit of the panel's state, then the panel refreshed.
  void edit(const std::function<void(correcting::Correcting&)>& change);
};
