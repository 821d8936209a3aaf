/*
 * Captures the default output's sound into a SideWriter. open() checks that the device delivers
 * 32-bit floats, then starts a stream whose callback writes each block, stamped with the recording
 * clock. The object and the callback share a Feed, whose rate is atomic because follow_rate() can
 * change it while blocks arrive.
 */
#include "record/system_sound.h"

struct SystemSound::Feed {
  std::shared_ptr<SideWriter> writer;
  std::atomic<double> rate{0};
  unsigned channels = 1;
};

namespace system_sound {

Result<std::string> default_output() {
  auto out = audio::current()->default_output();
  if (!out) return Error::msg("the computer's sound can't be read ({}).", out.error().full());
  return out;
}

}  // namespace system_sound

Result<std::unique_ptr<SystemSound>> SystemSound::open(std::shared_ptr<SideWriter> writer) {
  auto b = audio::current();
  auto output = TRY(system_sound::default_output());
  auto config = b->monitor_config(output);
  if (!config) return Error::msg("the computer's sound can't be read ({}).", config.error().full());
  if (config->format != audio::Format::F32) return Error("the computer's sound can't be read.");
  std::unique_ptr<SystemSound> s(new SystemSound());
  s->output_ = output;
  s->feed_ = std::make_shared<Feed>();
  s->feed_->writer = std::move(writer);
  s->feed_->channels = std::max<unsigned>(config->channels, 1);
  s->feed_->rate = config->rate;
  // The callback holds its own reference, keeping the Feed and its writer alive as long as the
  // callback exists. 3840 bytes make 960 samples, or 480 stereo frames.
  auto on_data = [feed = s->feed_](const void* data, size_t bytes) {
    feed->writer->write({static_cast<const float*>(data), bytes / 4}, feed->channels, feed->rate.load(), side::now());
  };
  auto stream = b->open_monitor(output, *config, "kavro call", std::move(on_data), [] {});
  if (!stream) return Error::msg("the computer's sound can't be read ({}).", stream.error().full());
  s->stream_ = std::move(*stream);
  s->follow_rate();
  return s;
}

void SystemSound::follow_rate() {
  // A rate of 0 or less keeps the last one.
  if (double r = stream_->rate(); r > 0) feed_->rate = r;
}

SystemSound::~SystemSound() { stream_.reset(); }
