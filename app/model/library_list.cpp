/*
 * Turns a data folder into the lists, headings and row texts of a recordings library. split_newest
 * picks the last names for a quick first read, load reads folders in parallel and sorts them, and
 * merge adds the rest. Texts left pending pass through texts_wanted, read_texts and take_texts in
 * that order. listed filters by sidebar choice and search, narrowed searches an earlier result
 * again, and sections groups the outcome. Refs point into the caller's vector and ListKeys goes by
 * position in it, so both must be made again when it is reordered.
 */
#include "app/model/library_list.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <sys/resource.h>

#include <thread>

#include <fmt/format.h>

#include "core/heap.h"
#include "core/files.h"
#include "core/parallel.h"
#include "core/strings.h"

namespace fs = std::filesystem;

namespace library {
namespace {

bool kind_is_memo(const Recording& r) { return r.is_memo(); }

// The recording being processed counts as in line too, so it belongs to the queue and to its
// count.
bool in_line(RunState s) { return s == RunState::Waiting || s == RunState::Processing; }

// A kind in the meta decides alone, even while the recording waits. Without one the recording
// stays out until its run is neither waiting nor processing, as it may yet turn out to be a memo.
bool in_conversations(const Recording& r) {
  if (r.meta.kind) return *r.meta.kind != "memo";
  return !in_line(Recording::run_state(r));
}

// Actions and Dictionary have no case here and pass the same recordings as All. Queue is handled
// in listed beforehand, since it needs an order of its own and not just a filter.
bool passes(const Recording& r, const Sidebar& choice) {
  switch (choice.kind) {
    case Sidebar::Memos: return kind_is_memo(r);
    case Sidebar::Review: return to_review(r);
    case Sidebar::Folder: return r.state->folder && *r.state->folder == choice.name;
    default: return in_conversations(r);
  }
}

// day() with the day before today worked out once by the caller; put
// together by hand, as a list may need one heading per recording.
std::string day_heading(const moment::Date& date, const moment::Date& today, const moment::Date& yesterday) {
  if (date == today) return "Today";
  if (date == yesterday) return "Yesterday";
  std::string out;
  // With full English names the longest heading, "Wednesday 30 September", has 22 characters, so
  // it fits without growing.
  out.reserve(24);
  out += moment::weekday_name(moment::weekday(date));
  out += ' ';
  out += std::to_string(date.day);
  out += ' ';
  out += moment::month_name(date.month);
  return out;
}

// Readers for count folders: one for a few, else one core fewer than the
// machine has (at most 16), so the main thread keeps one.
std::size_t readers_for(std::size_t count) {
  if (count < 64) return 1;
  // hardware_concurrency may return 0 when it cannot tell; taking at least 2 keeps cores - 1 at 1
  // or more. 8 cores give a limit of 7 readers, 32 cores the limit of 16.
  std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
  return parallel::workers_for(count, 1, std::min<std::size_t>(16, cores - 1));
}

// Loads the folders in parallel into their slots; order is kept.
std::vector<std::optional<Recording>> load_all(const fs::path& data_folder, const std::vector<fs::path>& paths,
                                               Recording::Pass pass) {
  // The slots exist before the threads start and each index writes its own, so no lock is needed
  // and slot i belongs to paths[i]. A slot may be empty, and the caller must check it.
  std::vector<std::optional<Recording>> out(paths.size());
  const files::Within library(data_folder);
  parallel::for_each(paths.size(), readers_for(paths.size()),
                     [&](std::size_t, std::size_t i) { out[i] = Recording::load(paths[i], &library, pass); });
  return out;
}

}  // namespace

// Suits nouns whose plural only adds an s: 1 gives "1 idea", 0 gives "0 ideas".
std::string counted(std::size_t n, std::string_view noun) { return fmt::format("{} {}{}", n, noun, n == 1 ? "" : "s"); }

// from_key reads these words back, so a word changed here must change there too.
std::string Sidebar::key() const {
  switch (kind) {
    case All: return "all";
    case Memos: return "memos";
    case Actions: return "actions";
    case Review: return "review";
    case Queue: return "queue";
    case Dictionary: return "dictionary";
    case Folder: return "folder=" + name;
  }
  return "all";
}

// The folder name is all that follows the 7 characters of "folder=", so a name may itself hold an
// equals sign. Unknown text gives All, as does "all" itself.
Sidebar Sidebar::from_key(std::string_view key) {
  if (key == "memos") return Memos;
  if (key == "queue") return Queue;
  if (key == "review") return Review;
  if (key == "actions") return Actions;
  if (key == "dictionary") return Dictionary;
  if (key.starts_with("folder=")) return Sidebar(Folder, std::string(key.substr(7)));
  return All;
}

namespace {

// The error_code form makes an entry that is missing or cannot be examined count as having no
// meta.json, where the other form could throw.
bool has_meta(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "meta.json", ec);
}

// The last part of a listed path, without making a path of it.
std::string_view name_of(std::string_view s) {
  // "/data/a1" gives "a1", and text without a slash is its own name. A path ending in a slash
  // would give an empty name.
  std::size_t slash = s.rfind('/');
  return slash == std::string_view::npos ? s : s.substr(slash + 1);
}

// Two listed paths, or two recordings' folders.
constexpr auto by_name = [](const auto& a, const auto& b) { return name_of(a.native()) < name_of(b.native()); };

// The library's entries, none tested yet, in the listing's order; with
// folders, also how many of them are folders (the listing knows their type).
std::vector<fs::path> listed(const fs::path& data_folder, std::size_t* folders = nullptr) {
  std::vector<fs::path> paths;
  std::error_code ec;
  fs::directory_iterator it(data_folder, ec), end;
  // A folder that cannot be opened gives an empty list and leaves *folders as the caller set it.
  if (ec) return {};
  std::size_t dirs = 0;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    // Kept apart from ec, so an entry whose type cannot be told is merely not counted and does not
    // end the listing.
    std::error_code type_ec;
    if (folders && it->is_directory(type_ec)) ++dirs;
    paths.push_back(it->path());
  }
  // After a listing cut short by an error the entries read so far are still returned, but their
  // count would be too low, so 0 is reported.
  if (folders) *folders = ec ? 0 : dirs;
  return paths;
}

