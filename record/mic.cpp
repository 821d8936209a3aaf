/*
 * Picks a microphone through the current audio backend and streams it, as float samples, into a
 * SideWriter. Mic::open and mic::wanted share one choosing rule, so comparing wanted() with an
 * open Mic's id() tells whether the choice has since changed. The stream's callbacks own what they
 * use, and errors come back through a flag that failed() polls.
 */
#include "record/mic.h"

namespace mic {
namespace {

// A saved device that is gone, or a list that can't be read, falls back to the default input.
std::optional<std::string> choose(audio::Backend& b, const std::optional<std::string>& saved) {
  if (saved) {
    if (auto list = b.inputs())
      for (const auto& d : *list)
        if (d.id == *saved) return d.id;
  }
  if (auto d = b.default_input()) return *d;
  return std::nullopt;
}

}  // namespace

Inputs inputs() {
  auto b = audio::current();
  Inputs out;
  if (auto list = b->inputs())
    for (const auto& d : *list)
      if (auto i = describe(d)) out.list.push_back(*i);
  // The name stays empty when the default input is not in the list.
  if (auto d = b->default_input()) {
    if (auto list = b->inputs())
      for (const auto& x : *list)
        if (x.id == *d) out.default_name = x.name;
  }
  return out;
}

// An input without an id can't be chosen and one without a name can't be shown, so neither is
// offered.
std::optional<Input> describe(const audio::Device& device) {
  if (device.id.empty() || device.name.empty()) return std::nullopt;
  return Input{device.id, device.name};
}

std::optional<std::string> wanted(const std::optional<std::string>& saved) { return choose(*audio::current(), saved); }

}  // namespace mic

Result<std::unique_ptr<Mic>> Mic::open(const std::optional<std::string>& saved, std::shared_ptr<SideWriter> writer) {
  auto b = audio::current();
  auto id = mic::choose(*b, saved);
  if (!id) return Error("no microphone found.");
  auto config = b->input_config(*id);
  if (!config) return std::move(config.error()).context("no microphone found.");
  // Shared with the error callback, so the flag exists as long as either side holds it.
  auto failed = std::make_shared<std::atomic<bool>>(false);
  auto format = config->format;
  // Checked before the stream opens: the last branch of on_data takes what is neither F32 nor I16
  // to be I32.
  if (format != audio::Format::F32 && format != audio::Format::I32 && format != audio::Format::I16)
    return Error::msg("the microphone sends {} samples, which kavro doesn't read.", audio::short_name(format));
  unsigned channels = config->channels;
  double rate = config->rate;
  auto on_data = [writer, format, channels, rate](const void* data, size_t bytes) {
    // Taken before the conversion, so that its cost doesn't shift the time given to the writer.
    double now = side::now();
    if (format == audio::Format::F32) {
      writer->write({static_cast<const float*>(data), bytes / 4}, channels, rate, now);
    } else if (format == audio::Format::I16) {
      const int16_t* p = static_cast<const int16_t*>(data);
      std::vector<float> v(bytes / 2);
      // Full scale maps to -1 up to just under 1: -32768 gives -1.0 and 16384 gives 0.5.
      for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(p[i]) / 32768.0f;
      writer->write(v, channels, rate, now);
    } else {
      const int32_t* p = static_cast<const int32_t*>(data);
      std::vector<float> v(bytes / 4);
      for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(static_cast<double>(p[i]) / 2147483648.0);
      writer->write(v, channels, rate, now);
    }
  };
  auto stream = TRY(b->open_input(*id, *config, std::move(on_data), [failed] { *failed = true; }));
  std::unique_ptr<Mic> m(new Mic());
  m->id_ = *id;
  m->stream_ = std::move(stream);
  m->failed_ = failed;
  return m;
}

namespace permission {

Result<void> microphone() {
  auto b = audio::current();
  const char* refused = "kavro can't use the microphone.";
  switch (b->permission()) {
    case audio::Permission::Authorized: return {};
    case audio::Permission::Restricted:
    case audio::Permission::Denied: return Error(refused);
    case audio::Permission::NotDetermined: break;
  }
  // Reached when the user has not decided yet; a refusal gives the same message as an earlier one.
  if (b->request_permission()) return {};
  return Error(refused);
}

}  // namespace permission
