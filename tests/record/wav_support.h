/*
 * Builds a WAV in memory whose header fields can be set at odds with its samples.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace support {

// A WAV of 16-bit samples; `declared` overrides the data chunk's size.
inline std::string wav16(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, uint16_t bits = 16,
                         int64_t declared = -1) {
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  // A negative `declared` means the real size; 0 counts as a declared size.
  uint32_t data = declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(samples.size() * 2);
  std::string s = "RIFF" + u32(36 + data) + "WAVE";
  // RIFF pads odd chunks to an even length: the size says 3, yet 4 bytes follow.
  s += "LIST" + u32(3) + "abc" + std::string(1, '\0');  // an odd chunk before fmt
  s += "fmt " + u32(16) + u16(1) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
       u16(channels * bits / 8) + u16(bits);
  s += "data" + u32(data);
  // All samples go in, whatever `declared` or `bits` say.
  s.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
  return s;
}

}  // namespace support
