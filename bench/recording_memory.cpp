// What the loaded recordings of a library hold in memory, field by field,
// read in the app's two passes (the records, then the folded texts), beside
// what the allocator counts as allocated for them.
//
//   bench_recording_memory [count] [--keep folder]
#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/model/library_list.h"
#include "bench/library_gen.h"
#include "core/heap.h"

namespace fs = std::filesystem;

namespace {

using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);

// jemalloc's count of the bytes allocated, after an epoch refresh.
std::size_t stat(const char* name) {
  // Looked up at run time and only once, so the program also runs without jemalloc. In that case
  // each name gets the same mallinfo2() count, and "stats.active" and "stats.resident" read like
  // "stats.allocated".
  static const auto mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
  if (!mallctl) return mallinfo2().uordblks;
  std::uint64_t epoch = 1;
  std::size_t len = sizeof epoch;
  // jemalloc answers from a snapshot of its statistics. Writing the epoch takes a new one; without
  // it a later reading could repeat an earlier one.
  mallctl("epoch", &epoch, &len, &epoch, len);
  std::size_t out = 0;
  len = sizeof out;
  mallctl(name, &out, &len, nullptr, 0);
  return out;
}
std::size_t allocated() { return stat("stats.allocated"); }

// The heap block behind a pointer (what the allocator gives for it).
std::size_t block(const void* p) { return p ? malloc_usable_size(const_cast<void*>(p)) : 0; }

