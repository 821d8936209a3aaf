/*
 * Gives the program one shared, stateless preferences store for Linux that finds nothing for any
 * domain.
 */
#include "platform/defaults.h"

namespace platform {
namespace {

class NoDefaults : public Defaults {
 public:
  std::optional<std::string> export_domain(std::string_view) const override { return std::nullopt; }
};

}  // namespace

const Defaults& system_defaults() {
  static const NoDefaults none;
  return none;
}

}  // namespace platform
