// An optional text held as one pointer to a block with its length and
// bytes: 8 B in a record, where a std::optional<std::string> takes 40 (and
// a block of its own beyond 15 bytes). Reads as a
// std::optional<std::string_view>; copies deep.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Stores an optional text in one owned heap block, which make allocates and the destructor frees.
// A null pointer means no text, while an empty text still has a block with length zero, so the two
// compare unequal. Reads hand out views into the block, which end with it: assigning, resetting or
// destroying the object leaves earlier views dangling.
class CompactText {
 public:
  CompactText() = default;
  CompactText(std::nullopt_t) {}
  CompactText(std::string_view text) : p_(make(text)) {}
  CompactText(const std::string& text) : p_(make(text)) {}
  CompactText(const char* text) : p_(make(text)) {}
  CompactText(const std::optional<std::string>& text) : p_(text ? make(*text) : nullptr) {}
  CompactText(const CompactText& o) : p_(o.p_ ? make(*o) : nullptr) {}
  // The source is left without a text, so the block has one owner.
  CompactText(CompactText&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  // Taken by value, so this serves copies and moves alike; the old block is freed with `o`, and
  // self-assignment needs no check.
  CompactText& operator=(CompactText o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~CompactText() { ::operator delete(p_); }

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  // Needs a text to be present; value() is the checked form.
  std::string_view operator*() const {
    std::uint32_t n;
    std::memcpy(&n, p_, sizeof n);
    return {p_ + sizeof n, n};
  }
  // Keeps the view made on the spot alive while `->` reaches through its address.
  struct Arrow {
    std::string_view text;
    const std::string_view* operator->() const { return &text; }
  };
  Arrow operator->() const { return {**this}; }
  std::string_view value() const {
    if (!p_) throw std::bad_optional_access();
    return **this;
  }
  template <class U>
  std::string value_or(U&& other) const {
    return p_ ? std::string(**this) : std::string(std::forward<U>(other));
  }
  void reset() { CompactText().swap(*this); }
  void swap(CompactText& o) noexcept { std::swap(p_, o.p_); }
  // As the std::optional it stands for.
  operator std::optional<std::string>() const { return p_ ? std::optional<std::string>(**this) : std::nullopt; }

  friend bool operator==(const CompactText& a, const CompactText& b) { return a.p_ ? b.p_ && *a == *b : !b.p_; }
  friend bool operator==(const CompactText& a, std::nullopt_t) { return !a.p_; }
  friend bool operator==(const CompactText& a, const std::optional<std::string>& b) {
    return a.p_ ? b && *a == *b : !b;
  }
  template <class U>
    requires(std::is_convertible_v<const U&, std::string_view> && !std::is_same_v<U, CompactText>)
  friend bool operator==(const CompactText& a, const U& b) {
    return a.p_ && *a == std::string_view(b);
  }

 private:
  // The length (four bytes), then the bytes.
  static char* make(std::string_view text) {
    // A longer text would have its length cut to 32 bits.
    if (text.size() > UINT32_MAX) throw std::length_error("CompactText");
    const auto n = static_cast<std::uint32_t>(text.size());
    // "abc" takes 7 bytes: 4 for the length, 3 for the text, with no terminating zero.
    char* p = static_cast<char*>(::operator new(sizeof n + n));
    std::memcpy(p, &n, sizeof n);
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (n) std::memcpy(p + sizeof n, text.data(), n);
    return p;
  }
  char* p_ = nullptr;
};
