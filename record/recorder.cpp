/*
 * Records a call into two side files, microphone and computer sound, and mixes them at the end.
 * Recorder's start opens a Session on a job thread, tick collects it and then has it watched, and
 * stop gives it to another job thread that runs finish. The two writers last the whole call while
 * reopen may swap the captures that feed them, so a lost device costs a hole and not the file.
 * Start and stop jobs are collected only in tick, which also lets playback go once the recorder is
 * idle.
 */
#include "record/recorder.h"

#include <limits>

#include <sys/stat.h>

#include <ctime>

#include "record/mix.h"

namespace record {
namespace {

std::string stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d %H%M%S", &tm);
  return buf;
}

// A base is free only when none of these names exists; SideWriter::create truncates, so reusing
// one would wipe an earlier call's side file.
bool taken(const std::filesystem::path& base) {
  std::error_code ec;
  for (const char* ext : {"mic.wav", "mac.wav", "m4a", "mixing.wav", "mixing.m4a"})
    if (std::filesystem::exists(mix::with(base, ext), ec) || ec) return true;
  return false;
}

// Two calls started in the same second get "… call", "… call 2", …
std::filesystem::path free_base(const std::filesystem::path& folder) {
  std::string name = stamp() + " call";
  std::filesystem::path base = folder / name;
  for (int n = 2; taken(base); ++n) base = folder / fmt::format("{} {}", name, n);
  return base;
}

}  // namespace


Result<std::unique_ptr<Session>> open(const std::filesystem::path& folder, const std::optional<std::string>& choice) {
  TRY(permission::microphone());
  // Both sides count from this one moment, taken before the devices open, so a side that starts
  // more than 0.25 s late is filled with silence and stays in step with the other.
  double start = side::now();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error(ec.message()).context("creating {}", folder.string());
  // Calls are private.
  chmod(folder.c_str(), 0700);
  auto base = free_base(folder);
  std::unique_ptr<Session> s(new Session());
  s->base_ = base;
  s->choice_ = choice;
  s->mic_writer_ = TRY(SideWriter::create(mix::with(base, "mic.wav"), start));
  auto mac = SideWriter::create(mix::with(base, "mac.wav"), start);
  if (!mac) {
    s->mic_writer_->close();
    std::filesystem::remove(mix::with(base, "mic.wav"), ec);
    return std::move(mac).error();
  }
  s->mac_writer_ = *mac;
  // A failed start leaves no side files. The captures go first because they feed the writers, and
  // removal errors go to e2, apart from the error returned.
  auto give_up = [&](Error e) -> Result<std::unique_ptr<Session>> {
    s->mic_.reset();
    s->system_.reset();
    s->mic_writer_->close();
    s->mac_writer_->close();
    std::error_code e2;
    std::filesystem::remove(mix::with(base, "mic.wav"), e2);
    std::filesystem::remove(mix::with(base, "mac.wav"), e2);
    return std::move(e).context("Couldn't start recording");
  };
  auto m = Mic::open(choice, s->mic_writer_);
  if (!m) return give_up(std::move(m).error());
  s->mic_ = std::move(*m);
  auto sys = SystemSound::open(s->mac_writer_);
  if (!sys) return give_up(std::move(sys).error());
  s->system_ = std::move(*sys);
  s->start_ = s->mac_heard_ = s->last_tick_ = s->last_check_ = s->last_mic_reopen_ = s->last_system_reopen_ = start;
  return s;
}

std::optional<std::string> Session::mic_id() const {
  if (!mic_) return std::nullopt;
  return mic_->id();
}

std::optional<std::string> Session::output() const {
  if (!system_) return std::nullopt;
  return system_->output();
}

void Session::wait_for_reopen() const {
  if (reopening_) reopening_->wait();
}

