// The re-process sheet: a recording's redo from a chosen step, its
// instructions and presets, the connectors switch, and the run, which writes
// instructions.md, sets the ticks aside and puts the recording back in line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "app/model/redo.h"
#include "app/presenters/sheet.h"

struct RedoRow;

class ReprocessPresenter : public SheetPresenter {
 public:
  using SheetPresenter::SheetPresenter;

  // Fills ReprocessData while the sheet is open on a loaded recording.
  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // The handlers act only while the sheet is open on a loaded recording.
  void open(const std::string& id);
  // The note's "Re-process": the sheet for the selected recording.
  void open_selected();
  void edited(const QString& text);
  void laid_out(double width);
  void idea(int index);
  void toggle_step(int index);
  void toggle_connectors();
  // Writes instructions.md, sets the ticks aside and puts the recording in
  // line to be redone from the start step; on a failure nothing is queued
  // and the sheet stays open.
  void run();

  // A chip: the plus symbol, 12 + 8 around it, the label at 12 px weight 500
  // raised to the next half pixel, and 12 after it.
  static float chip_width(std::string_view label, float plus_width);
  // The step list's row i for a redo from `start`.
  static RedoRow row(const Recording& r, std::optional<std::size_t> start, const std::vector<RedoStep>& steps,
                     std::size_t i);

 private:
  void show_open(const presenters::State& s, Globals& g);
  // Changes the open re-process sheet; shows when the change says so: the
  // whole window, or only the sheet for a change nothing else shows (a
  // keystroke, the chips' width).
  enum class Refresh { Window, Sheet };
  void change(const std::function<bool(Sheet::Reprocess&, const Recording&)>& edit, Refresh refresh = Refresh::Window);

  // The chips' widths for the open sheet, at the scale they were measured at.
  struct Chips {
    bool memo = false;
    float scale = 0;
    std::vector<float> widths;
  };
  std::optional<Chips> chips_;
};
