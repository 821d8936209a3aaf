#include "app/model/packed_text.h"

#include <lz4.h>
#include <lz4hc.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

static_assert(LZ4_COMPRESSBOUND(PackedText::kBlock) < 65536, "a block's packed size fits two bytes");

// One of 2048 bits for the pair of bytes a, b.
inline unsigned pair_bit(unsigned char a, unsigned char b) {
  return (((unsigned(a) << 8) | b) * 2654435761u) >> 21;
}

// The dictionary the texts share, made of the starts of the first texts
// packed (what one recording says, the next ones say again) and fixed once
// full; it lives as long as the process. Texts packed before have none.
constexpr std::size_t kDictionary = 64 * 1024;
constexpr std::size_t kDictionaryTake = 4096;  // from each text
// Packed harder than LZ4's fast mode (it unpacks as fast): a third smaller
// with the dictionary, in three times the time.
constexpr int kLevel = 4;

const std::string* dictionary_for(std::string_view text) {
  static std::atomic<const std::string*> fixed{nullptr};
  if (const std::string* d = fixed.load(std::memory_order_acquire)) return d;
  static std::mutex m;
  static std::string filling;
  std::lock_guard lock(m);
  if (const std::string* d = fixed.load(std::memory_order_relaxed)) return d;
  filling.append(text.substr(0, std::min(kDictionaryTake, kDictionary - filling.size())));
  if (filling.size() == kDictionary) {
    fixed.store(new std::string(std::move(filling)), std::memory_order_release);
    std::string().swap(filling);
  }
  return nullptr;
}

}  // namespace

PackedText::PackedText(std::string_view text) : size_(text.size()) {
  if (text.empty()) return;
  // Packed into this thread's room, then kept in one block of its size.
  thread_local std::string room;
  thread_local LZ4_streamHC_t stream;
  // With the dictionary, the text is packed after a copy of it in `after`,
  // from a stream that has it loaded (`loaded`, made once a thread).
  thread_local std::string after;
  thread_local LZ4_streamHC_t loaded;
  thread_local const std::string* loaded_for = nullptr;
  const std::string* dictionary = dictionary_for(text);
  const char* from = text.data();
  if (dictionary) {
    const std::size_t d = dictionary->size();
    if (loaded_for != dictionary || after.capacity() < d + text.size()) {
      std::string grown;
      grown.reserve(std::max(d + text.size(), 2 * after.capacity()));
      grown.assign(*dictionary);
      after.swap(grown);
      LZ4_initStreamHC(&loaded, sizeof loaded);
      LZ4_resetStreamHC_fast(&loaded, kLevel);
      LZ4_loadDictHC(&loaded, after.data(), int(d));
      loaded_for = dictionary;
    }
    after.resize(d);  // within its capacity: the dictionary stays in place
    after.append(text);
    std::memcpy(&stream, &loaded, sizeof stream);
    from = after.data() + d;
    dictionary_ = dictionary;
  } else {
    LZ4_initStreamHC(&stream, sizeof stream);
    LZ4_resetStreamHC_fast(&stream, kLevel);
  }
  const std::size_t blocks = (text.size() + kBlock - 1) / kBlock;
  room.resize_and_overwrite(blocks * (2 + std::size_t(LZ4_COMPRESSBOUND(kBlock))), [](char*, std::size_t n) { return n; });
  std::size_t out = 0;
  for (std::size_t at = 0; at < text.size() && out < text.size(); at += kBlock) {
    // The text stays in place, so each block finds the ones before it.
    const int in = int(std::min(kBlock, text.size() - at));
    char* to = room.data() + out;
    int n = LZ4_compress_HC_continue(&stream, from + at, to + 2, in, LZ4_COMPRESSBOUND(kBlock));
    if (n <= 0) {
      out = text.size();
      break;
    }
    to[0] = char(n & 0xff);
    to[1] = char(n >> 8);
    out += 2 + std::size_t(n);
  }
  if (out < text.size()) {
    held_.assign(room.data(), out);
    auto pairs = std::make_shared<Pairs>();
    for (std::size_t i = 1; i < text.size(); ++i) {
      unsigned bit = pair_bit((unsigned char)text[i - 1], (unsigned char)text[i]);
      (*pairs)[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
    pairs_ = std::move(pairs);
  } else {
    held_.assign(text);
    dictionary_ = nullptr;
  }
  if (room.capacity() > (std::size_t{4} << 20)) std::string().swap(room);
  if (after.capacity() > (std::size_t{4} << 20)) {
    std::string().swap(after);
    loaded_for = nullptr;
  }
}

template <class Found>
bool PackedText::unpack(std::string& room, Found&& found) const {
  room.resize_and_overwrite(size_, [](char*, std::size_t n) { return n; });
  LZ4_streamDecode_t stream;
  if (dictionary_)
    LZ4_setStreamDecode(&stream, dictionary_->data(), int(dictionary_->size()));
  else
    LZ4_setStreamDecode(&stream, nullptr, 0);
  const char* from = held_.data();
  const char* end = from + held_.size();
  std::size_t at = 0;
  while (at < size_ && end - from >= 2) {
    const int n = int((unsigned char)from[0]) | int((unsigned char)from[1]) << 8;
    from += 2;
    const std::size_t want = std::min(kBlock, size_ - at);
    // Only the constructor packs held_: every block unpacks whole, in place
    // after the ones before it.
    int got = n <= end - from ? LZ4_decompress_safe_continue(&stream, from, room.data() + at, n, int(want)) : -1;
    if (got != int(want)) break;
    from += n;
    if (found(at, at + want)) return true;
    at += want;
  }
  room.resize(at);
  return false;
}

std::string_view PackedText::view(std::string& room) const {
  if (held_.size() == size_) return held_;
  unpack(room, [](std::size_t, std::size_t) { return false; });
  return room;
}

std::string PackedText::text() const {
  std::string room;
  std::string_view v = view(room);
  if (v.data() != room.data()) room.assign(v);
  return room;
}

bool PackedText::may_contain(std::string_view key) const {
  if (key.size() > size_) return key.empty();
  if (!pairs_) return true;
  for (std::size_t i = 1; i < key.size(); ++i) {
    unsigned bit = pair_bit((unsigned char)key[i - 1], (unsigned char)key[i]);
    if (!((*pairs_)[bit >> 6] >> (bit & 63) & 1)) return false;
  }
  return true;
}

bool PackedText::contains(std::string_view key, std::string& room) const {
  if (key.empty()) return true;
  if (!may_contain(key)) return false;
  if (held_.size() == size_) return ::memmem(held_.data(), held_.size(), key.data(), key.size()) != nullptr;
  return unpack(room, [&](std::size_t begin, std::size_t end) {
    // What ends in this block: it starts at most key.size() - 1 before it.
    std::size_t from = begin >= key.size() - 1 ? begin - (key.size() - 1) : 0;
    return end - from >= key.size() &&
           ::memmem(room.data() + from, end - from, key.data(), key.size()) != nullptr;
  });
}

bool PackedText::operator==(const PackedText& o) const {
  if (size_ != o.size_) return false;
  if (dictionary_ == o.dictionary_) return held_ == o.held_;
  return text() == o.text();
}

void PackedText::clear() {
  std::string().swap(held_);
  size_ = 0;
  dictionary_ = nullptr;
  pairs_.reset();
}
