// The dictionary screen: the entry list, the editor of one entry and the
// words flagged in recordings, shown while it is the sidebar's choice.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/presenters/presenter.h"

class DictionaryPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void pick(const std::string& key);
  void add(const std::string& kind);
  void add_as_term(const std::string& word);
  void search_edited(const std::string& text);
  void edit(const std::string& field, const std::string& value);
  void add_spelling(const std::string& mode, const std::string& spelling);
  void remove_spelling(const std::string& mode, const std::string& spelling);
  void set_kind(int kind);
  void toggle_me();
  void revert();
  void cancel();
  void save();
  void delete_entry();
  void undo();
  void ignore(const std::string& word);

 private:
  // A change of the screen's own state, then a refresh.
  template <class F>
  void change(F&& f);
  // A write: on success the note's vocabulary follows; a failure is shown.
  template <class F>
  void write(F&& f);
  void show_flagged(const presenters::State& s, Globals& g);

  // The view's change count at the last refresh, and after the last search
  // keystroke: a refresh that follows a keystroke alone keeps the flagged
  // words, which the search does not touch.
  std::optional<unsigned long long> shown_at_, searched_at_;
  std::size_t flagged_count_ = 0;
};
