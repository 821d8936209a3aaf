// A Shell on a copy of the note fixture library (a conversation with doubts,
// unknown terms, actions and speakers; a memo; one in line), with the
// conversation selected.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/support/app_fixture.h"

// Audio of a fixed length whose position the test moves.
struct FakeAudio final : Audio {
  bool on = false;
  double at = 0;
  double length = 60;
  float rate = 1;
  std::expected<void, std::string> play() override {
    on = true;
    return {};
  }
  void pause() override { on = false; }
  double position() override { return at; }
  void seek(double t) override { at = t; }
  void set_rate(float r) override { rate = r; }
  double duration() override { return length; }
  bool ended() override { return at >= length; }
};

inline constexpr const char* kTalk = "20261230-100000";
inline constexpr const char* kNoteMemo = "20261229-180000";

struct NoteLibrary : testing::Test {
  Shell s{false, "{}", std::filesystem::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library"};
  std::filesystem::path folder = s.library() / kTalk;

  void SetUp() override { s.list().select(kTalk); }
  std::string toast() { return s.g().find<Toast>()->text.toStdString(); }
  void clear_toast() { PUT(s.g().find<Toast>(), text, QString()); }
  std::string file(const char* name) { return slurp(folder / name); }
  std::string undo_strip() { return s.c().note.read()->shown.undo_text.value_or(""); }
  // The player given half an hour of fake audio.
  FakeAudio* half_hour() {
    auto fake = std::make_unique<FakeAudio>();
    fake->length = 1800;
    FakeAudio* audio = fake.get();
    auto v = s.c().note.write();
    v->player.audio = std::move(fake);
    v->player.length = 1800;
    return audio;
  }
};
