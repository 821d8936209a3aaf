// SHA-256 through OpenSSL (which uses the processor's instructions for it),
// its library opened on the first digest.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

namespace updates {

// A digest over pieces.
class Sha256 {
 public:
  // A new digest; an error when the library can't be loaded.
  static Result<Sha256> make();
  Sha256(Sha256&& other) noexcept : ctx_(other.ctx_) { other.ctx_ = nullptr; }
  Sha256& operator=(Sha256&&) = delete;
  ~Sha256();
  void add(std::string_view bytes);
  // Lowercase hex; ends the digest.
  std::string hex();

 private:
  explicit Sha256(void* ctx) : ctx_(ctx) {}
  void* ctx_;
};

// SHA-256 of bytes as lowercase hex.
Result<std::string> sha256(std::string_view bytes);

}  // namespace updates
