#include "record/recorder.h"

#include <sys/stat.h>

#include <ctime>
#include <limits>

#include "record/mix.h"

namespace {

std::string stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d %H%M%S", &tm);
  return buf;
}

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

Job<Reopened> reopen_mic_thread(std::unique_ptr<Mic> old, std::optional<std::string> choice,
                                std::shared_ptr<SideWriter> writer) {
  return Job<Reopened>::start([old = std::move(old), choice, writer]() mutable {
    old.reset();
    Reopened r;
    r.which = Reopened::Mic;
    if (auto m = Mic::open(choice, writer)) r.mic = std::move(*m);
    return r;
  });
}

}  // namespace

Result<std::unique_ptr<Session>> open(const std::filesystem::path& folder, const std::optional<std::string>& choice) {
  TRY(permission::microphone());
  double start = side::now();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error(ec.message()).context("creating {}", folder.string());
  // Calls are private.
  chmod(folder.c_str(), 0700);
  auto base = free_base(folder);
  auto s = std::make_unique<Session>();
  s->base = base;
  s->choice = choice;
  s->mic_writer = TRY(SideWriter::create(mix::with(base, "mic.wav"), start));
  auto mac = SideWriter::create(mix::with(base, "mac.wav"), start);
  if (!mac) {
    s->mic_writer->close();
    std::filesystem::remove(mix::with(base, "mic.wav"), ec);
    return std::move(mac).error();
  }
  s->mac_writer = *mac;
  auto give_up = [&](Error e) -> Result<std::unique_ptr<Session>> {
    s->mic.reset();
    s->system.reset();
    s->mic_writer->close();
    s->mac_writer->close();
    std::error_code e2;
    std::filesystem::remove(mix::with(base, "mic.wav"), e2);
    std::filesystem::remove(mix::with(base, "mac.wav"), e2);
    return std::move(e).context("Couldn't start recording");
  };
  auto m = Mic::open(choice, s->mic_writer);
  if (!m) return give_up(std::move(m).error());
  s->mic = std::move(*m);
  auto sys = SystemSound::open(s->mac_writer);
  if (!sys) return give_up(std::move(sys).error());
  s->system = std::move(*sys);
  s->start = s->mac_heard = s->last_tick = s->last_check = s->last_mic_reopen = s->last_system_reopen = start;
  return s;
}

void Session::reopen_mic() {
  if (reopening) return;
  reopening = reopen_mic_thread(std::move(mic), choice, mic_writer);
}

void Session::check(double now) {
  if (now - last_check < 1) return;
  last_check = now;
  bool output_moved = false;
  if (system) {
    if (double r = system->stream->rate(); r > 0) system->feed->rate = r;
    // A monitor keeps delivering while the output plays nothing, so the
    // default output is compared on every check: a switch to a headset
    // must move the capture with it.
    auto out = system_sound::default_output();
    if (out && *out != system->output) output_moved = true;
    if (mac_writer->gap(now) >= 1 && out && *out == system->output) mac_writer->idle(now - 0.1, now);
  }
  if (reopening) return;
  bool changed = false;
  if (mic && mic->id) {
    auto w = mic::wanted(choice);
    changed = !w || *w != *mic->id;
  }
  bool mic_needs = mic_writer->gap(now) >= 2 || !mic || mic->failed->load() || changed;
  if (mic_needs && now - last_mic_reopen >= 3) {
    last_mic_reopen = now;
    reopen_mic();
    return;
  }
  bool mac_needs = mac_writer->gap(now) >= 2 || !system || output_moved;
  if (mac_needs && now - last_system_reopen >= 3) {
    last_system_reopen = now;
    reopening = Job<Reopened>::start([old = std::move(system), writer = mac_writer]() mutable {
      old.reset();
      Reopened r;
      r.which = Reopened::System;
      if (auto s = SystemSound::open(writer)) r.system = std::move(*s);
      return r;
    });
  }
}

Recorder::Recorder(std::filesystem::path folder, std::string encoder)
    : folder(std::move(folder)), encoder(std::move(encoder)) {}

Recorder::~Recorder() {
  if (state != 0) audio::hold_playback(false);
}

void Recorder::start(std::optional<std::string> choice) {
  if (state != 0) return;
  state = 1;
  audio::hold_playback(true);
  starting = Job<Result<std::unique_ptr<Session>>>::start(
      [folder = folder, choice = std::move(choice)] { return open(folder, choice); });
}

void Recorder::stop() {
  if (state != 2 || !session) return;
  state = 3;
  warning = kNoWarning;
  mic_level = mac_level = 0;
  stopping = Job<std::expected<Recorded, std::string>>::start(
      [s = std::shared_ptr<Session>(std::move(session)), encoder = encoder]() -> std::expected<Recorded, std::string> {
        double t0 = side::now();
        if (s->reopening) {
          s->reopening->wait();
          s->reopening.reset();
        }
        s->mic.reset();
        s->system.reset();
        double t1 = side::now();
        double mic_missing = s->mic_writer->missing(t1), mac_missing = s->mac_writer->missing(t1);
        auto text = mix::missing(mic_missing, mac_missing, t0 - s->start);
        s->mic_writer->close();
        s->mac_writer->close();
        auto done = mix::finish(s->base, encoder);
        if (!done) return std::unexpected(done.error().full());
        for (const auto& w : done->warnings) fmt::print(stderr, "{}\n", w);
        return Recorded{done->path, text, done->duration, done->warnings};
      });
}

std::vector<Event> Recorder::tick() {
  std::vector<Event> events;
  if (starting && starting->finished()) {
    auto r = starting->take();
    starting.reset();
    if (!r) {
      state = 0;
      events.push_back({Event::Message{"Couldn't start recording."}});
    } else if (!*r) {
      state = 0;
      events.push_back({Event::Message{r->error().full()}});
    } else {
      session = std::move(**r);
      state = 2;
      warning = kNoWarning;
    }
  }
  if (stopping && stopping->finished()) {
    auto r = stopping->take();
    stopping.reset();
    if (!r)
      events.push_back({Event::StopFailed{"the recording couldn't be mixed."}});
    else if (!*r)
      events.push_back({Event::StopFailed{r->error()}});
    else
      events.push_back({std::move(**r)});
    state = 0;
  }
  if (state == 0 && !starting) audio::hold_playback(false);
  if (!session) return events;
  auto& s = *session;
  double now = side::now();
  mic_level = s.mic_writer->level(now);
  mac_level = s.mac_writer->level(now);
  double previous = s.last_tick;
  s.last_tick = now;
  bool silent = false;
  if (mac_level > 0.15) {
    s.mac_heard = now;
    s.mic_active = 0;
  } else {
    if (mic_level > 0.3) s.mic_active += now - previous;
    silent = now - s.mac_heard >= 60 && s.mic_active >= 5;
  }
  if (s.reopening && s.reopening->finished()) {
    auto r = s.reopening->take();
    s.reopening.reset();
    if (r) {
      if (r->which == Reopened::Mic) {
        s.mic.reset();
        s.mic = std::move(r->mic);
      } else {
        s.system.reset();
        s.system = std::move(r->system);
      }
    }
  }
  s.check(now);
  uint8_t kind = kNoWarning;
  if (s.mic_writer->gap(now) >= 6)
    kind = 0;
  else if (s.mac_writer->gap(now) >= 6)
    kind = 1;
  else if (s.mic_writer->quiet(now) >= 6)
    kind = 2;
  else if (silent)
    kind = 3;
  if (kind != warning) {
    warning = kind;
    if (kind != kNoWarning) events.push_back({Event::Warning{kind}});
  }
  return events;
}
