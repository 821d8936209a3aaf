// A text kept compressed in memory, for the texts the list holds for every
// recording and reads only to search them: LZ4 in blocks of a few KiB, each
// block packed with the ones before it as its dictionary (after a dictionary
// the texts share), so a search can unpack from the start and stop at the
// first block that shows its key. The bytes live in blocks shared by many
// texts (see Pooled) and never change, so a copy shares them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class PackedText {
 public:
  PackedText() = default;
  // Kept as it is when packing does not make it smaller.
  explicit PackedText(std::string_view text);
  // Copies share the bytes, which never change once packed.
  PackedText(const PackedText& o) noexcept;
  PackedText(PackedText&& o) noexcept : head_(std::exchange(o.head_, nullptr)) {}
  PackedText& operator=(PackedText o) noexcept {
    std::swap(head_, o.head_);
    return *this;
  }
  ~PackedText();

  bool empty() const { return size() == 0; }
  // The text's own size, unpacked.
  std::size_t size() const;
  // The memory it holds (its share of a pool block, or its own block).
  std::size_t held() const;
  // The text, unpacked into room when it is held packed (room keeps its
  // memory from call to call); the view lives as long as room and this.
  std::string_view view(std::string& room) const;
  std::string text() const;
  // Whether the text holds key, unpacking into room only as far as the
  // block where it ends.
  bool contains(std::string_view key, std::string& room) const;
  // False when the text cannot hold key: a packed text lacks one of its
  // pairs of bytes. True says nothing.
  bool may_contain(std::string_view key) const;
  // Empty again, its memory given back.
  void clear() { PackedText().swap(*this); }
  void swap(PackedText& o) noexcept { std::swap(head_, o.head_); }

  // The same text, however it is held (the pairs follow from it).
  bool operator==(const PackedText& o) const;

  // How much of the text one block holds.
  static constexpr std::size_t kBlock = 4096;

  // While one is alive on a thread, the texts it packs are put one after
  // another in large blocks the texts share (no allocator rounding for each),
  // for a pass that packs many; a block goes with the last of its texts.
  // Texts packed outside one (one recording read again) get a block each,
  // so a pool block never takes the texts that replace its own.
  class Pooled {
   public:
    Pooled();
    ~Pooled();
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;

   private:
    bool was_;
  };

 // Where a text's bytes are held (made in the .cpp only).
  struct Block;
  struct Head;

 private:
  // Unpacks blocks into room (size() bytes) until found returns true for
  // the part [0, end) unpacked so far, where the last block began at begin.
  template <class Found>
  bool unpack(std::string& room, Found&& found) const;

  // In a block: the sizes, for a packed text a bit for each pair of bytes it
  // holds, then its bytes (each LZ4 block's packed size, two bytes
  // little-endian, then its bytes; or the text itself).
  const Head* head_ = nullptr;
};
