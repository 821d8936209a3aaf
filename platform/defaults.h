// The earlier program's preferences domain. Linux has no such store: the
// system lookup answers "nothing there"; tests feed a property list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Defaults {
 public:
  virtual ~Defaults() = default;
  // The whole domain as an XML property list, or none when there is nothing.
  virtual std::optional<std::string> export_domain(std::string_view domain) const = 0;
};

// The system's store: on Linux always none.
const Defaults& system_defaults();

// A store that answers with the given property list for every domain.
class FakeDefaults : public Defaults {
 public:
  explicit FakeDefaults(std::optional<std::string> plist) : plist_(std::move(plist)) {}
  std::optional<std::string> export_domain(std::string_view) const override { return plist_; }

 private:
  std::optional<std::string> plist_;
};

}  // namespace platform