// The library's entries by name, none tested yet.
std::vector<fs::path> entries(const fs::path& data_folder) {
  std::vector<fs::path> paths = listed(data_folder);
  std::sort(paths.begin(), paths.end(), by_name);
  return paths;
}

// A whole read's order: newest first, undated last, then by folder name.
bool listed_before(const Recording& a, const std::optional<moment::Local>& a_at, const Recording& b,
                   const std::optional<moment::Local>& b_at) {
  // Two recordings of the same moment pass both tests and, like two undated ones, are told apart
  // by folder name. That keeps the order independent of the order they came in.
  if (a_at && b_at) {
    if (*a_at > *b_at) return true;
    if (*b_at > *a_at) return false;
  } else if (a_at.has_value() != b_at.has_value()) {
    return a_at.has_value();
  }
  return by_name(a.folder, b.folder);
}

}  // namespace

std::vector<Recording> load(const fs::path& data_folder, Recording::Pass pass) {
  std::vector<fs::path> paths = entries(data_folder);
  std::erase_if(paths, [](const fs::path& p) { return !has_meta(p); });
  return load(data_folder, paths, pass);
}

std::vector<Recording> load(const fs::path& data_folder, std::span<const fs::path> folders, Recording::Pass pass) {
  std::vector<fs::path> paths;
  paths.reserve(folders.size());
  for (const fs::path& p : folders)
    if (has_meta(p)) paths.push_back(p);
  // The sort by date further down is stable, so this name order survives among equal dates and
  // among the undated. merge gets the same order from listed_before; the two must stay in step.
  std::sort(paths.begin(), paths.end(), by_name);

  std::vector<std::optional<Recording>> loaded = load_all(data_folder, paths, pass);
  // Each date is worked out once and only these small items are sorted; the recordings themselves
  // move once, at the end.
  struct Item {
    std::optional<moment::Local> at;
    std::size_t index;
  };
  std::vector<Item> order;
  order.reserve(loaded.size());
  for (std::size_t i = 0; i < loaded.size(); ++i)
    if (loaded[i]) order.push_back({Recording::recorded_at(*loaded[i]), i});
  std::stable_sort(order.begin(), order.end(), [](const Item& a, const Item& b) {
    if (a.at && b.at) return *a.at > *b.at;
    return a.at.has_value() && !b.at.has_value();
  });
  std::vector<Recording> out;
  out.reserve(order.size());
  for (const Item& item : order) out.push_back(std::move(*loaded[item.index]));
  // The readers' heaps keep what their parses freed, in pages between what
  // the recordings hold: given back (a first pass's are once its texts are in).
  if (pass == Recording::Pass::Listed) heap::give_back();
  return out;
}