// libstdc++ keeps up to 15 characters inside the string object, 16 bytes from its start. Data
// found there has no heap block and counts 0; a string of 16 characters counts its whole block.
std::size_t held(const std::string& s) { return s.data() == reinterpret_cast<const char*>(&s) + 16 ? 0 : block(s.data()); }
std::size_t held(const FolderPath& p) { return held(p.native()); }
std::size_t held(double) { return 0; }
std::size_t held(const Interned&) { return 0; }  // the process's one copy
std::size_t held(const InternedText&) { return 0; }
// The characters follow a 4-byte number in the same block, so the block starts 4 bytes before
// data(). malloc_usable_size needs exactly that start.
std::size_t held(const CompactText& t) { return t ? block(t->data() - sizeof(std::uint32_t)) : 0; }
// Declared ahead for the optional and Boxed templates below: for types from other namespaces, a
// template's call finds a helper of this unnamed namespace only when it is declared above the
// template.
std::size_t held(const StepSeconds& s);
template <class T>
std::size_t held(const std::vector<T>& v);
template <class K, class V>
std::size_t held(const std::map<K, V>& m);
// The value lies inside the optional and so is in its owner's size already; only what it points to
// is added.
template <class T>
std::size_t held(const std::optional<T>& o) {
  return o ? held(*o) : 0;
}
// Unlike an optional, the box keeps its value in a heap block, so that block is added to what the
// value holds.
template <class T>
std::size_t held(const Boxed<T>& o) {
  return o ? block(&*o) + held(*o) : 0;
}
template <class T>
std::size_t held(const std::vector<T>& v);
// Counts a tree node an entry, worked out from sizes rather than asked of the allocator: two short
// std::strings make 32 + 64 = 96 bytes.
template <class K, class V>
std::size_t held(const std::map<K, V>& m) {
  std::size_t n = 0;
  for (const auto& [k, v] : m) n += 32 + sizeof(std::pair<const K, V>) + held(k) + held(v);
  return n;
}
std::size_t held(const Json& j) {
  // An estimate: each value's own block for what it holds.
  std::size_t n = 0;
  // Numbers, booleans and null take none of these branches and add 0, since the parent's slot
  // covers them. An array of three numbers counts 24 + 3 * sizeof(Json).
  if (j.is_object()) {
    n += 32 + j.size() * (sizeof(std::string) + sizeof(Json));
    for (const auto& [k, v] : j.items()) n += held(k) + held(v);
  } else if (j.is_array()) {
    n += 24 + j.size() * sizeof(Json);
    for (const Json& v : j) n += held(v);
  } else if (j.is_string()) {
    n += 32 + held(j.get_ref<const std::string&>());
  }
  return n;
}
std::size_t held(const StepSeconds& s) {
  return block(s.data());  // the names are the process's
}
// As in the other struct overloads, the struct's own size is left out, because the vector block or
// box around it counts that. A field missing from the sum goes uncounted without any error.
std::size_t held(const Speaker& s) {
  return held(s.label) + held(s.name) + held(s.display) + held(s.confidence) + held(s.source) + held(s.evidence);
}
std::size_t held(const Action& a) {
  return held(a.id) + held(a.text) + held(a.owner) + held(a.owner_text) + held(a.due) + held(a.at) + held(a.ticked);
}
std::size_t held(const Point& p) { return held(p.text) + held(p.at) + held(p.terms) + held(p.speaker); }
std::size_t held(const library::Turn& t) { return held(t.speaker) + held(t.text); }
std::size_t held(const library::UnknownTerm& t) {
  return held(t.heard) + held(t.guess) + held(t.spelling) + held(t.kind) + held(t.speaker);
}
// The body stands below the element types' overloads so that its call finds them. The block
// includes spare capacity, and a null data() counts 0.
template <class T>
std::size_t held(const std::vector<T>& v) {
  std::size_t n = block(v.data());
  for (const T& x : v) n += held(x);
  return n;
}
std::size_t held(const Meta& m) {
  return held(m.id) + held(m.title) + held(m.recorded_at) + held(m.source) + held(m.status) + held(m.queued_at) +
         held(m.kind) + held(m.source_path) + held(m.step_seconds) + held(m.redo) + held(m.started_at) +
         held(m.step_started_at) + held(m.error);
}
std::size_t held(const library::Note& n) {
  return held(n.kind) + held(n.ideas) + held(n.title) + held(n.summary) + held(n.decisions) + held(n.actions) +
         held(n.open_questions) + held(n.doubts);
}
std::size_t held(const UserState& s) {
  return held(s.actions_done) + held(s.folder) + held(s.filed_by) + held(s.checked_doubts) + held(s.reviewed) +
         held(s.ticks_to_carry) + held(s.lost_ticks);
}
std::size_t held(const CalendarLink& c) {
  return held(c.event_id) + held(c.title) + held(c.start) + held(c.end) + held(c.attendees) + held(c.organizer) +
         held(c.calendar);
}
std::size_t held(const library::Transcript& t) { return held(t.speakers) + held(t.turns); }

// Sums bytes by name, keeping the order in which names first came, which is the order printed.
// Names are compared as text but stored as pointers, so they must outlive the tally; string
// literals do.
struct Tally {
  std::vector<std::pair<const char*, std::size_t>> parts;
  void add(const char* name, std::size_t n) {
    for (auto& [k, v] : parts)
      if (std::string_view(k) == name) {
        v += n;
        return;
      }
    parts.emplace_back(name, n);
  }
};

}  // namespace

