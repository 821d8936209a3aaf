// The sidebar and the recordings list: counts, folders, the list's header,
// rows and empty state, the processing box, the selection and the folder
// page's flag; picking in the sidebar, selecting, searching, opening (also
// from My actions), reading the library again.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QVariant>

#include "app/model/library_list.h"
#include "app/presenters/presenter.h"

struct Recording;

class ListPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void select(std::optional<std::string> id);
  void search(const std::string& text);
  // Measures the rows again when the list's width changed.
  void follow_width();
  void pick_sidebar(std::string_view key);
  // Shows the recording in its sidebar group without a search, jumping to
  // the start of the turn at the time when one is given.
  void open(const std::string& id, std::optional<double> seconds);
  void open_folder_page(const std::string& name);
  // Reads the whole library again (App.library_changed).
  void library_changed();
  // Opens the selected recording's run.log.
  void show_log();

  // A row's height: a heading's, and a recording's by its title's lines and
  // its status tone (1 and 2 a text line, 3 a chip, any other none).
  static constexpr double kHeadingHeight = 26;
  static double row_height(bool two_line_title, int tone);
  // The title's width in a row of a list that wide.
  static double title_width(double list_width);
  // Whether a row's title takes two lines at that width.
  bool two_lines(const std::string& title, double width) const;

  struct Titles;

  // The rows of the current list at a list width: their keys (a heading's
  // "h:" and its title, a recording's id), the maker of each row and the
  // sum of their heights.
  struct Planned {
    std::vector<QString> keys;
    std::function<QVariant(int)> make;
    double height = 0;
  };
  // The recordings changed in place since the last plan (Controller::
  // changed_since): none kept from it when nothing is given.
  using Changed = std::optional<std::vector<std::string>>;
  Planned plan_rows(const presenters::State& s, double list_width, const Changed& changed);

  // The day the list's headings are made for; tests set another clock.
  std::function<moment::Date()> today = moment::today;

 private:
  // The sidebar's counts and folders.
  void show_sidebar(const presenters::State& s, Globals& g);
  // The rows and the empty state: all that the search changes. The rows
  // stand while nothing they are planned from changed.
  void show_rows(const presenters::State& s, Globals& g);
  // The list's header and action, the processing box, the selection and the
  // folder page's flag.
  void show_header(const presenters::State& s, Globals& g);

  std::shared_ptr<Titles> titles_;  // shared with the rows' maker
  // By recording index, as the last refresh found them.
  struct Known {
    QString key;  // null: not found yet
    const QString* heading = nullptr;  // its day's heading's key, in headings_; none: not found yet
    std::size_t position = 0;  // among the waiting recordings of the queue
    double height = 0;
  };
  std::vector<Known> known_;
  library::ListKeys keys_;
  const Recording* known_first_ = nullptr;
  double known_width_ = -1;
  moment::Date known_today_;
  // The headings' keys by day, made once each while the day stays.
  std::map<std::optional<moment::Date>, QString> headings_;
  // The last plan's search key and what it listed, for a search that only
  // adds to it.
  struct Found {
    library::Sidebar sidebar;
    std::string key;
    library::Refs listed;
  };
  std::optional<Found> found_;
  // What the rows shown were planned from: the view's change, the choice,
  // the search, the title width and the day.
  struct Shown {
    unsigned long long at = 0;
    library::Sidebar sidebar;
    std::string search;
    double width = -1;
    moment::Date today;
  };
  std::optional<Shown> shown_;
  // The view's change the sidebar's folders were made at.
  std::optional<unsigned long long> folders_at_;
  bool folders_whole_ = false;  // whether the folders shown were counted over the whole library
};