void Session::reopen(Side s, double now) {
  if (reopening_) return;
  (s == Side::Mic ? last_mic_reopen_ : last_system_reopen_) = now;
  // The old capture is closed on the thread too: closing can block.
  std::unique_ptr<Mic> old_mic = s == Side::Mic ? std::move(mic_) : nullptr;
  std::unique_ptr<SystemSound> old_system = s == Side::Mac ? std::move(system_) : nullptr;
  reopening_ = Job<Reopened>::start([s, old_mic = std::move(old_mic), old_system = std::move(old_system),
                                     choice = choice_, writer = s == Side::Mic ? mic_writer_ : mac_writer_]() mutable {
    // The old capture is gone before the new one opens. A failed open leaves the result empty, so
    // the side stays null and check asks again once kReopenEvery has passed.
    old_mic.reset();
    old_system.reset();
    Reopened r;
    r.side = s;
    if (s == Side::Mic) {
      if (auto m = Mic::open(choice, writer)) r.mic = std::move(*m);
    } else if (auto sys = SystemSound::open(writer)) {
      r.system = std::move(*sys);
    }
    return r;
  });
}

void Session::check(double now) {
  if (now - last_check_ < kCheckEvery) return;
  last_check_ = now;
  bool output_moved = false;
  if (system_) {
    system_->follow_rate();
    // A monitor keeps delivering while the output plays nothing, so the
    // default output is compared on every check: a switch to a headset
    // must move the capture with it.
    auto out = system_sound::default_output();
    if (out && *out != system_->output()) output_moved = true;
    // idle counts as a delivery and so resets the gap, which keeps an output that plays nothing
    // from being reopened after 2 seconds or warned about after 6. The last 0.1 s is left open for
    // sound still on its way.
    if (mac_writer_->gap(now) >= kIdleAfter && out && *out == system_->output())
      mac_writer_->idle(now - kIdleLag, now);
  }
  if (reopening_) return;
  bool changed = false;
  if (mic_) {
    auto w = mic::wanted(choice_);
    changed = !w || *w != mic_->id();
  }
  bool mic_needs = mic_writer_->gap(now) >= kReopenAfter || !mic_ || mic_->failed() || changed;
  if (mic_needs && now - last_mic_reopen_ >= kReopenEvery) {
    reopen(Side::Mic, now);
    // The microphone goes first, but its 3 second wait leaves the checks in between to the
    // computer's side, so a microphone that keeps failing does not block it.
    return;
  }
  bool mac_needs = mac_writer_->gap(now) >= kReopenAfter || !system_ || output_moved;
  if (mac_needs && now - last_system_reopen_ >= kReopenEvery) reopen(Side::Mac, now);
}

void Session::choose_mic(std::optional<std::string> choice, double now) {
  choice_ = std::move(choice);
  // When a reopen is already pending the call below does nothing; this old time then lets a later
  // check move the microphone without the 3 second wait.
  last_mic_reopen_ = std::numeric_limits<double>::lowest();
  reopen(Side::Mic, now);
}

Session::Watch Session::watch(double now) {
  Watch w;
  w.mic_level = mic_writer_->level(now);
  w.mac_level = mac_writer_->level(now);
  double previous = last_tick_;
  last_tick_ = now;
  bool unheard = false;
  if (w.mac_level > kHeardLevel) {
    mac_heard_ = now;
    mic_active_ = 0;
  } else {
    // Talking adds up over ticks while the computer is unheard and starts over when it is heard:
    // 60 seconds unheard with 5 of them loud gives NoMacSound.
    if (w.mic_level > kTalkingLevel) mic_active_ += now - previous;
    unheard = now - mac_heard_ >= kUnheardFor && mic_active_ >= kTalkingFor;
  }
  if (reopening_ && reopening_->finished()) {
    auto r = reopening_->take();
    reopening_.reset();
    if (r) {
      if (r->side == Side::Mic) {
        mic_.reset();
        mic_ = std::move(r->mic);
      } else {
        system_.reset();
        system_ = std::move(r->system);
      }
    }
  }
  check(now);
  // One warning at a time. A microphone that delivers nothing is quiet as well, so its gap is
  // asked first, or it would show as MicSilent.
  if (mic_writer_->gap(now) >= kWarnAfter)
    w.warning = RecorderWarning::MicNotRecorded;
  else if (mac_writer_->gap(now) >= kWarnAfter)
    w.warning = RecorderWarning::MacNotRecorded;
  else if (mic_writer_->quiet(now) >= kWarnAfter)
    w.warning = RecorderWarning::MicSilent;
  else if (unheard)
    w.warning = RecorderWarning::NoMacSound;
  return w;
}

