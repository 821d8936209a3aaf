/*
 * Plays a recording's WAV file and moves the play head over its turns. Player loads one Audio
 * through its opener, and each tick copies the audio's position into clock, picks the turn there
 * and reports a change. Sound hands a Queue to the output, whose callback pulls samples through
 * fill, so a shared queue is touched only under its mutex; Silent works its position out from a
 * clock. Playback gives way to a call recording in fill, play and tick.
 */
#include "record/player.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kNotWav = "not a WAV file the app reads";

}  // namespace

void Sound::Queue::fill(float* out, size_t frames) {
  std::lock_guard lock(m);
  unsigned ch = wav ? wav->channels : 1;
  // Silence here leaves the read position alone, so a pause or a held playback resumes at the same
  // frame.
  if (paused || run_out || !wav || audio::playback_held()) {
    std::fill_n(out, frames * ch, 0.0f);
    return;
  }
  const int16_t* s = wav->samples();
  uint64_t total = wav->frames();
  for (size_t f = 0; f < frames; ++f) {
    // Checked before any sample is read, so a file with no frames ends here and total - 1 below
    // cannot wrap.
    if (at >= static_cast<double>(total)) {
      run_out = true;
      std::fill_n(out + f * ch, (frames - f) * ch, 0.0f);
      return;
    }
    // A fractional position blends two neighbours: at 10.25 the output is three quarters of frame
    // 10 and a quarter of frame 11. The last frame is blended with itself.
    uint64_t j = static_cast<uint64_t>(at);
    double k = at - static_cast<double>(j);
    uint64_t j2 = std::min(j + 1, total - 1);
    for (unsigned c = 0; c < ch; ++c) {
      double a = s[j * ch + c] / 32768.0, b = s[j2 * ch + c] / 32768.0;
      out[f * ch + c] = static_cast<float>(a + (b - a) * k);
    }
    at += rate;
  }
}

std::expected<std::unique_ptr<Audio>, std::string> Sound::open(const std::filesystem::path& path) {
  auto wav = Wav::open(path);
  if (!wav) return std::unexpected(kNotWav);
  auto s = std::make_unique<Sound>();
  s->path_ = path;
  s->duration_ = wav->duration();
  return std::unique_ptr<Audio>(std::move(s));
}

Sound::~Sound() { output_.reset(); }

std::expected<void, std::string> Sound::play() {
  if (audio::playback_held()) return std::unexpected(kPlaybackWaits);
  // An output that has not run out is only unpaused. After a run-out a new queue and output start
  // from position_, the last place seek stored.
  if (output_ && queue_) {
    std::lock_guard lock(queue_->m);
    if (!queue_->run_out) {
      queue_->paused = false;
      return {};
    }
  }
  auto fail = [](const std::string& why) {
    return std::unexpected(fmt::format("Could not play the audio: {}", why));
  };
  auto wav = Wav::open(path_);
  if (!wav) return fail(kNotWav);
  auto q = std::make_shared<Queue>();
  q->wav = *wav;
  q->rate = rate_;
  q->at = std::clamp(position_, 0.0, duration_) * wav->rate;
  auto out = audio::current()->open_output(wav->channels, wav->rate, [q](float* o, size_t n) { q->fill(o, n); });
  if (!out) return fail(out.error().full());
  output_ = std::move(*out);
  queue_ = q;
  std::lock_guard lock(q->m);
  q->paused = false;
  return {};
}

void Sound::pause() {
  if (!queue_) return;
  std::lock_guard lock(queue_->m);
  queue_->paused = true;
}

double Sound::position() {
  if (!output_ || !queue_) return position_;
  std::lock_guard lock(queue_->m);
  if (queue_->run_out) return duration_;
  return std::min(queue_->at / queue_->wav->rate, duration_);
}

void Sound::seek(double t) {
  position_ = std::clamp(t, 0.0, duration_);
  // position_ is set even without a queue, because play starts a new one from it.
  if (!queue_) return;
  std::lock_guard lock(queue_->m);
  queue_->at = position_ * queue_->wav->rate;
}

void Sound::set_rate(float r) {
  // position() takes the queue's mutex itself, so it has to come before the lock below.
  double p = position();
  rate_ = r;
  if (queue_) {
    std::lock_guard lock(queue_->m);
    queue_->rate = r;
  }
  if (p < duration_) seek(p);
}

bool Sound::ended() {
  if (!output_ || !queue_) return false;
  std::lock_guard lock(queue_->m);
  return queue_->run_out;
}

std::expected<std::unique_ptr<Audio>, std::string> Silent::open(const std::filesystem::path& path) {
  auto wav = Wav::open(path);
  if (!wav) return std::unexpected(kNotWav);
  return std::unique_ptr<Audio>(std::make_unique<Silent>(wav->duration(), [] { return std::chrono::steady_clock::now(); }));
}

