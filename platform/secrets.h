// Passwords kept by the desktop's secret store (the Secret Service over
// D-Bus), as generic items found by their service and account.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"

namespace platform {

// The service of the program's own items.
inline constexpr std::string_view SECRETS_SERVICE = "me.dravi.kavro";

class Secrets {
 public:
  virtual ~Secrets() = default;
  // The secret of the first item of that service (and account, unless the
  // account is empty); none when there is no such item. An error when the
  // store cannot be reached.
  virtual Result<std::optional<std::string>> find(std::string_view service,
                                                  std::string_view account) const = 0;
  virtual Result<> store(std::string_view service, std::string_view account, std::string_view label,
                         std::string_view secret) = 0;
  // Removing an item that does not exist is no error.
  virtual Result<> remove(std::string_view service, std::string_view account) = 0;
};

// The session's Secret Service (libsecret). Items are stored with the
// attributes "service" and "account", as `secret-tool` stores them, so
//   secret-tool store --label=… service <service> account <account>
// makes an item found here.
Secrets& system_secrets();

// An in-memory store for tests.
class FakeSecrets : public Secrets {
 public:
  Result<std::optional<std::string>> find(std::string_view service,
                                          std::string_view account) const override;
  Result<> store(std::string_view service, std::string_view account, std::string_view label,
                 std::string_view secret) override;
  Result<> remove(std::string_view service, std::string_view account) override;
  // Every call fails with this message while it is set.
  std::optional<std::string> unreachable;
  // Storing fails with this message while it is set; finding and removing
  // still work.
  std::optional<std::string> refusing;

 private:
  std::map<std::pair<std::string, std::string>, std::string> items_;
};

}  // namespace platform
