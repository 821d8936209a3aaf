// Importing the recordings of the user's Pocket account.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/import_books.h"
#include "core/json.h"

namespace importers {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// The service as the import loop sees it.
class Pocket {
 public:
  virtual ~Pocket() = default;
  // The JSON answer of a path below the API's base address.
  virtual Result<Json> get(std::string_view path, const QueryPairs& query) = 0;
  // Downloads an audio address to `destination` plus an extension plus
  // ".part"; gives the path without ".part", the name `enqueue` moves the
  // bytes to once the recording is in line.
  virtual Result<std::filesystem::path> fetch(const std::string& address,
                                              const std::filesystem::path& destination) = 0;
};

// The Pocket public API over HTTPS.
class PocketApi : public Pocket {
 public:
  static constexpr std::string_view DEFAULT_BASE = "https://public.heypocketai.com/api/v1";

  explicit PocketApi(std::string key, std::string base = std::string(DEFAULT_BASE), std::string ca_file = {});

  Result<Json> get(std::string_view path, const QueryPairs& query) override;
  Result<std::filesystem::path> fetch(const std::string& address, const std::filesystem::path& destination) override;

  // How a wait before a retry is spent (tests record it instead).
  std::function<void(std::chrono::duration<double>)> sleep;
  std::chrono::milliseconds request_limit{std::chrono::seconds(60)};
  std::chrono::milliseconds download_limit{std::chrono::seconds(300)};

 private:
  std::string key_, base_, ca_file_;
};

// The secret store item that holds the importer's key.
inline constexpr std::string_view POCKET_KEY_SERVICE = "kavro-pocket";

// Looks the key up in the secret store: the secret, none when there is no
// item, or an error when the store cannot be reached.
using KeyLookup = std::function<Result<std::optional<std::string>>()>;

// KAVRO_POCKET_KEY when set and not empty, else the secret store's item
// (trimmed), else the how-to message.
Result<std::string> pocket_key(const KeyLookup& keychain);

// Pages through the account's recordings and imports the new ones.
Result<Imported> pocket(const std::filesystem::path& library, Pocket& api, bool dry_run);

// The extension of a download, from its final address or else its type.
std::string audio_extension(std::string_view final_address, const std::optional<std::string>& content_type);

// Where the audio address is in an audio-link answer, if anywhere.
std::optional<std::string> audio_link(const Json& answer);

}  // namespace importers
