/*
 * Turns UTF-8 into code points with one hand-written decoder, asks ICU what each is, and folds
 * text for comparison. The walking functions go through next and previous, so they agree on how
 * broken bytes are split up. Folding runs from fold to fold_into to fold_some, which writes
 * lower-cased ASCII and cached folds straight into the output. A capital sigma makes it give up
 * and start again through fold_whole. The word table and the fold blocks are shared by all
 * threads, built on first use and then only read.
 */
#include "core/unicode.h"

#include <array>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <atomic>
#include <mutex>

#if __has_include(<simdjson.h>)
#include <simdjson.h>
// With simdjson present valid_utf8 hands the work to it; otherwise the scalar loop there is built.
#define KAVRO_FAST_UTF8 1
#endif

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

namespace unicode {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

inline bool cont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one code point at text[i]; sets len to the bytes consumed (at least
// 1). Invalid sequences give U+FFFD and consume their longest valid prefix.
inline char32_t decode(const unsigned char* s, std::size_t n, std::size_t& len) {
  // Reads s[0] unchecked, so n must be at least 1.
  unsigned char b0 = s[0];
  if (b0 < 0x80) {
    len = 1;
    return b0;
  }
  len = 1;
  // C0 and C1 could only spell values below 0x80 in two bytes, so two-byte leads start at C2. C3
  // A9 gives (0x03 << 6) | 0x29 = U+00E9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (n >= 2 && cont(s[1])) {
      len = 2;
      return ((b0 & 0x1F) << 6) | (s[1] & 0x3F);
    }
    return kReplacement;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // The second byte's range is narrowed for two leads: after E0 anything below A0 would be an
    // overlong form, and after ED anything above 9F would be a surrogate.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
    if (n < 2 || s[1] < lo || s[1] > hi) return kReplacement;
    // len grows as each byte proves good, so a broken sequence consumes just that part: E2 82 41
    // gives U+FFFD with len 2, and the next call reads 'A'.
    len = 2;
    if (n < 3 || !cont(s[2])) return kReplacement;
    len = 3;
    return ((b0 & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    // F0 needs at least 90, or the value would fit in three bytes; F4 allows at most 8F, or it
    // would pass U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
    if (n < 2 || s[1] < lo || s[1] > hi) return kReplacement;
    len = 2;
    if (n < 3 || !cont(s[2])) return kReplacement;
    len = 3;
    if (n < 4 || !cont(s[3])) return kReplacement;
    len = 4;
    return ((b0 & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
  }
  return kReplacement;
}

bool word_slow(char32_t c) {
  UChar32 u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  if (U_GET_GC_MASK(u) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) return true;
  return u_hasBinaryProperty(u, UCHAR_JOIN_CONTROL);
}

// One bit for each code point below 0x10000, filled by asking word_slow once for each of them. The
// static's initialisation runs once even when several threads arrive together.
const std::bitset<0x10000>& bmp_words() {
  static const std::unique_ptr<std::bitset<0x10000>> table = [] {
    auto t = std::make_unique<std::bitset<0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c)
      if (word_slow(c)) t->set(c);
    return t;
  }();
  return *table;
}

}  // namespace

bool is_word(char32_t c) {
  if (c < 0x80)
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  // The table is indexed without a range check, so this test must come first. Higher planes ask
  // ICU on each call, and values past U+10FFFF are not word characters.
  if (c < 0x10000) return bmp_words()[c];
  return c <= 0x10FFFF && word_slow(c);
}

// i must be below text.size(). At least one byte is consumed, so loops over next come to an end.
char32_t next(std::string_view text, std::size_t& i) {
  std::size_t len;
  char32_t c = decode(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i, len);
  i += len;
  return c;
}

// i must be above 0. It steps back over at most three continuation bytes, then decodes forwards
// from there.
char32_t previous(std::string_view text, std::size_t& i) {
  std::size_t end = i;
  std::size_t start = i - 1;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  while (start > 0 && end - start < 4 && cont(s[start])) --start;
  std::size_t len;
  char32_t c = decode(s + start, end - start, len);
  // The decoded sequence must end exactly at the old i; if not, the last byte stands alone as
  // invalid. With C3 A9 80 and i = 3, decoding from 0 takes two bytes, so the result is U+FFFD and
  // i becomes 2.
  if (start + len != end) {
    i = end - 1;
    return kReplacement;
  }
  i = start;
  return c;
}

bool valid_utf8(std::string_view text) {
#ifdef KAVRO_FAST_UTF8
  return simdjson::validate_utf8(text.data(), text.size());
#else
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size(), i = 0;
  while (i < n) {
    // Skips eight ASCII bytes at a time: a set top bit in any of them stops the skip.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    char32_t c = decode(s + i, n - i, len);
    // U+FFFD may also be really written in the text as EF BF BD, which is valid. Testing len == 3
    // first keeps the two following reads inside the text.
    if (c == kReplacement && !(len == 3 && s[i] == 0xEF && s[i + 1] == 0xBF && s[i + 2] == 0xBD))
      return false;
    i += len;
  }
  return true;
#endif
}

std::string to_valid_utf8(std::string_view text) {
  if (valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  // Each U+FFFD takes three bytes, so the result can outgrow the text: 61 FF 62 becomes five
  // bytes.
  for (std::size_t i = 0; i < text.size();) append(out, next(text, i));
  return out;
}

// Counts the bytes that are not continuation bytes. On invalid text this can differ from the
// number of steps next takes: a lone 80 counts as none here.
std::size_t length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char b : text) n += !cont(b);
  return n;
}

std::size_t offset_of(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  while (i < text.size() && n > 0) {
    next(text, i);
    --n;
  }
  return i;
}

// Beyond either end counts as a non-word, so empty text has no boundary. The offsets are copied
// because previous and next move the one they are given.
bool at_boundary(std::string_view text, std::size_t i) {
  bool before = false, after = false;
  if (i > 0) {
    std::size_t j = i;
    before = is_word(previous(text, j));
  }
  if (i < text.size()) {
    std::size_t j = i;
    after = is_word(next(text, j));
  }
  return before != after;
}

// The views point into text, which must outlive them. A run is closed at the offset of the first
// non-word character, and U+FFFD is one, so invalid bytes split words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0, start = std::string_view::npos;
  while (i < text.size()) {
    std::size_t at = i;
    bool w = is_word(next(text, i));
    if (w && start == std::string_view::npos) start = at;
    if (!w && start != std::string_view::npos) {
      out.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    }
  }
  if (start != std::string_view::npos) out.push_back(text.substr(start));
  return out;
}

