#include "app/model/packed_text.h"

#include <lz4.h>
#include <lz4hc.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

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

std::atomic<const std::string*> fixed_dictionary{nullptr};

const std::string* dictionary_for(std::string_view text) {
  if (const std::string* d = fixed_dictionary.load(std::memory_order_acquire)) return d;
  static std::mutex m;
  static std::string filling;
  std::lock_guard lock(m);
  if (const std::string* d = fixed_dictionary.load(std::memory_order_relaxed)) return d;
  filling.append(text.substr(0, std::min(kDictionaryTake, kDictionary - filling.size())));
  if (filling.size() == kDictionary) {
    fixed_dictionary.store(new std::string(std::move(filling)), std::memory_order_release);
    std::string().swap(filling);
  }
  return nullptr;
}

constexpr std::size_t kPairWords = 32;  // 2048 bits
using Pairs = std::array<std::uint64_t, kPairWords>;

constexpr std::size_t aligned(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// A pool block's size, its header within; texts larger than an eighth of it
// get a block of their own, so a block's unused end stays small.
constexpr std::size_t kPoolBlock = 256 * 1024;

thread_local bool pooled = false;

}  // namespace

// Memory for one text or many, given back when the last text in it goes
// (the pool holds one more reference on the block it fills).
struct PackedText::Block {
  std::atomic<std::size_t> refs;
  std::size_t room;  // bytes after this header
  std::size_t used;  // of room
  char* data() { return reinterpret_cast<char*>(this + 1); }
};

struct PackedText::Head {
  Block* block;
  std::size_t size;  // unpacked
  std::size_t held;  // bytes after the head (and the pairs)
  bool packed;
  bool after_dictionary;
  // A packed text's pairs follow the head, then its bytes.
  const std::uint64_t* pairs() const { return reinterpret_cast<const std::uint64_t*>(this + 1); }
  const char* bytes() const { return reinterpret_cast<const char*>(this + 1) + (packed ? sizeof(Pairs) : 0); }
  std::size_t taken() const { return aligned(sizeof(Head) + (packed ? sizeof(Pairs) : 0) + held); }
};

namespace {

using Block = PackedText::Block;

Block* new_block(std::size_t room) {
  return new (::operator new(sizeof(Block) + room)) Block{{1}, room, 0};
}

void release(Block* b) {
  if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    b->~Block();
    ::operator delete(b);
  }
}

// n bytes (a multiple of 8) for one text, in the block returned, which
// counts the text among its references.
std::pair<Block*, char*> room_for(std::size_t n) {
  if (!pooled || n > kPoolBlock / 8) {
    Block* b = new_block(n);
    b->used = n;
    return {b, b->data()};
  }
  struct Pool {
    std::mutex m;
    Block* filling = nullptr;
  };
  static Pool* pool = new Pool;  // lives as long as the process
  std::lock_guard lock(pool->m);
  Block*& b = pool->filling;
  if (!b || b->room - b->used < n) {
    if (b) release(b);
    b = new_block(kPoolBlock - sizeof(Block));
  }
  char* at = b->data() + b->used;
  b->used += n;
  b->refs.fetch_add(1, std::memory_order_relaxed);
  return {b, at};
}

}  // namespace

PackedText::Pooled::Pooled() : was_(pooled) { pooled = true; }
PackedText::Pooled::~Pooled() { pooled = was_; }

PackedText::PackedText(const PackedText& o) noexcept : head_(o.head_) {
  if (head_) head_->block->refs.fetch_add(1, std::memory_order_relaxed);
}

PackedText::~PackedText() {
  if (head_) release(head_->block);
}

std::size_t PackedText::size() const { return head_ ? head_->size : 0; }

std::size_t PackedText::held() const { return head_ ? head_->taken() : 0; }