int main(int argc, char** argv) {
  auto [count, root, kept] = bench::library_args(argc, argv, "bench_recording_memory");
  fs::path data = root / "data";
  bench::make_or_reuse(data, count);

  heap::give_back();
  // Taken after the library is made, so what making it left allocated is subtracted from the later
  // readings.
  const std::size_t before = allocated();
  const auto f0 = std::chrono::steady_clock::now();
  std::vector<Recording> recordings = library::load(data, Recording::Pass::Head);
  const double first_took = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
  const std::size_t after_first = allocated();
  const auto t0 = std::chrono::steady_clock::now();
  {
    // The inner scope destroys the wanted list and what is left of the texts before the next
    // reading, which would otherwise count them as held by the recordings.
    library::TextsWanted wanted = library::texts_wanted(data, recordings);
    auto texts = library::read_texts(wanted);
    library::take_texts(recordings, wanted, std::move(texts));
  }
  const double texts_took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  heap::give_back();
  const std::size_t after_texts = allocated();
  library::ListKeys keys = library::list_keys(recordings);
  const std::size_t after_keys = allocated();
  heap::give_back();
  // These are for the whole process, with nothing subtracted, as is the allocated figure printed
  // beside them.
  const std::size_t resident = stat("stats.resident"), active = stat("stats.active");

  const double n = double(recordings.size());
  Tally t;
  // Uses capacity, not size, so unused slots are shared out too: 10,000 recordings in 16,384 slots
  // come to about 1.64 times sizeof(Recording) each.
  t.add("Recording itself (sizeof, vector slot)", recordings.capacity() * sizeof(Recording));
  std::size_t packed = 0, unpacked = 0;
  for (const Recording& r : recordings) {
    t.add("folder path", held(r.folder));
    t.add("meta", held(r.meta));
    // Already within "meta" above; listed again only to show its share, as "note actions" is
    // within the note. The total below skips both names.
    t.add("meta.step_seconds", held(r.meta.step_seconds));
    t.add("transcript (speakers)", r.transcript ? held(*r.transcript) : 0);
    t.add("note (kind, title, actions)", r.note ? held(*r.note) : 0);
    t.add("note actions", r.note ? held(r.note->actions) : 0);
    // The box's block is counted only when boxed() says there is one; otherwise the state adds 0.
    t.add("state", r.state.boxed() ? block(&*r.state) + held(*r.state) : 0);
    t.add("calendar", r.calendar ? block(&*r.calendar) + held(*r.calendar) : 0);
    t.add("unknown_terms", r.unknown_terms.boxed() ? block(&*r.unknown_terms) + held(*r.unknown_terms) : 0);
    t.add("suggested_folder", held(r.suggested_folder));
    t.add("folded_transcript (packed, its pairs)", r.folded_transcript.held());
    t.add("term_turns", r.term_turns.boxed() ? block(&*r.term_turns) + held(*r.term_turns) : 0);
    t.add("note actions, packed", r.note_actions.held());
    packed += r.folded_transcript.held();
    unpacked += r.folded_transcript.size();
  }
  t.add("list keys: folded titles", keys.folded_titles.held());
  t.add("list keys: days", block(keys.days.data()));

  std::printf("%zu recordings; sizeof(Recording) %zu, Meta %zu, Note %zu, UserState %zu, CalendarLink %zu\n",
              recordings.size(), sizeof(Recording), sizeof(Meta), sizeof(library::Note), sizeof(UserState),
              sizeof(CalendarLink));
  // Each figure is measured from the same start, so they add up as they go: the texts alone cost
  // the second less the first.
  std::printf("allocated a recording: first pass %.0f B, with texts %.0f B, with list keys %.0f B\n",
              double(after_first - before) / n, double(after_texts - before) / n, double(after_keys - before) / n);
  std::printf("the allocator's pages: %.0f MiB active, %.0f MiB resident for %.0f MiB allocated\n",
              double(active) / 1048576, double(resident) / 1048576, double(after_keys) / 1048576);
  std::printf("folded text a recording: %.0f B unpacked, %.0f B packed; the first pass read in %.0f ms, the texts in %.0f ms\n",
              double(unpacked) / n, double(packed) / n, first_took * 1e3, texts_took * 1e3);
  std::size_t counted = 0;
  for (const auto& [name, bytes] : t.parts) {
    std::printf("  %-40s %8.0f B\n", name, double(bytes) / n);
    // Skips the two parts listed twice. With 700 B of meta, 120 B of it step_seconds, the total
    // takes 700, not 820. Both names must match those given to add() exactly.
    if (std::string_view(name) != "meta.step_seconds" && std::string_view(name) != "note actions") counted += bytes;
  }
  // To be held against the "with list keys" figure above: the difference is what the overloads
  // estimate wrongly or do not see.
  std::printf("  %-40s %8.0f B\n", "counted", double(counted) / n);
  return 0;
}