// Newest is judged by folder name alone, as no recording has been read yet: first gets up to
// `newest` folders with a meta.json, the greatest name first, and later keeps the others. The
// order by date comes with load and merge.
Split split_newest(const fs::path& data_folder, std::size_t newest) {
  Split out;
  out.later = listed(data_folder, &out.folders);
  // Only the last names are looked at before the first screen: those are put
  // at the end in order; the rest stay as listed (a read sorts its folders).
  std::size_t at = out.later.size();
  // From `sorted` to the end the names are in order and none is smaller than a name before it.
  // `at` walks down through that part and never passes below it without sorting more.
  std::size_t sorted = at;
  auto sort_more = [&](std::size_t want) {
    // With 1000 names and newest 30, the first call wants 60: nth_element moves the 60 greatest to
    // positions 940 and up, and only those are sorted. The other 940 are never put in full order.
    std::size_t from = want >= sorted ? 0 : sorted - want;
    auto begin = out.later.begin();
    std::nth_element(begin, begin + std::ptrdiff_t(from), begin + std::ptrdiff_t(sorted), by_name);
    std::sort(begin + std::ptrdiff_t(from), begin + std::ptrdiff_t(sorted), by_name);
    sorted = from;
  };
  while (at > 0 && out.first.size() < newest) {
    // Twice what is missing is prepared, at least 32 names, so entries without a meta.json seldom
    // force another round. At the start at equals sorted, so the first pass always sorts.
    if (at == sorted) sort_more(std::max<std::size_t>(newest - out.first.size(), 16) * 2);
    --at;
    if (has_meta(out.later[at])) out.first.push_back(std::move(out.later[at]));
  }
  // What is left from `at` on has no meta.json: a whole read skips it too.
  out.later.resize(at);
  return out;
}

// A folder name already loaded wins, so what has changed in that recording since its read is kept.
// Returns how many were added; at 0 the vector is untouched, otherwise it is rebuilt and earlier
// Refs and ListKeys no longer fit it.
std::size_t merge(std::vector<Recording>& loaded, std::vector<Recording> later) {
  std::unordered_set<std::string> present;
  for (const Recording& r : loaded) present.insert(std::string(name_of(r.folder.native())));
  std::size_t before = loaded.size();
  for (Recording& r : later)
    if (!present.contains(std::string(name_of(r.folder.native())))) loaded.push_back(std::move(r));
  std::size_t put = loaded.size() - before;
  if (put == 0) return 0;
  // Dates are looked up once for every recording, since the comparison would otherwise ask for
  // them again and again.
  std::vector<std::optional<moment::Local>> at(loaded.size());
  std::vector<std::size_t> order(loaded.size());
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    at[i] = Recording::recorded_at(loaded[i]);
    order[i] = i;
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return listed_before(loaded[a], at[a], loaded[b], at[b]); });
  std::vector<Recording> out;
  out.reserve(loaded.size());
  for (std::size_t i : order) out.push_back(std::move(loaded[i]));
  loaded = std::move(out);
  return put;
}