// c is not checked, so surrogates and values past U+10FFFF must be kept out by the caller. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace unicode

namespace library {

namespace {

constexpr char32_t kCapitalSigma = 0x03A3;

// ICU owns the instance. A failure is remembered as null and not tried again.
const icu::Normalizer2* nfkd() {
  static const icu::Normalizer2* n = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* p = icu::Normalizer2::getNFKDInstance(status);
    return U_SUCCESS(status) ? p : nullptr;
  }();
  return n;
}

// Decomposes, drops the marks; true when the result holds a capital sigma,
// whose lower case depends on the letters around it.
icu::UnicodeString decompose_unmarked(const icu::UnicodeString& src, bool& sigma) {
  // sigma is only ever set, so the caller must start it at false. If normalising fails, the source
  // is used undecomposed, and separate marks are still dropped from it.
  icu::UnicodeString decomposed;
  UErrorCode status = U_ZERO_ERROR;
  if (const auto* n = nfkd()) n->normalize(src, decomposed, status);
  if (U_FAILURE(status) || nfkd() == nullptr) decomposed = src;
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (U_GET_GC_MASK(c) & U_GC_M_MASK) continue;
    if (c == static_cast<UChar32>(kCapitalSigma)) sigma = true;
    kept.append(c);
  }
  return kept;
}

