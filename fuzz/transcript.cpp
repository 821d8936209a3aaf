// transcript.json on every path: each reader of the table must give the
// same record on every input they all accept, and the ones marked so must
// accept exactly the same inputs. A new reader is one line of the table.
#include "core/transcript.h"
#include "fuzz/records.h"

namespace {

struct Path {
  const char* name;
  Result<library::Transcript> (*read)(std::string_view);
  bool same_inputs;  // accepts exactly what the pull reader accepts
};

const Path kPaths[] = {
    {"pull reader", library::Transcript::parse_by_reader, true},
    {"simdjson, else the pull reader", library::Transcript::parse, true},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  (void)fuzz::record<library::Transcript>(text);
  Result<library::Transcript> first = kPaths[0].read(text);
  for (const Path& p : kPaths) {
    Result<library::Transcript> t = p.read(text);
    if (p.same_inputs) FUZZ_CHECK(t.has_value() == first.has_value(), p.name);
    if (t && first) FUZZ_CHECK(*t == *first, p.name);
  }
  // The first pass's reader fails where the full read fails and gives its
  // head; a start's speakers, where the whole file reads, are the file's.
  Result<library::TranscriptHead> head = library::TranscriptHead::parse(text);
  FUZZ_CHECK(head.has_value() == first.has_value(), "first pass");
  if (first) {
    library::TranscriptHead whole = library::TranscriptHead::of(library::Transcript(*first));
    if (head) FUZZ_CHECK(*head == whole, "first pass");
    if (auto start = library::TranscriptHead::from_start(text)) FUZZ_CHECK(start->speakers == whole.speakers, "start");
  }
  return 0;
}
