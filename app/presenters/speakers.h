// The speakers sheet: a recording's speakers, the names typed and ticked in
// it, saved into speakers.json and rendered again.
#pragma once

#include <functional>
#include <set>
#include <string>

#include <QString>

#include "app/presenters/sheet.h"
#include "app/speakers.h"

class RowList;
struct SpeakerRow;

class SpeakersPresenter : public SheetPresenter {
 public:
  using SheetPresenter::SheetPresenter;

  // SpeakersData.has_people; the rows are the sheet's, edited in place.
  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void open(const std::string& id);
  // The note's "Edit names": the sheet for the selected recording.
  void open_selected();
  void save();
  void rename(const QString& label, const QString& name);
  void toggle_confirmed(const QString& label);

  // The sheet's line for one speaker.
  static SpeakerRow row(const speakers::Row& row);

 private:
  // The open speakers sheet's model, or null.
  RowList* model() const;
  void edit_row(const QString& label, const std::function<void(SpeakerRow&)>& change);

  // Recordings whose names were saved but whose render failed.
  std::set<std::string> unrendered_;
};