void append_icu(const icu::UnicodeString& s, std::string& out) {
  std::string utf8;
  s.toUTF8String(utf8);
  out += utf8;
}

// Folds one code point on its own.
std::string fold_one(char32_t c, bool& sigma) {
  icu::UnicodeString src(static_cast<UChar32>(c));
  icu::UnicodeString kept = decompose_unmarked(src, sigma);
  // The root locale keeps the result independent of the user's language, such as Turkish rules for
  // I.
  kept.toLower(icu::Locale::getRoot());
  std::string out;
  kept.toUTF8String(out);
  return out;
}

// Folded forms of one block of 256 code points, made on first use.
struct Block {
  // The folds of all 256 code points end to end. Entry k runs from offsets[k] to offsets[k + 1],
  // hence 257 offsets; equal ones mean that it folds to nothing, as a combining mark does.
  std::string data;
  std::array<std::uint32_t, 257> offsets{};
  // Marks entries whose fold held a capital sigma: U+03A3 itself is bit 0xA3 of block 3.
  std::bitset<256> sigma;
};

constexpr std::size_t kBlocks = 0x10000 / 256;

const Block& make_block(std::size_t index);

// Null until the block is made.
std::array<std::atomic<const Block*>, kBlocks> g_blocks{};

inline const Block& block(std::size_t index) {
  // Acquire pairs with the release store in make_block, so a thread that sees the pointer also
  // sees the filled block, without taking the lock.
  const Block* b = g_blocks[index].load(std::memory_order_acquire);
  return b ? *b : make_block(index);
}

const Block& make_block(std::size_t index) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  // Another thread may have made the block while this one waited for the lock.
  if (const Block* ready = g_blocks[index].load(std::memory_order_acquire)) return *ready;
  auto b = new Block();  // kept for the life of the process
  for (std::size_t k = 0; k < 256; ++k) {
    b->offsets[k] = static_cast<std::uint32_t>(b->data.size());
    char32_t c = static_cast<char32_t>(index * 256 + k);
    // Surrogates are not characters and decode does not return them; their entries are filled with
    // the fold of U+FFFD.
    if (c >= 0xD800 && c <= 0xDFFF) c = unicode::kReplacement;
    bool sigma = false;
    b->data += fold_one(c, sigma);
    if (sigma) b->sigma.set(k);
  }
  b->offsets[256] = static_cast<std::uint32_t>(b->data.size());
  b->data.append(8, '\0');  // so that short entries can be copied eight bytes at a time
  g_blocks[index].store(b, std::memory_order_release);
  return *b;
}

// The whole text through ICU, for text where lower-casing needs context.
void fold_whole(std::string_view text, std::string& out) {
  // Lower-casing needs the neighbours here: "ΟΔΟΣ" ends in ς, while a sigma inside a word becomes
  // σ. Invalid bytes are replaced first by the same decoder, so both paths give the same U+FFFD.
  std::string valid = unicode::to_valid_utf8(text);
  icu::UnicodeString src = icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())));
  bool sigma = false;
  icu::UnicodeString kept = decompose_unmarked(src, sigma);
  kept.toLower(icu::Locale::getRoot());
  append_icu(kept, out);
}

}  // namespace

namespace {

inline char ascii_lower(unsigned char b) { return static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b); }

// Folds text[i..] into d (room for cap bytes, w already used) until the text
// ends or the room runs short. Gives false when the text needs the whole-text
// path (a capital sigma).
bool fold_some(const unsigned char* s, std::size_t n, std::size_t& i, char* d, std::size_t cap, std::size_t& w,
               std::string& spill) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  while (i < n) {
    // Returning true with i < n means that the room ran short; fold_into calls again with more.
    if (cap - w < 64) return true;
#ifdef __SSE2__
    // Plain ASCII, lower-cased sixteen bytes at a time; the room check above
    // leaves space for a whole store even when only part of it is kept.
    while (n - i >= 16 && cap - w >= 16) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      int high = _mm_movemask_epi8(x);
      // The comparisons are signed, so bytes from 0x80 up count as negative and are left
      // unchanged.
      __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('Z' + 1)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w), _mm_or_si128(x, _mm_and_si128(upper, _mm_set1_epi8(0x20))));
      if (high != 0) {
        // The lowest set bit is the index of the first non-ASCII byte. Only the bytes before it
        // are kept; the rest of the store is overwritten later.
        std::size_t ascii = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
        i += ascii;
        w += ascii;
        break;
      }
      i += 16;
      w += 16;
    }
