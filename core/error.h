// Errors as values: a cause wrapped in context messages, outermost first.
#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

class Error {
 public:
  Error() = default;
  explicit Error(std::string cause) : cause_(std::move(cause)) {}

  template <class... A>
  static Error msg(fmt::format_string<A...> f, A&&... a) {
    return Error(fmt::format(f, std::forward<A>(a)...));
  }

  // Wraps the error in one more context message (it becomes the outermost).
  Error& push_context(std::string message) {
    context_.insert(context_.begin(), std::move(message));
    return *this;
  }
  template <class... A>
  Error context(fmt::format_string<A...> f, A&&... a) && {
    push_context(fmt::format(f, std::forward<A>(a)...));
    return std::move(*this);
  }

  const std::string& cause() const { return cause_; }
  // Context messages, outermost first (without the cause).
  const std::vector<std::string>& contexts() const { return context_; }
  // Every message, outermost first, the cause last.
  std::vector<std::string> chain() const;

  // "{}": the outermost message.
  const std::string& message() const { return context_.empty() ? cause_ : context_.front(); }
  // "{:#}": every message joined by ": ", the cause last.
  std::string full() const;
  // The fatal report: "Error: …", then a blank line, "Caused by:" and one
  // indented line per cause. Ends with a line break.
  std::string report() const;

 private:
  std::string cause_;
  std::vector<std::string> context_;
};

// Result<T> is std::expected<T, Error> with a one-call way to add context.
template <class T = void>
class [[nodiscard]] Result : public std::expected<T, Error> {
  using Base = std::expected<T, Error>;

 public:
  using Base::Base;
  Result(Error e) : Base(std::unexpect, std::move(e)) {}  // NOLINT: implicit on purpose
  Result(Base b) : Base(std::move(b)) {}                   // NOLINT

  template <class... A>
  Result context(fmt::format_string<A...> f, A&&... a) && {
    if (!this->has_value()) this->error().push_context(fmt::format(f, std::forward<A>(a)...));
    return std::move(*this);
  }
};

// TRY(expr): the value of a Result, or return its error from the enclosing
// function (which must return a Result of any type).
#define TRY(...)                                                   \
  ({                                                               \
    auto&& kavro_try_r_ = (__VA_ARGS__);                           \
    if (!kavro_try_r_.has_value())                                 \
      return std::unexpected(std::move(kavro_try_r_).error());     \
    *std::move(kavro_try_r_);                                       \
  })

// "{}" shows the outermost message, "{:#}" the whole chain.
template <>
struct fmt::formatter<Error> {
  bool alternate = false;
  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '#') {
      alternate = true;
      ++it;
    }
    return it;
  }
  template <class Ctx>
  auto format(const Error& e, Ctx& ctx) const {
    return fmt::format_to(ctx.out(), "{}", alternate ? e.full() : e.message());
  }
};