// Takes just the folder and unknown_terms of each pending recording. read_texts then works from
// this list and not from the live vector, which may be merged or reordered before take_texts runs.
TextsWanted texts_wanted(const fs::path& data_folder, std::span<const Recording> recordings) {
  TextsWanted out{data_folder, {}};
  out.recordings.reserve(std::size_t(std::count_if(recordings.begin(), recordings.end(),
                                                   [](const Recording& r) { return r.text_pending; })));
  for (const Recording& r : recordings)
    if (r.text_pending) {
      Recording& w = out.recordings.emplace_back();
      w.folder = r.folder;
      w.unknown_terms = r.unknown_terms;
    }
  return out;
}

// Slot i of the result belongs to wanted.recordings[i], which take_texts relies on, so the list
// must not change between the two calls.
std::vector<std::optional<recording::Text>> read_texts(const TextsWanted& wanted) {
  const auto& list = wanted.recordings;
  std::vector<std::optional<recording::Text>> out(list.size());
  const files::Within library(wanted.data_folder);
  // Below the main thread's priority, which draws meanwhile.
  parallel::for_each(list.size(), readers_for(list.size()), [&](std::size_t, std::size_t i) {
    // On Linux, setpriority with 0 acts on the calling thread, and the thread_local initialiser
    // runs it once per thread however many texts follow. The thread keeps the raised nice value
    // after this job.
    thread_local bool lowered = (setpriority(PRIO_PROCESS, 0, 10), true);
    (void)lowered;
    // Many texts: packed into blocks they share.
    const PackedText::Pooled pooled;
    out[i] = recording::read_text(list[i], library);
  });
  return out;
}

// Texts find their recording by folder path, not by position, as a merge may have moved it. One
// that is no longer pending is skipped, so a text it got in the meantime stays. `texts` must come
// from read_texts with this same `wanted`.
std::size_t take_texts(std::vector<Recording>& recordings, const TextsWanted& wanted,
                       std::vector<std::optional<recording::Text>> texts) {
  std::unordered_map<std::string_view, std::size_t> at;
  for (std::size_t i = 0; i < wanted.recordings.size(); ++i) at.emplace(wanted.recordings[i].folder.native(), i);
  std::size_t put = 0;
  for (Recording& r : recordings) {
    if (!r.text_pending) continue;
    auto it = at.find(r.folder.native());
    if (it == at.end()) continue;
    recording::take_text(r, std::move(texts[it->second]));
    ++put;
  }
  return put;
}

Refs queue(std::span<const Recording> recordings) {
  struct Item {
    const Recording* r;
    bool processing;
  };
  std::vector<Item> items;
  for (const Recording& r : recordings) {
    RunState s = Recording::run_state(r);
    if (in_line(s)) items.push_back({&r, s == RunState::Processing});
  }
  // Processing comes first, then waiting without a queued_at, then by queued_at, oldest first.
  // Waiting at 10:05, 10:00 and with no time gives none, 10:00, 10:05; two without a time compare
  // equal and keep their order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.processing != b.processing) return a.processing;
    const auto& qa = a.r->meta.queued_at;
    const auto& qb = b.r->meta.queued_at;
    if (!qa || !qb) return !qa && qb.has_value();
    return *qa < *qb;
  });
  Refs out;
  out.reserve(items.size());
  for (const Item& i : items) out.push_back(i.r);
  return out;
}

// A failed run asks for review even when it is a memo. A done one does so only as a non-memo with
// unsure speakers, until it is marked reviewed.
bool to_review(const Recording& r) {
  RunState s = Recording::run_state(r);
  if (s == RunState::Failed) return true;
  return s == RunState::Done && !kind_is_memo(r) && Recording::unsure_speakers(r) > 0 && !r.state->reviewed;
}