#endif
    // Plain ASCII, lower-cased eight bytes at a time.
    std::size_t chunks = std::min((n - i) / 8, (cap - w - std::min<std::size_t>(cap - w, 56)) / 8);
    // chunks leaves 56 bytes of room unused, and the inner min stops the subtraction from wrapping
    // when less than that remains.
    while (chunks > 0) {
      std::uint64_t x;
      std::memcpy(&x, s + i, 8);
      if (x & (ones * 0x80)) break;
      // Each byte is below 0x80, so no sum carries into its neighbour. The top bit of ge_a is set
      // from 'A' up, that of gt_z above 'Z'; where only the first is set, it is shifted down to
      // 0x20. 'M' is 0x4D: the sums are 0x8C and 0x72, and 0x4D | 0x20 is 'm'.
      std::uint64_t ge_a = x + ones * (0x80 - 'A');
      std::uint64_t gt_z = x + ones * (0x80 - 'Z' - 1);
      x |= ((ge_a & ~gt_z) & (ones * 0x80)) >> 2;
      std::memcpy(d + w, &x, 8);
      i += 8;
      w += 8;
      --chunks;
    }
    while (i < n && s[i] < 0x80 && cap - w > 0) d[w++] = ascii_lower(s[i++]);
    if (i >= n || s[i] < 0x80 || cap - w < 64) continue;
    std::size_t len;
    char32_t c;
    // A shortcut for two-byte characters, with the result decode would give.
    if (s[i] >= 0xC2 && s[i] <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      c = (static_cast<char32_t>(s[i] & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else {
      c = unicode::decode(s + i, n - i, len);
    }
    if (c < 0x10000) {
      const Block& b = block(c >> 8);
      std::size_t k = c & 0xFF;
      if (b.sigma[k]) return false;
      std::size_t from = b.offsets[k], size = b.offsets[k + 1] - from;
      if (size <= 8) {
        std::memcpy(d + w, b.data.data() + from, 8);  // room for 64 is checked above
      } else {
        // i has not moved yet, so this code point is folded again once there is more room.
        if (size > cap - w) return true;
        std::memcpy(d + w, b.data.data() + from, size);
      }
      w += size;
    } else {
      // Code points above U+FFFF have no cached block and are folded one by one.
      bool sigma = false;
      spill = fold_one(c, sigma);
      if (sigma) return false;
      if (spill.size() > cap - w) return true;
      std::memcpy(d + w, spill.data(), spill.size());
      w += spill.size();
    }
    i += len;
  }
  return true;
}

}  // namespace

void fold_into(std::string_view text, std::string& out) {
  // Remembers where the appended part begins, so that the sigma path can drop a half-written fold.
  // text must not point into out, whose buffer may move.
  const std::size_t base = out.size();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0, extra = 64;
  std::string spill;
  while (i < n) {
    bool fine = true;
    std::size_t before = i, used = out.size();
    // ASCII folds to its own length, so the bytes left plus 64 let plain text finish in one pass:
    // ten bytes get room for 74. The returned w becomes the string's length, and what was there
    // before is kept.
    out.resize_and_overwrite(used + (n - i) + extra, [&](char* d, std::size_t cap) {
      std::size_t w = used;
      fine = fold_some(s, n, i, d, cap, w, spill);
      return w;
    });
    if (!fine) {
      out.resize(base);
      fold_whole(text, out);
      return;
    }
    if (i == before) extra *= 2;  // a single fold larger than the room
  }
}

std::string fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  fold_into(text, out);
  return out;
}

}  // namespace library
