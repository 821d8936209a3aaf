// A value with run-time checked access on one thread: any number of shared
// readers or one exclusive writer at a time. A conflicting access is a
// programming error and ends the program with a message naming the cell.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <utility>

template <class T>
class Cell {
 public:
  // The value is made in place from the arguments.
  template <class... A>
  explicit Cell(const char* name, A&&... args) : name_(name), value_(std::forward<A>(args)...) {}
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  class Read {
   public:
    explicit Read(const Cell& c) : c_(&c) { ++c_->readers_; }
    Read(const Read&) = delete;
    ~Read() { --c_->readers_; }
    const T& operator*() const { return c_->value_; }
    const T* operator->() const { return &c_->value_; }

   private:
    const Cell* c_;
  };

  class Write {
   public:
    explicit Write(Cell& c) : c_(&c) { c_->writing_ = true; }
    Write(const Write&) = delete;
    ~Write() { c_->writing_ = false; }
    T& operator*() const { return c_->value_; }
    T* operator->() const { return &c_->value_; }

   private:
    Cell* c_;
  };

  // Shared use, for the length of one operation.
  Read read() const {
    if (writing_) conflict("read while it is being changed");
    return Read(*this);
  }
  // Exclusive use, for the length of one change.
  Write write() {
    if (writing_ || readers_ > 0) conflict("changed while it is in use");
    ++changes_;
    return Write(*this);
  }

  bool in_use() const { return writing_ || readers_ > 0; }
  bool being_changed() const { return writing_; }
  // How many changes have begun: the value is the same while this is.
  unsigned long long changes() const { return changes_; }

 private:
  [[noreturn]] void conflict(const char* what) const {
    std::fprintf(stderr, "internal error: %s %s\n", name_, what);
    std::abort();
  }

  const char* name_;
  T value_;
  mutable int readers_ = 0;
  bool writing_ = false;
  unsigned long long changes_ = 0;
};
