// A text kept compressed in memory, for the texts the list holds for every
// recording and reads only to search them: LZ4 in blocks of a few KiB, each
// block packed with the ones before it as its dictionary (after a dictionary
// the texts share), so a search can unpack from the start and stop at the
// first block that shows its key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class PackedText {
 public:
  PackedText() = default;
  // Kept as it is when packing does not make it smaller.
  explicit PackedText(std::string_view text);

  bool empty() const { return size_ == 0; }
  // The text's own size, unpacked.
  std::size_t size() const { return size_; }
  // The memory it holds.
  std::size_t held() const { return held_.capacity(); }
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
  void clear();

  // The same text, however it is held (the pairs follow from it).
  bool operator==(const PackedText& o) const;

  // How much of the text one block holds.
  static constexpr std::size_t kBlock = 4096;

 private:
  // Unpacks blocks into room (size_ bytes) until found returns true for
  // the part [0, end) unpacked so far, where the last block began at begin.
  template <class Found>
  bool unpack(std::string& room, Found&& found) const;

  // Each block's packed size (two bytes, little-endian) then its bytes; or
  // the text itself, when that is no larger.
  std::string held_;
  std::size_t size_ = 0;
  // For a text held packed: a bit for each pair of bytes it holds, by a
  // hash of the pair, so a search skips most texts without unpacking them.
  using Pairs = std::array<std::uint64_t, 32>;
  std::shared_ptr<const Pairs> pairs_;
  // The dictionary it was packed with after the blocks before it, if any.
  const std::string* dictionary_ = nullptr;
};
