/*
 * Builds a closed side's bytes in memory: a 44-byte header, then the floats' raw bytes.
 */
#include "tests/record/support.h"

#include "record/side.h"

namespace support {

std::string side_bytes(const std::vector<float>& samples) {
  std::string out(44, '\0');
  side::header(out.data(), samples.size() * 4);
  out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 4);
  return out;
}

}  // namespace support
