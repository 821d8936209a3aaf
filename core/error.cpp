#include "core/error.h"

std::vector<std::string> Error::chain() const {
  std::vector<std::string> all = context_;
  all.push_back(cause_);
  return all;
}

std::string Error::full() const {
  std::string out;
  for (const auto& c : context_) {
    out += c;
    out += ": ";
  }
  out += cause_;
  return out;
}

std::string Error::report() const {
  auto all = chain();
  std::string out = "Error: " + all.front() + "\n";
  if (all.size() > 1) {
    out += "\nCaused by:\n";
    // One cause is indented; two or more are numbered from 0, the number
    // right-aligned in five places.
    for (size_t i = 1; i < all.size(); ++i) {
      if (all.size() == 2)
        out += "    " + all[i] + "\n";
      else
        out += fmt::format("{:>5}: {}\n", i - 1, all[i]);
    }
  }
  return out;
}
