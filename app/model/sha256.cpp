/*
 * Computes SHA-256 through libcrypto functions looked up at run time. make() loads the library and
 * starts a context, add() feeds it pieces in order, and hex() finishes it, so hex() comes last and
 * once. The function table is shared by all digests, while each object owns its own context.
 */
#include "app/model/sha256.h"

#include <openssl/evp.h>

#include "core/shared_library.h"

namespace updates {
namespace {

// libcrypto is opened on the first digest, not with the program: it would
// cost every start.
#define CRYPTO_FUNCTIONS(X) \
  X(EVP_MD_CTX_new)         \
  X(EVP_MD_CTX_free)        \
  X(EVP_sha256)             \
  X(EVP_DigestInit_ex)      \
  X(EVP_DigestUpdate)       \
  X(EVP_DigestFinal_ex)

struct CryptoApi {
  CRYPTO_FUNCTIONS(SHARED_LIBRARY_POINTER)
};

// Set once by load_crypto() and never changed: a digest made reads it.
const CryptoApi* crypto = nullptr;

Result<const CryptoApi*> load_crypto() {
  return shared_library::functions(KAVRO_CRYPTO_LIBRARY, "hashing library", crypto, SHARED_LIBRARY_FILL(CRYPTO_FUNCTIONS));
}

EVP_MD_CTX* context(void* ctx) { return static_cast<EVP_MD_CTX*>(ctx); }

}  // namespace

Result<Sha256> Sha256::make() {
  // A Sha256 exists only after this succeeded, which is why the other methods use `crypto` without
  // a check.
  TRY(load_crypto());
  EVP_MD_CTX* ctx = crypto->EVP_MD_CTX_new();
  if (!ctx || crypto->EVP_DigestInit_ex(ctx, crypto->EVP_sha256(), nullptr) != 1) {
    // No Sha256 owns the context yet, so it is freed here.
    if (ctx) crypto->EVP_MD_CTX_free(ctx);
    return Error("SHA-256 is not available");
  }
  return Sha256(ctx);
}

Sha256::~Sha256() {
  // A moved-from digest holds null and has nothing to free.
  if (ctx_) crypto->EVP_MD_CTX_free(context(ctx_));
}

void Sha256::add(std::string_view bytes) { crypto->EVP_DigestUpdate(context(ctx_), bytes.data(), bytes.size()); }

std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  crypto->EVP_DigestFinal_ex(context(ctx_), digest, &length);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // High four bits first: byte 0xAF gives "a", then "f".
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 15];
  }
  return out;
}

Result<std::string> sha256(std::string_view bytes) {
  Sha256 digest = TRY(Sha256::make());
  digest.add(bytes);
  return digest.hex();
}

}  // namespace updates
