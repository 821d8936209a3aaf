/*
 * Names and sizes the sample formats, and keeps the process's one sound backend. The backend
 * pointer is read and replaced under g_lock and is made on first request unless one was put there
 * before. Callers get a shared_ptr, so a replaced backend lives on until its last user lets go.
 * The hold on playback is a separate atomic flag, read without the lock.
 */
#include "platform/audio/audio.h"

#include <atomic>
#include <mutex>

namespace audio {

const char* short_name(Format f) {
  switch (f) {
    case Format::F32: return "F32";
    case Format::I32: return "I32";
    case Format::I16: return "I16";
    case Format::I8: return "I8";
    case Format::I24: return "I24";
    case Format::I64: return "I64";
    case Format::U8: return "U8";
    case Format::U16: return "U16";
    case Format::U24: return "U24";
    case Format::U32: return "U32";
    case Format::U64: return "U64";
    case Format::F64: return "F64";
    case Format::DsdU8: return "DsdU8";
    case Format::DsdU16: return "DsdU16";
    case Format::DsdU32: return "DsdU32";
  }
  return "?";
}

size_t bytes_per_sample(Format f) {
  switch (f) {
    case Format::I8: case Format::U8: case Format::DsdU8: return 1;
    case Format::I16: case Format::U16: case Format::DsdU16: return 2;
    case Format::I24: case Format::U24: return 3;
    case Format::F32: case Format::I32: case Format::U32: case Format::DsdU32: return 4;
    case Format::I64: case Format::U64: case Format::F64: return 8;
  }
  return 4;
}

namespace {
std::mutex g_lock;
std::shared_ptr<Backend> g_backend;
std::atomic<bool> g_held{false};
}  // namespace

std::shared_ptr<Backend> current() {
  std::lock_guard lock(g_lock);
  if (!g_backend) g_backend = pulse();
  return g_backend;
}

void use(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(g_lock);
  g_backend = std::move(backend);
}

void hold_playback(bool held) { g_held = held; }

void flush_playback() {
  // The pointer is copied under the lock but flushed outside it, since a flush may wait and would
  // block current() and use() meanwhile.
  std::shared_ptr<Backend> b;
  {
    std::lock_guard lock(g_lock);
    b = g_backend;
  }
  if (b) b->flush_playback();
}
bool playback_held() { return g_held; }

}  // namespace audio