PackedText::PackedText(std::string_view text) {
  if (text.empty()) return;
  // Packed into this thread's room, then kept in its block.
  thread_local std::string room;
  // With the dictionary, the text is packed after a copy of it in `after`,
  // from a stream that has it loaded (`loaded`, made once a thread). The
  // streams (256 KiB each) are on the heap, made by the threads that pack:
  // in thread-local storage, every thread of the process would hold them.
  struct Streams {
    LZ4_streamHC_t stream, loaded;
  };
  thread_local std::unique_ptr<Streams> streams;
  if (!streams) streams = std::make_unique<Streams>();
  LZ4_streamHC_t& stream = streams->stream;
  LZ4_streamHC_t& loaded = streams->loaded;
  thread_local std::string after;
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
  const bool packed = out < text.size();
  Pairs pairs{};
  if (packed)
    for (std::size_t i = 1; i < text.size(); ++i) {
      unsigned bit = pair_bit((unsigned char)text[i - 1], (unsigned char)text[i]);
      pairs[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
  const Head made{nullptr, text.size(), packed ? out : text.size(), packed, packed && dictionary};
  auto [block, at] = room_for(made.taken());
  Head* head = new (at) Head(made);
  head->block = block;
  char* to = reinterpret_cast<char*>(head + 1);
  if (packed) {
    std::memcpy(to, pairs.data(), sizeof pairs);
    std::memcpy(to + sizeof pairs, room.data(), out);
  } else {
    std::memcpy(to, text.data(), text.size());
  }
  head_ = head;
  if (room.capacity() > (std::size_t{4} << 20)) std::string().swap(room);
  if (after.capacity() > (std::size_t{4} << 20)) {
    std::string().swap(after);
    loaded_for = nullptr;
  }
}

template <class Found>
bool PackedText::unpack(std::string& room, Found&& found) const {
  const std::size_t size = head_->size;
  room.resize_and_overwrite(size, [](char*, std::size_t n) { return n; });
  LZ4_streamDecode_t stream;
  if (head_->after_dictionary) {
    const std::string* d = fixed_dictionary.load(std::memory_order_acquire);
    LZ4_setStreamDecode(&stream, d->data(), int(d->size()));
  } else {
    LZ4_setStreamDecode(&stream, nullptr, 0);
  }
  const char* from = head_->bytes();
  const char* end = from + head_->held;
  std::size_t at = 0;
  while (at < size && end - from >= 2) {
    const int n = int((unsigned char)from[0]) | int((unsigned char)from[1]) << 8;
    from += 2;
    const std::size_t want = std::min(kBlock, size - at);
    // Only the constructor packs the bytes: every block unpacks whole, in place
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
  if (!head_) return {};
  if (!head_->packed) return {head_->bytes(), head_->size};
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
  if (!head_ || key.size() > head_->size) return key.empty();
  if (!head_->packed) return true;
  const std::uint64_t* pairs = head_->pairs();
  for (std::size_t i = 1; i < key.size(); ++i) {
    unsigned bit = pair_bit((unsigned char)key[i - 1], (unsigned char)key[i]);
    if (!(pairs[bit >> 6] >> (bit & 63) & 1)) return false;
  }
  return true;
}

bool PackedText::contains(std::string_view key, std::string& room) const {
  if (key.empty()) return true;
  if (!may_contain(key)) return false;
  if (!head_->packed) return ::memmem(head_->bytes(), head_->size, key.data(), key.size()) != nullptr;
  // Most keys found are found near the start: the start of the first block
  // is looked at before the whole text is unpacked.
  constexpr std::size_t kStart = 1024;
  if (head_->size > 2 * kStart && key.size() <= kStart) {
    const char* from = head_->bytes();
    const int n = int((unsigned char)from[0]) | int((unsigned char)from[1]) << 8;
    const std::string* d = head_->after_dictionary ? fixed_dictionary.load(std::memory_order_acquire) : nullptr;
    const int want = int(std::min(kBlock, head_->size));
    room.resize_and_overwrite(head_->size, [](char*, std::size_t n) { return n; });
    if (n <= int(head_->held) - 2) {
      const int got = LZ4_decompress_safe_partial_usingDict(from + 2, room.data(), n, int(kStart), want,
                                                            d ? d->data() : nullptr, d ? int(d->size()) : 0);
      if (got > 0 && ::memmem(room.data(), std::size_t(got), key.data(), key.size())) return true;
    }
  }
  return unpack(room, [&](std::size_t begin, std::size_t end) {
    // What ends in this block: it starts at most key.size() - 1 before it.
    std::size_t from = begin >= key.size() - 1 ? begin - (key.size() - 1) : 0;
    return end - from >= key.size() &&
           ::memmem(room.data() + from, end - from, key.data(), key.size()) != nullptr;
  });
}

bool PackedText::operator==(const PackedText& o) const {
  if (head_ == o.head_) return true;
  if (size() != o.size()) return false;
  if (head_->packed == o.head_->packed && head_->after_dictionary == o.head_->after_dictionary)
    return std::string_view(head_->bytes(), head_->held) == std::string_view(o.head_->bytes(), o.head_->held);
  return text() == o.text();
}