std::expected<Recorded, std::string> Session::finish(const std::string& encoder) {
  double t0 = side::now();
  if (reopening_) {
    // The job may hold a capture that still writes to a side, so it has to end before the writers
    // close.
    reopening_->wait();
    reopening_.reset();
  }
  mic_.reset();
  system_.reset();
  double t1 = side::now();
  double mic_missing = mic_writer_->missing(t1), mac_missing = mac_writer_->missing(t1);
  auto text = mix::missing(mic_missing, mac_missing, t0 - start_);
  // Closing flushes the last samples and puts the real size in the header, so it comes before the
  // mix.
  mic_writer_->close();
  mac_writer_->close();
  auto done = mix::finish(base_, encoder);
  if (!done) return std::unexpected(done.error().full());
  for (const auto& w : done->warnings) fmt::print(stderr, "{}\n", w);
  return Recorded{done->path, text, done->duration, done->warnings};
}

Recorder::Recorder(std::filesystem::path folder, std::string encoder)
    : folder_(std::move(folder)), encoder_(std::move(encoder)) {}

Recorder::~Recorder() {
  if (state_ != RecorderState::Idle) audio::hold_playback(false);
}

void Recorder::start(std::optional<std::string> choice) {
  if (state_ != RecorderState::Idle) return;
  state_ = RecorderState::Starting;
  audio::hold_playback(true);
  starting_ = Job<Result<std::unique_ptr<Session>>>::start([folder = folder_, choice = std::move(choice)] {
    audio::flush_playback();
    return open(folder, choice);
  });
}

void Recorder::stop() {
  if (state_ != RecorderState::Recording || !session_) return;
  state_ = RecorderState::Saving;
  warning_.reset();
  mic_level_ = mac_level_ = 0;
  // session_ is empty from here on, so tick no longer watches a session that the job is closing.
  stopping_ = Job<std::expected<Recorded, std::string>>::start(
      [s = std::shared_ptr<Session>(std::move(session_)), encoder = encoder_] { return s->finish(encoder); });
}

std::vector<Event> Recorder::tick() {
  std::vector<Event> events;
  if (starting_ && starting_->finished()) {
    auto r = starting_->take();
    starting_.reset();
    if (!r) {
      state_ = RecorderState::Idle;
      events.push_back({Event::Message{"Couldn't start recording."}});
    } else if (!*r) {
      state_ = RecorderState::Idle;
      events.push_back({Event::Message{r->error().full()}});
    } else {
      session_ = std::move(**r);
      state_ = RecorderState::Recording;
      warning_.reset();
    }
  }
  if (stopping_ && stopping_->finished()) {
    auto r = stopping_->take();
    stopping_.reset();
    if (!r)
      events.push_back({Event::StopFailed{"the recording couldn't be mixed."}});
    else if (!*r)
      events.push_back({Event::StopFailed{r->error()}});
    else
      events.push_back({std::move(**r)});
    state_ = RecorderState::Idle;
  }
  if (state_ == RecorderState::Idle && !starting_) audio::hold_playback(false);
  if (!session_) return events;
  auto w = session_->watch(side::now());
  mic_level_ = w.mic_level;
  mac_level_ = w.mac_level;
  // An event goes out only when the warning changes; one that clears is dropped silently and is
  // announced again if it returns.
  if (w.warning != warning_) {
    warning_ = w.warning;
    if (warning_) events.push_back({Event::Warning{*warning_}});
  }
  return events;
}

}  // namespace record