// All titles share one string and at_ holds each one's place in it. A new title is appended and
// the old text stays behind unused, so setting one costs little until the string is packed again.
void ListKeys::Titles::set(std::size_t i, std::string_view title) {
  in_use_ += title.size();
  in_use_ -= at_[i].size;
  // Places are 32-bit, so the string must not outgrow them. It is also packed once waste
  // dominates: with 10,000 bytes in use, when it is longer than 24,096. The extra 4096 keeps small
  // lists from being packed at every change.
  if (text_.size() + title.size() > std::numeric_limits<std::uint32_t>::max() || text_.size() > 2 * in_use_ + 4096) {
    // Made again from the titles in use, i's new one among them.
    std::string text;
    text.reserve(in_use_ + in_use_ / 4);
    // Each title is found through its old place before that place is overwritten, and text_ is
    // replaced only after the last copy, so the views stay valid throughout.
    for (std::size_t j = 0; j < at_.size(); ++j) {
      const std::string_view t = j == i ? title : (*this)[j];
      at_[j] = {std::uint32_t(text.size()), std::uint32_t(t.size())};
      text += t;
    }
    text_ = std::move(text);
    return;
  }
  at_[i] = {std::uint32_t(text_.size()), std::uint32_t(title.size())};
  text_ += title;
}

// Entry i belongs to recordings[i]. Both lists get their full size first, because remake_keys
// writes to a slot that must exist.
ListKeys list_keys(std::span<const Recording> recordings) {
  ListKeys keys;
  keys.folded_titles.resize(recordings.size());
  keys.days.resize(recordings.size());
  for (std::size_t i = 0; i < recordings.size(); ++i) remake_keys(keys, i, recordings[i]);
  keys.folded_titles.shrink_to_fit();
  return keys;
}

// To be called when one recording's title or date has changed, so the others need no folding
// again. Setting a title may move the shared text, which ends views taken from folded_titles
// before. An undated recording gets no day.
void remake_keys(ListKeys& keys, std::size_t at, const Recording& r) {
  keys.folded_titles.set(at, recording::folded_title(r));
  auto recorded = Recording::recorded_at(r);
  keys.days[at] = recorded ? std::optional(recorded->date) : std::nullopt;
}

namespace {

// Threads that live with the program for the searches, so a keystroke makes
// none: run shares a job out to them, this thread among them.
class SearchThreads {
 public:
  static SearchThreads& get() {
    static SearchThreads* threads = new SearchThreads;  // never joined: they wait until the program ends
    return *threads;
  }

  // Calls job(worker) for each worker below workers, worker 0 on this
  // thread, and returns when all have returned; false, with nothing called,
  // while another thread's job runs.
  bool run(std::size_t workers, const std::function<void(std::size_t)>& job) {
    // Trying instead of waiting lets the caller do the work another way at once; matching falls
    // back to parallel::for_each.
    std::unique_lock busy(busy_, std::try_to_lock);
    if (!busy) return false;
    {
      std::lock_guard lock(m_);
      // Only missing threads are made: for 4 workers with 1 helper already started, 2 more. The
      // round is set up under the same lock, so a new thread finds it complete.
      for (std::size_t i = started_; i + 1 < workers; ++i, ++started_) std::thread([this] { serve(); }).detach();
      job_ = &job;
      wanted_ = workers - 1;
      taken_ = 0;
      ++round_;
    }
    wake_.notify_all();
    std::exception_ptr failed;
    try {
      job(0);
    } catch (...) {
      failed = std::current_exception();  // thrown once the others are done with the job
    }
    std::unique_lock lock(m_);
    // A helper that wakes late finds taken_ at wanted_ and leaves the job alone, which may be gone
    // once run returns. Fewer workers than asked may therefore take part, so a job must hand out
    // its pieces through a shared counter, as matching does.
    wanted_ = taken_;  // those not started yet are not waited for: the job is shared out already
    done_.wait(lock, [&] { return running_ == 0; });
    job_ = nullptr;
    if (failed) std::rethrow_exception(failed);
    return true;
  }

 private:
  void serve() {
    // round_ is at least 1 when a new thread first gets the lock, so it joins the current round
    // without needing the wake-up.
    std::uint64_t seen = 0;
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return round_ != seen; });
      seen = round_;
      if (taken_ >= wanted_) continue;
      // Numbers start at 1, as 0 is the calling thread's. The number, running_ and the job pointer
      // are taken under one lock, so run cannot finish between them.
      const std::size_t worker = ++taken_;
      ++running_;
      const auto* job = job_;
      lock.unlock();
      (*job)(worker);
      lock.lock();
      if (--running_ == 0) done_.notify_all();
    }
  }

  // busy_ is held for a whole run and lets one job in at a time; m_ guards the fields below for
  // short moments.
  std::mutex busy_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t)>* job_ = nullptr;
  // started_ counts the threads made so far, wanted_ the helper places in this round, taken_ those
  // handed out and running_ the helpers still inside the job. round_ tells a sleeping thread that
  // a new job has come.
  std::size_t started_ = 0, wanted_ = 0, taken_ = 0, running_ = 0;
  std::uint64_t round_ = 0;
};

