// Values a record seldom has, held on the heap behind one pointer so a
// vector of records keeps only that pointer for each: Boxed<T> reads as a
// std::optional<T>, Defaulted<T> as a T that is empty (T{}) until set or
// edited.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

template <class T>
class Boxed {
 public:
  Boxed() = default;
  Boxed(std::nullopt_t) {}
  Boxed(T value) : p_(std::make_unique<T>(std::move(value))) {}
  Boxed(std::optional<T> value) {
    if (value) p_ = std::make_unique<T>(std::move(*value));
  }
  Boxed(const Boxed& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  Boxed& operator=(std::nullopt_t) {
    p_.reset();
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Boxed> && std::is_constructible_v<T, U> &&
             std::is_assignable_v<T&, U>)
  Boxed& operator=(U&& value) {
    if (p_) *p_ = std::forward<U>(value);
    else
      p_ = std::make_unique<T>(std::forward<U>(value));
    return *this;
  }

  bool has_value() const { return bool(p_); }
  explicit operator bool() const { return bool(p_); }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }
  template <class... A>
  T& emplace(A&&... a) {
    p_ = std::make_unique<T>(std::forward<A>(a)...);
    return *p_;
  }
  void reset() { p_.reset(); }
  template <class U>
  T value_or(U&& other) const {
    return p_ ? *p_ : T(std::forward<U>(other));
  }

  friend bool operator==(const Boxed& a, const Boxed& b) { return a.p_ ? b.p_ && *a.p_ == *b.p_ : !b.p_; }
  friend bool operator==(const Boxed& a, std::nullopt_t) { return !a.p_; }
  template <class U>
    requires(!std::is_same_v<U, Boxed> && !std::is_same_v<U, std::nullopt_t>)
  friend bool operator==(const Boxed& a, const U& b) {
    return a.p_ && *a.p_ == b;
  }

 private:
  std::unique_ptr<T> p_;
};

template <class T>
class Defaulted {
 public:
  Defaulted() = default;
  Defaulted(T value) { *this = std::move(value); }
  Defaulted(const Defaulted& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  Defaulted(Defaulted&&) noexcept = default;
  Defaulted& operator=(const Defaulted& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  Defaulted& operator=(Defaulted&&) noexcept = default;
  // An empty value is held as none.
  Defaulted& operator=(T value) {
    if (value == T{}) p_.reset();
    else if (p_) *p_ = std::move(value);
    else p_ = std::make_unique<T>(std::move(value));
    return *this;
  }

  // Reading never boxes anything; a change goes through edit.
  const T& operator*() const { return p_ ? *p_ : empty(); }
  const T* operator->() const { return &**this; }
  // For a change: the value, made empty when there was none.
  T& edit() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }
  // Whether anything is held (a value set, or reached by edit).
  bool boxed() const { return bool(p_); }
  // Empty again.
  void reset() { p_.reset(); }

  friend bool operator==(const Defaulted& a, const Defaulted& b) { return *a == *b; }

 private:
  static const T& empty() {
    static const T value{};
    return value;
  }
  std::unique_ptr<T> p_;
};
