// The add-a-recording sheet: Voice Memos recordings ticked in a list, or
// audio files chosen with the open panel, put in line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>
#include <QVariantList>

#include "app/presenters/sheet.h"

class AddPresenter : public SheetPresenter {
 public:
  using SheetPresenter::SheetPresenter;

  // Fills AddData while the sheet is open.
  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void open();
  void toggle(int row);
  void show_all();
  void choose_file();
  void run();
  // A drop of audio files on the window closes the open add sheet.
  void dropped(const QVariant& data);
  // Closes the sheet and puts the files in line (not in snapshot mode).
  void add_files(const std::vector<std::pair<std::filesystem::path, std::optional<double>>>& files);
  // The open panel: the chosen paths, none when cancelled.
  std::function<std::vector<std::string>()> choose_files;

  static MemoRow row(const VoiceMemo& m, const std::set<std::filesystem::path>& picked, std::uint64_t min_minutes,
                     int year);
  // The rows shown: the first five, or all.
  static QVariantList rows(const Sheet::Add& add, std::uint64_t min_minutes, int year);
  // The desktop's open panel: audio files, several at once.
  static std::vector<std::string> open_panel();
  // The open sheet listed again once the memos' database is read.
  void database_read();
  const QTimer& database_timer() const { return database_; }

 private:
  struct Shown {
    std::vector<VoiceMemo> memos;
    std::vector<QString> keys;  // their files
  };
  std::shared_ptr<const Shown> shown_;
  QTimer database_;  // while the open sheet waits for the database
};
