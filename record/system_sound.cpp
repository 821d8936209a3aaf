#include "record/system_sound.h"

namespace system_sound {

Result<std::string> default_output() {
  auto out = audio::current()->default_output();
  if (!out) return Error::msg("the Mac's sound can't be read ({}).", out.error().full());
  return out;
}

}  // namespace system_sound

Result<std::unique_ptr<SystemSound>> SystemSound::open(std::shared_ptr<SideWriter> writer) {
  auto b = audio::current();
  auto output = TRY(system_sound::default_output());
  auto config = b->monitor_config(output);
  if (!config) return Error::msg("the Mac's sound can't be read ({}).", config.error().full());
  if (config->format != audio::Format::F32) return Error("the Mac's sound can't be read.");
  auto s = std::make_unique<SystemSound>();
  s->output = output;
  s->feed = std::make_shared<TapFeed>();
  s->feed->writer = std::move(writer);
  s->feed->channels = std::max<unsigned>(config->channels, 1);
  s->feed->rate = config->rate;
  auto on_data = [feed = s->feed](const void* data, size_t bytes) {
    feed->writer->write({static_cast<const float*>(data), bytes / 4}, feed->channels, feed->rate.load(), side::now());
  };
  auto stream = b->open_monitor(output, *config, "kavro call", std::move(on_data), [] {});
  if (!stream) return Error::msg("the Mac's sound can't be read ({}).", stream.error().full());
  s->stream = std::move(*stream);
  if (double r = s->stream->rate(); r > 0) s->feed->rate = r;
  return s;
}

SystemSound::~SystemSound() { stream.reset(); }