// Those of candidates (recordings of the span) that match a search, in their
// order, each with its folded title from keys when they are the recordings'.
// Many texts to unpack and scan are shared out over several threads.
Refs matching(Refs candidates, std::span<const Recording> recordings, std::string_view search,
              const ListKeys* keys) {
  const std::string key = recording::search_key(search);
  // A search that leaves no key, such as an empty one, filters nothing.
  if (key.empty()) return candidates;
  if (keys && keys->folded_titles.size() != recordings.size()) keys = nullptr;
  // Each candidate's title and pairs are looked at (memory far apart: most
  // of a search that finds nothing in a large library), and only the texts
  // that may hold the key are unpacked: many are shared out.
  constexpr std::size_t kPerWorker = 512, kChunk = 64;
  const std::size_t workers =
      candidates.size() < 2 * kPerWorker ? 1 : parallel::workers_for(candidates.size(), kPerWorker, 12);
  // Bytes and not vector<bool>, whose neighbouring entries share storage: threads writing them
  // side by side would race.
  std::vector<char> hit(candidates.size());
  // One buffer per worker, reused from text to text and never shared between threads.
  std::vector<std::string> bufs(workers);
  // Rounded up: 1000 candidates make 16 chunks, the last with 40. Chunks are small so that a
  // worker who meets long texts does not hold up the rest.
  const std::size_t chunks = (candidates.size() + kChunk - 1) / kChunk;
  auto look = [&](std::size_t w, std::size_t chunk) {
    for (std::size_t i = chunk * kChunk; i < std::min(candidates.size(), (chunk + 1) * kChunk); ++i) {
      const Recording& r = *candidates[i];
      std::string_view title;
      // The position comes from the address, so every candidate must point into `recordings`.
      if (keys) title = keys->folded_titles[std::size_t(&r - recordings.data())];
      hit[i] = recording::matches_key(r, key, bufs[w], keys ? &title : nullptr);
    }
  };
  std::atomic<std::size_t> next{0};
  const std::function<void(std::size_t)> job = [&](std::size_t w) { parallel::take_turns(next, chunks, w, look); };
  if (workers == 1 || !SearchThreads::get().run(workers, job)) parallel::for_each(chunks, workers, look);
  // kept never runs ahead of i, so the hits can be moved forward in place without losing one or
  // changing their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (hit[i]) candidates[kept++] = candidates[i];
  candidates.resize(kept);
  return candidates;
}

}  // namespace

// The queue brings its own order; every other choice keeps the order of `recordings`. The search
// then only removes entries.
Refs listed(std::span<const Recording> recordings, const Sidebar& choice, std::string_view search,
            const ListKeys* keys) {
  Refs chosen;
  if (choice.kind == Sidebar::Queue) {
    chosen = queue(recordings);
  } else {
    for (const Recording& r : recordings)
      if (passes(r, choice)) chosen.push_back(&r);
  }
  return matching(std::move(chosen), recordings, search, keys);
}

// Looks only among the given entries, so it suits a search that extends the one that made them,
// "bud" to "budget". After a shorter or different search, listed must start again.
Refs narrowed(const Refs& listed, std::span<const Recording> recordings, std::string_view search,
              const ListKeys* keys) {
  return matching(listed, recordings, search, keys);
}

// The counts overlap: a memo that is waiting adds to both memos and in_line.
Counts counts(std::span<const Recording> recordings) {
  Counts c;
  for (const Recording& r : recordings) {
    if (kind_is_memo(r)) ++c.memos;
    c.open_actions += Recording::open_my_actions(r);
    if (to_review(r)) ++c.to_review;
    if (in_line(Recording::run_state(r))) ++c.in_line;
  }
  return c;
}

