/*
 * Fetches an update archive and lets it reach the disk only after its checks. download() gathers
 * the body in memory, compares its size, has verify() test the signature, hashes the bytes and
 * then writes them to the target. Progress links it to another thread: the byte count goes out,
 * the cancel flag comes in. The order matters, since a file in the folder is taken to be verified.
 */
#include "app/model/update_download.h"

#include <sodium.h>

#include <cstdlib>
#include <system_error>

#include "core/files.h"
#include "core/http.h"
#include "core/paths.h"
#include "core/shared_library.h"
#include "core/strings.h"

namespace fs = std::filesystem;

namespace updates {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// libsodium is opened on the first check of a signature, not with the
// program: it would cost every start.
#define SODIUM_FUNCTIONS(X)             \
  X(sodium_init)                        \
  X(sodium_base642bin)                  \
  X(crypto_core_ed25519_is_valid_point) \
  X(crypto_sign_verify_detached)

struct SodiumApi {
  SODIUM_FUNCTIONS(SHARED_LIBRARY_POINTER)
};

// Set once by load_sodium() and never changed.
const SodiumApi* kept = nullptr;

Result<const SodiumApi*> load_sodium() {
  return shared_library::functions(KAVRO_SODIUM_LIBRARY, "signature library", kept,
                                   SHARED_LIBRARY_FILL(SODIUM_FUNCTIONS));
}

// Canonical RFC 4648 base64 with padding, trimmed first.
std::optional<std::string> from_base64(const SodiumApi& lib, std::string_view text, std::size_t wanted) {
  text = strings::trim(text);
  // Decoded base64 is never longer than its text, so this size is enough.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder stops at a foreign character and still returns success, so
  // the end must be compared with the text's own. The exact length matters too, as callers hand
  // the raw pointer to functions that read a fixed 32 or 64 bytes.
  if (lib.sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                           nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != wanted)
    return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace

fs::path download_folder() {
  auto cache = paths::xdg_home(paths::Xdg::Cache);
  return (cache ? *cache : fs::temp_directory_path()) / "kavro" / "updates";
}

std::string file_name(std::string_view url) {
  // Without a slash rfind() gives npos, and adding 1 wraps to 0, so the whole text is the name.
  std::string_view name = url.substr(url.rfind('/') + 1);
  // "." and ".." would make the target the folder itself or its parent.
  if (url.find_first_of("?#") != std::string_view::npos || name.empty() || name == "." || name == "..")
    return "kavro-update.tar.xz";
  return std::string(name);
}

Result<> verify(std::string_view content, std::string_view signature, std::string_view key) {
  const SodiumApi& lib = *TRY(load_sodium());
  // sodium_init() returns 1 when it already ran, so only a negative value is a failure and
  // repeated calls are fine.
  if (lib.sodium_init() < 0) return Error("the signature library could not start");
  auto k = from_base64(lib, key, crypto_sign_PUBLICKEYBYTES);
  if (!k) return Error("the public key is not 32 bytes of base64");
  auto s = from_base64(lib, signature, crypto_sign_BYTES);
  if (!s) return Error("the signature is not 64 bytes of base64");
  const auto* kb = reinterpret_cast<const unsigned char*>(k->data());
  if (!lib.crypto_core_ed25519_is_valid_point(kb))
    return Error("not a point of prime order on the curve").context("the public key is not a valid key");
  // libsodium's verification is the strict one: small-order points and
  // unreduced scalars fail.
  if (lib.crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(s->data()),
                                     reinterpret_cast<const unsigned char*>(content.data()), content.size(), kb) != 0)
    return Error("the signature does not verify").context("the download doesn't match its signature");
  return {};
}

Result<Downloaded> download(const DownloadInput& in, Progress& progress) {
  std::error_code ec;
  fs::create_directories(in.folder, ec);
  if (ec) return Error(ec.message()).context("making {}", in.folder.string());
  fs::path target = in.folder / file_name(in.release.url);

  if (progress.cancelled) return Error("cancelled");
  std::string content;
  bool too_long = false, stopped = false;
  http::Request request;
  request.url = in.release.url;
  request.timeout = in.timeout;
  request.read_size = static_cast<long>(kChunk);
  request.ca_file = in.ca_file;
  http::BodySink sink;
  sink.abort_reason = "cancelled";
  sink.chunk = [&](const http::Head& head, std::string_view piece) {
    // The body of an error answer is dropped; the status is reported once the fetch has ended.
    if (head.status >= 400) return true;
    // Checked before appending, so memory never holds more than max_body bytes; a body of exactly
    // that size passes.
    if (content.size() + piece.size() > in.max_body) {
      too_long = true;
      return false;
    }
    content.append(piece);
    // Relaxed is enough: the number is for display and no other data is read on the strength of
    // it.
    progress.received.store(content.size(), std::memory_order_relaxed);
    if (progress.cancelled) {
      stopped = true;
      return false;
    }
    return true;
  };
  auto head = http::fetch(request, sink);
  // Returning false from the sink makes the fetch fail, so the two flags tell a cancel and an
  // oversized body apart from a network error. They must be looked at before the general case.
  if (!head && stopped) return Error("cancelled");
  if (!head && too_long)
    return Error::msg("the download is larger than {} bytes", in.max_body).context("downloading the update");
  if (!head) return std::move(head.error()).context("downloading {}", in.release.url);
  if (head->status >= 400)
    return Error::msg("the server answered {} {}", head->status, http::reason_phrase(head->status))
        .context("downloading {}", in.release.url);
  // The last look at the flag: a cancel that arrives later no longer stops the checks or the
  // write.
  if (progress.cancelled) return Error("cancelled");

  // A length of 0 means the release names no size, so there is nothing to compare.
  if (in.release.length != 0 && in.release.length != content.size())
    return Error::msg("the download is {} bytes, the list says {}", content.size(), in.release.length);
  TRY(verify(content, in.release.signature, in.key));

  // Hashed from the same bytes that are written next, and before the write, so a failure here
  // leaves the target untouched.
  std::string digest = TRY(sha256(content));
  TRY(files::replace(target, content));
  return Downloaded{target, digest};
}

}  // namespace updates