Silent::Silent(double duration, Clock clock) : clock_(std::move(clock)), duration_(duration) {}

double Silent::elapsed() {
  if (!started_) return 0;
  double e = std::chrono::duration<double>(clock_() - *started_).count();
  return e < 0 ? 0 : e;
}

std::expected<void, std::string> Silent::play() {
  if (!started_) started_ = clock_();
  return {};
}

void Silent::pause() {
  // Folds the running time in before the start is cleared: offset 10 with 4 seconds at rate 1.5
  // becomes 16.
  offset_ = std::min(offset_ + elapsed() * rate_, duration_);
  started_.reset();
}

double Silent::position() { return std::min(offset_ + elapsed() * rate_, duration_); }

void Silent::seek(double t) {
  offset_ = std::clamp(t, 0.0, duration_);
  if (started_) started_ = clock_();
}

void Silent::set_rate(float r) {
  if (started_) {
    // The time so far is counted at the old rate, so this comes before rate_ changes.
    offset_ = std::min(offset_ + elapsed() * rate_, duration_);
    started_ = clock_();
  } else {
    offset_ = std::min(offset_, duration_);
  }
  rate_ = r;
}

std::optional<FileStamp> stamp_of(const std::filesystem::path& path) {
  std::error_code ec;
  FileStamp s;
  s.time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  s.size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return s;
}

Player::Player(Opener o) : open(std::move(o)) {}

// Picks the last turn that starts by t + 0.05, or the first turn when t is before them all; turns
// must be sorted by start. With starts 0, 4 and 9, t = 3.96 gives the second turn and 3.9 the
// first.
void Player::find_turn(double t) {
  if (turns.empty()) {
    current.reset();
    return;
  }
  double probe = t + 0.05;
  auto it = std::upper_bound(turns.begin(), turns.end(), probe,
                             [](double p, const library::Turn& turn) { return p < turn.start; });
  current = (it == turns.begin() ? turns.front() : *(it - 1)).i;
}

void Player::seek(bool resume, double t) {
  if (!audio) return;
  t = std::clamp(t, 0.0, audio->duration());
  audio->seek(t);
  clock = t;
  engaged = true;
  find_turn(t);
  if (resume) {
    if (audio->ended()) audio->seek(0);
    play();
    find_turn(t);
  }
}

void Player::play() {
  if (!audio) return;
  auto started = audio->play();
  playing = started.has_value();
  if (!started) {
    play_failed = started.error();
    return;
  }
  play_failed.reset();
  engaged = true;
}

bool Player::tick() {
  if (!audio) return false;
  double old_clock = clock;
  bool old_playing = playing;
  auto old_current = current;
  // A call is being recorded: our own playback would end up in it.
  if (playing && audio::playback_held()) {
    audio->pause();
    playing = false;
  }
  clock = std::min(audio->position(), std::max(length, 0.0));
  if (playing && audio->ended()) playing = false;
  // No turn is current until the first seek or successful play after a load.
  if (engaged && !turns.empty())
    find_turn(clock);
  else
    current.reset();
  return clock != old_clock || playing != old_playing || current != old_current;
}

void Player::unload() {
  if (audio) {
    audio->pause();
    audio.reset();
  }
  audio_path.reset();
  audio_stamp.reset();
  recording.reset();
  error.reset();
  play_failed.reset();
  turns.clear();
  current.reset();
  clock = length = 0;
  playing = engaged = false;
}

void Player::take_turns(const levels::Shown& r) {
  if (recording != r.id || !turns.empty() || !r.turns || r.turns->empty()) return;
  turns = *r.turns;
  // Length comes from the last turn only when neither audio nor a stored duration gave one.
  if (!audio && !r.duration) length = turns.back().end;
}

void Player::load(const levels::Shown& r) {
  auto path = r.folder / "audio.wav";
  // Taken before the file is opened, so a file rewritten in between no longer matches and the next
  // load opens it again.
  std::optional<FileStamp> stamp = stamp_of(path);
  if (recording == r.id && audio && audio_path && *audio_path == path && stamp && audio_stamp == stamp) return;
  unload();
  recording = r.id;
  if (r.turns) turns = *r.turns;
  if (r.duration)
    length = *r.duration;
  else if (!turns.empty())
    length = turns.back().end;
  else
    length = 0;
  std::error_code ec;
  // A missing file is no error: the turns and length stay, with no audio.
  if (!std::filesystem::is_regular_file(path, ec)) return;
  auto a = open(path);
  if (!a) {
    error = "Could not open the audio: " + a.error();
    return;
  }
  (*a)->set_rate(rate);
  length = (*a)->duration();
  audio_path = path;
  audio_stamp = stamp;
  audio = std::move(*a);
  error.reset();
}