std::string day(const moment::Date& date, const moment::Date& today) {
  return day_heading(date, today, moment::add_days(today, -1));
}

// With both keys and first given, days are read by position, so first must be the start of the
// vector the keys were made from. Otherwise each date is worked out from its recording. Queue
// sections go by run state, and an empty one is left out.
std::vector<Section> sections(const Refs& listed, const Sidebar& choice, const moment::Date& today,
                              const ListKeys* keys, const Recording* first) {
  std::vector<Section> out;
  if (choice.kind == Sidebar::Queue) {
    Section now{"Now", {}}, line{"In line", {}};
    for (const Recording* r : listed)
      (Recording::run_state(*r) == RunState::Processing ? now : line).recordings.push_back(r);
    if (!now.recordings.empty()) out.push_back(std::move(now));
    if (!line.recordings.empty()) out.push_back(std::move(line));
    return out;
  }
  // A heading is made only where the day changes.
  moment::Date yesterday = moment::add_days(today, -1);
  std::optional<moment::Date> last;
  for (const Recording* r : listed) {
    std::optional<moment::Date> date;
    if (keys && first) {
      date = keys->days[std::size_t(r - first)];
    } else if (auto at = Recording::recorded_at(*r)) {
      date = at->date;
    }
    // `last` starts without a value, which equals an undated recording's date; the test for an
    // empty list gives such a first recording its section.
    if (out.empty() || date != last) {
      std::string heading = date ? day_heading(*date, today, yesterday) : "Undated";
      // Headings carry no year, so Monday 4 March of 2019 and of 2024 read alike; when they are
      // neighbours they share one section.
      if (out.empty() || out.back().title != heading) out.push_back(Section{std::move(heading), {}});
      last = date;
    }
    out.back().recordings.push_back(r);
  }
  return out;
}

std::string step_label(const Recording& r) {
  static const char* labels[] = {"Converting audio", "Finding who speaks", "Transcribing",
                                 "Building turns",   "Naming speakers",    "Writing the summary"};
  // Steps count from 1. A missing step reads as the first, and clamping keeps the index within the
  // six labels: 0 becomes 1, 9 becomes 6.
  std::int64_t step = r.meta.step ? std::clamp<std::int64_t>(*r.meta.step, 1, 6) : 1;
  if (step == 6 && kind_is_memo(r)) return "Drawing out the ideas";
  return labels[step - 1];
}

// position is the number of recordings ahead and matters only while waiting: 0 gives "next in
// line", 2 gives "after 2 others".
RowStatus status(const Recording& r, std::size_t position) {
  switch (Recording::run_state(r)) {
    case RunState::Waiting:
      if (position == 0) return {"Waiting · next in line", "clock", 1};
      return {fmt::format("Waiting · after {}", counted(position, "other")), "clock", 1};
    case RunState::Processing: return {step_label(r), "hourglass", 2};
    case RunState::Stopped: return {"Stopped at " + strings::ascii_lower(step_label(r)), "pause.circle.fill", 2};
    case RunState::Failed: return {"Failed at " + strings::ascii_lower(step_label(r)), "exclamationmark.triangle.fill", 3};
    case RunState::Silent: return {"No speech", "speaker.slash", 1};
    case RunState::NeedsClaude: return {"Waiting for Claude", "clock", 2};
    case RunState::Done: break;
  }
  // The note's kind decides here, not the meta's. An action counts as to do while its id has no
  // entry in actions_done: 4 ideas and 3 actions, one of them done, give "4 ideas · 2 to do".
  if (r.note && r.note->kind && *r.note->kind == "memo") {
    std::size_t ideas = Recording::ideas(r);
    std::size_t todo = 0;
    const auto& done = r.state->actions_done;
    recording::action_keys(r, [&](std::string_view id, std::optional<std::string_view>) {
      if (done.find(std::string(id)) == done.end()) ++todo;
    });
    std::string text = counted(ideas, "idea");
    if (todo > 0) text = fmt::format("{} · {} to do", text, todo);
    return {std::move(text), "", 1};
  }
  if (kind_is_memo(r)) return {};
  // Unsure speakers come before actions, so a recording with both shows only the speakers.
  if (std::size_t unsure = Recording::unsure_speakers(r); unsure > 0)
    return {fmt::format("{} unsure", counted(unsure, "speaker")), "questionmark.circle.fill", 3};
  if (std::size_t all = recording::action_count(r))
    return {fmt::format("{} · {} yours", counted(all, "action"), Recording::my_action_count(r)),
            "", 1};
  return {};
}

