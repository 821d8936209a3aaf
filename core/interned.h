// Texts a library holds few distinct values of (a status, a source, a
// speaker's confidence), each value kept once for the process: a record
// keeps a pointer to it. Interned reads as a std::optional<std::string>
// that changes only by assignment.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The process's one copy of the text; never freed.
const std::string* interned(std::string_view text);

class Interned {
 public:
  Interned() = default;
  Interned(std::nullopt_t) {}
  Interned(std::string_view text) : p_(interned(text)) {}
  Interned(const std::string& text) : p_(interned(text)) {}
  Interned(const char* text) : p_(interned(text)) {}
  Interned(const std::optional<std::string>& text) : p_(text ? interned(*text) : nullptr) {}

  Interned& operator=(std::nullopt_t) {
    p_ = nullptr;
    return *this;
  }

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  const std::string& operator*() const { return *p_; }
  const std::string* operator->() const { return p_; }
  const std::string& value() const {
    if (!p_) throw std::bad_optional_access();
    return *p_;
  }
  void reset() { p_ = nullptr; }
  template <class U>
  std::string value_or(U&& other) const {
    return p_ ? *p_ : std::string(std::forward<U>(other));
  }
  // As the std::optional it stands for.
  operator std::optional<std::string>() const { return p_ ? std::optional<std::string>(*p_) : std::nullopt; }

  // One copy a value: equal texts are the same pointer.
  friend bool operator==(const Interned& a, const Interned& b) { return a.p_ == b.p_; }
  friend bool operator==(const Interned& a, std::nullopt_t) { return !a.p_; }
  template <class U>
    requires(!std::is_same_v<U, Interned> && !std::is_same_v<U, std::nullopt_t> &&
             !std::is_same_v<U, std::optional<std::string>>)
  friend bool operator==(const Interned& a, const U& b) {
    return a.p_ && *a.p_ == b;
  }
  friend bool operator==(const Interned& a, const std::optional<std::string>& b) {
    return a.p_ ? b && *a.p_ == *b : !b;
  }

 private:
  const std::string* p_ = nullptr;
};

// The same for a text that is always there (empty unless given): reads as
// a const std::string&.
class InternedText {
 public:
  InternedText() = default;
  InternedText(std::string_view text) : p_(text.empty() ? nullptr : interned(text)) {}
  InternedText(const std::string& text) : InternedText(std::string_view(text)) {}
  InternedText(const char* text) : InternedText(std::string_view(text)) {}

  const std::string& str() const { return p_ ? *p_ : empty_text(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return p_ == nullptr; }
  std::size_t size() const { return str().size(); }
  const char* data() const { return str().data(); }
  const char* c_str() const { return str().c_str(); }

  // One copy a value: equal texts are the same pointer.
  friend bool operator==(const InternedText& a, const InternedText& b) { return a.p_ == b.p_; }
  friend auto operator<=>(const InternedText& a, const InternedText& b) { return a.str() <=> b.str(); }
  template <class U>
    requires(std::is_convertible_v<const U&, std::string_view> && !std::is_same_v<U, InternedText>)
  friend bool operator==(const InternedText& a, const U& b) {
    return a.str() == std::string_view(b);
  }

 private:
  static const std::string& empty_text() {
    static const std::string none;
    return none;
  }
  const std::string* p_ = nullptr;  // none: empty
};
