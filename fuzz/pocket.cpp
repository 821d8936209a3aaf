// The Pocket importer over the API's answers: each answer is a piece of the
// input (pieces end at a NUL byte), handed out in the order the importer
// asks; the downloads are a few bytes. What it imports reads back as a
// recording.
#include <set>

#include "core/files.h"
#include "core/import_pocket.h"
#include "core/meta.h"
#include "fuzz/fuzz.h"

namespace {

class Answers : public importers::Pocket {
 public:
  explicit Answers(std::string_view input) : rest_(input) {}

  Result<Json> get(std::string_view, const importers::QueryPairs&) override {
    if (rest_.empty()) return Error("no more answers");
    size_t end = rest_.find('\0');
    std::string_view piece = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    // As the API client reads a body.
    auto value = json::parse(piece);
    if (!value) return std::move(value.error()).context("error decoding response body");
    return std::move(*value);
  }

  Result<std::filesystem::path> fetch(const std::string& address, const std::filesystem::path& destination) override {
    std::filesystem::path done = destination;
    done += importers::audio_extension(address, std::nullopt);
    std::filesystem::path part = done;
    part += ".part";
    fuzz::put(part, "ID3 audio");
    return done;
  }

 private:
  std::string_view rest_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool dry_run = data[0] == 'd';
  auto library = fuzz::scratch() / "library";
  std::filesystem::remove_all(library);
  std::filesystem::create_directories(library);
  Answers api(fuzz::text(data + 1, size - 1));
  Result<Imported> done = importers::pocket(library, api, dry_run);
  if (!done) {
    FUZZ_CHECK(!done.error().full().empty());
    return 0;
  }
  if (dry_run) FUZZ_CHECK(done->imported.empty());
  std::set<std::string> seen;
  for (const auto& id : done->imported) {
    FUZZ_CHECK(seen.insert(id).second, "imported twice: " + id);
    Result<Meta> m = files::read<Meta>(library / id / "meta.json");
    FUZZ_CHECK(m, m ? "" : m.error().full());
  }
  for (const auto& line : done->report) FUZZ_CHECK(!line.empty());
  return 0;
}