// Rounds to the nearest and never shows 0: 0.2 gives "1 s", 89 gives "1 min" and 90 gives "2 min".
std::string duration_text(double seconds) {
  if (seconds < 60) return fmt::format("{} s", std::max<long long>(1, std::llround(seconds)));
  return fmt::format("{} min", std::max<long long>(1, std::llround(seconds / 60)));
}

// A typical result is the time, "32 min" for 1900 seconds, then "3 people". The last part names
// the source when no speakers are known, and for memos, except that a memo from a call gets none.
std::string details(const Recording& r) {
  std::vector<std::string> parts;
  if (auto at = Recording::recorded_at(r)) parts.push_back(moment::hh_mm(*at));
  std::optional<double> duration = r.meta.duration;
  if (!duration) duration = Recording::last_end(r);
  if (duration) parts.push_back(duration_text(*duration));
  const std::string source = r.meta.source.value_or("");
  std::string source_text = source == "call"     ? "recorded on this computer"
                            : source == "iphone" ? "from Sound Recorder"
                            : source == "pocket" ? "from Pocket"
                            : source == "wispr"  ? "from Wispr"
                                                 : "from a file";
  if (kind_is_memo(r)) {
    if (source != "call") parts.push_back(source_text);
  } else {
    std::size_t people = r.transcript ? r.transcript->speakers.size() : 0;
    if (people == 1) parts.push_back("1 person");
    else if (people > 1) parts.push_back(fmt::format("{} people", people));
    else parts.push_back(source_text);
  }
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += " · ";
    out += parts[i];
  }
  return out;
}

std::vector<std::string> folders(std::span<const Recording> recordings, const std::vector<std::string>& folders_pref,
                                 const std::vector<std::string>& folder_order) {
  // Sorted by folded name, in the order they come where that is the same;
  // a name that follows the same name goes. Each name is folded once.
  std::map<std::string, std::vector<std::string>> by_folded;
  // Remembers each exact name's group, so folding happens once per name. The pointers hold because
  // a std::map does not move its values when others are added, and the keys view strings owned by
  // the arguments.
  std::unordered_map<std::string_view, std::vector<std::string>*> group_of;
  auto add = [&](const std::string& name) {
    auto [at, fresh] = group_of.try_emplace(name, nullptr);
    if (fresh) at->second = &by_folded[fold(name)];
    std::vector<std::string>& group = *at->second;
    if (group.empty() || group.back() != name) group.push_back(name);
  };
  for (const std::string& f : folders_pref) add(f);
  for (const Recording& r : recordings)
    if (r.state->folder) add(*r.state->folder);
  std::vector<std::string> sorted;
  for (auto& [folded, group] : by_folded)
    for (std::string& name : group) sorted.push_back(std::move(name));
  if (folder_order.empty()) return sorted;
  std::vector<std::string> out;
  std::vector<bool> taken(sorted.size(), false);
  // Names in folder_order come first, ones that do not exist are passed over, and the rest follow
  // sorted: A, B, C with the order C, X gives C, A, B.
  for (const std::string& f : folder_order) {
    for (std::size_t i = 0; i < sorted.size(); ++i)
      if (!taken[i] && sorted[i] == f) {
        taken[i] = true;
        out.push_back(f);
        break;
      }
  }
  for (std::size_t i = 0; i < sorted.size(); ++i)
    if (!taken[i]) out.push_back(sorted[i]);
  return out;
}

}  // namespace library
