#include "record/side.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "tests/record/support.h"


namespace {

std::vector<float> samples_of(const std::filesystem::path& p) {
  auto r = side::read(p);
  EXPECT_TRUE(r) << (r ? "" : r.error().full());
  return r ? *r : std::vector<float>{};
}

// While it lives, files of this process may not grow past `bytes`, and a
// write beyond fails with EFBIG instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    old_ = signal(SIGXFSZ, SIG_IGN);
    rlimit r = before_;
    r.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  sighandler_t old_;
};

uint64_t size_of(const std::filesystem::path& p) {
  struct stat st{};
  stat(p.c_str(), &st);
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace

TEST(SideWriter, StereoBlockIsDownMixedButLevelAndSoundComeFromTheDelivery) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.mic.wav", 10.0);
  std::vector<float> block;
  for (int i = 0; i < 480; ++i) block.insert(block.end(), {0.5f, -0.5f});
  w->write(block, 2, 48000, 10.01);
  EXPECT_NEAR(w->level(10.01), (20 * std::log10(0.5) + 50) / 50, 1e-6);
  EXPECT_DOUBLE_EQ(w->quiet(10.5), 10.5 - 10.01);
  w->close();
  auto s = samples_of(t.path() / "a.mic.wav");
  ASSERT_EQ(s.size(), 480u);
  for (float v : s) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(support::mode_of(t.path() / "a.mic.wav"), 0600u);
}

// The level and "any sound" cover every delivered sample, also one left
// over after the last whole frame; the file gets each frame's average.
TEST(SideWriter, LevelSoundAndMixDownForEachLayout) {
  struct Case {
    const char* name;
    unsigned channels;
    std::vector<float> block;
    bool sound;
    std::vector<float> file;
  };
  auto rms_level = [](const std::vector<float>& b) {
    double sum = 0;
    for (float v : b) sum += static_cast<double>(v) * v;
    double rms = std::max(std::sqrt(sum / static_cast<double>(b.size())), 0.000001);
    return std::clamp((20 * std::log10(rms) + 50) / 50, 0.0, 1.0);
  };
  const Case cases[] = {
      {"mono as it came", 1, {0.5f, -0.25f, 0.0f, 0.125f}, true, {0.5f, -0.25f, 0.0f, 0.125f}},
      {"mono silence", 1, {0.0f, 0.0f, 0.0f}, false, {0.0f, 0.0f, 0.0f}},
      {"stereo averaged", 2, {0.5f, 0.25f, -0.5f, 0.0f}, true, {0.375f, -0.25f}},
      {"sound only in a left-over sample", 2, {0.0f, 0.0f, 0.0f, 0.0f, 0.75f}, true, {0.0f, 0.0f}},
      {"four channels, one heard", 4, {0.0f, 0.0f, 0.0f, 0.8f, 0.0f, 0.0f, 0.0f, -0.4f}, true, {0.2f, -0.1f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    auto w = *SideWriter::create(t.path() / "a.wav", 10.0);
    w->write(c.block, c.channels, 48000, 10.01);
    EXPECT_NEAR(w->level(10.01), rms_level(c.block), 1e-6);
    EXPECT_DOUBLE_EQ(w->quiet(10.5), c.sound ? 10.5 - 10.01 : 0.5);
    w->close();
    EXPECT_EQ(samples_of(t.path() / "a.wav"), c.file);
  }
}

TEST(SideWriter, ResamplesSmoothlyAcrossBlocks) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  // One second of a 100 Hz sine at 44100 Hz, in blocks of 441 frames.
  double now = 0;
  for (int b = 0; b < 100; ++b) {
    std::vector<float> block(441);
    for (int i = 0; i < 441; ++i) block[i] = static_cast<float>(std::sin(2 * M_PI * 100 * (b * 441 + i) / 44100.0));
    now += 0.01;
    w->write(block, 1, 44100, now);
  }
  w->close();
  auto s = samples_of(t.path() / "a.wav");
  EXPECT_NEAR(static_cast<double>(s.size()), 48000, 2);
  // No jumps at block borders: neighbours of a 100 Hz sine at 48 kHz differ
  // by at most 2*pi*100/48000.
  for (size_t i = 1; i < s.size(); ++i) ASSERT_LT(std::fabs(s[i] - s[i - 1]), 0.0135) << i;
}

TEST(SideWriter, RatesNearlyTheSameAreNotResampled) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  std::vector<float> block(1000, 0.25f);
  w->write(block, 1, 48000.5, 0.02);
  EXPECT_EQ(w->written(), 1000u);
  w->write(block, 1, 48001, 0.04);
  EXPECT_LT(w->written(), 2000u);
}

TEST(SideWriter, IgnoresBadBlocksAndBlocksAfterClose) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  w->write(std::vector<float>{0.1f, 0.2f, 0.3f}, 4, 48000, 5);
  w->write(std::vector<float>(100, 0.1f), 1, 0, 5);
  EXPECT_EQ(w->written(), 0u);
  EXPECT_DOUBLE_EQ(w->gap(5), 5);
  w->close();
  w->write(std::vector<float>(100, 0.1f), 1, 48000, 6);
  w->idle(6, 6);
  EXPECT_EQ(w->written(), 0u);
  EXPECT_TRUE(samples_of(t.path() / "a.wav").empty());
}

TEST(SideWriter, FillsGapsLongerThanAQuarterSecond) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  std::vector<float> block(480, 0.1f);
  double now = 0;
  for (int i = 0; i < 100; ++i) w->write(block, 1, 48000, now += 0.01);
  // A stall of 0.2 s is not filled.
  now += 0.2;
  w->write(block, 1, 48000, now);
  EXPECT_EQ(w->filled(), 0u);
  // A stall of 2 s is.
  now += 2.0;
  w->write(block, 1, 48000, now);
  // The 2 s and the 0.2 s left over before it.
  EXPECT_NEAR(static_cast<double>(w->filled()), 2.18 * 48000, 500);
  EXPECT_NEAR(w->missing(now), 2.18, 0.02);
  // Right after a block only the filled time counts; a tail of 3 s adds itself, 0.2 s not.
  EXPECT_NEAR(w->missing(now + 3), 2.18 + 3, 0.02);
  EXPECT_NEAR(w->missing(now + 0.2), 2.18, 0.02);
  EXPECT_EQ(w->level(now + 0.6), 0);
  EXPECT_GT(w->level(now + 0.4), 0);
}

TEST(SideWriter, IdlePadsSilenceWithoutCountingItMissing) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  w->idle(9.9, 10);
  EXPECT_NEAR(static_cast<double>(w->written()), 9.9 * 48000, 1);
  EXPECT_EQ(w->filled(), 0u);
  EXPECT_DOUBLE_EQ(w->gap(10), 0);
  EXPECT_NEAR(w->missing(10), 0, 1e-9);
}

TEST(SideWriter, CloseWritesSizesAndAnUnclosedFileStillReads) {
  TempDir t;
  {
    auto w = *SideWriter::create(t.path() / "closed.wav", 0);
    w->idle(180, 180);
    w->close();
    auto bytes = slurp(t.path() / "closed.wav");
    EXPECT_EQ(support::u32_at(bytes, 40), 180u * 48000 * 4);
    EXPECT_EQ(support::u32_at(bytes, 4), 180u * 48000 * 4 + 36);
  }
  {
    auto w = *SideWriter::create(t.path() / "dropped.wav", 0);
    std::vector<float> block(4800);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(i) / 4800;
    w->write(block, 1, 48000, 0.1);
    w->write(block, 1, 48000, 0.2);
  }
  auto bytes = slurp(t.path() / "dropped.wav");
  EXPECT_EQ(support::u32_at(bytes, 4), 36u);
  EXPECT_EQ(support::u32_at(bytes, 40), 0u);
  auto s = samples_of(t.path() / "dropped.wav");
  ASSERT_EQ(s.size(), 9600u);
  EXPECT_FLOAT_EQ(s[4801], 1.0f / 4800);
}

TEST(SideRead, RefusesWhatIsNotASideAndReadsWhatTheHeaderCovers) {
  TempDir t;
  auto p = t.path() / "x.wav";
  spit(p, std::string(43, 'x'));
  auto r = side::read(p);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().full(), p.string() + " is not a side of a recording");

  auto good = support::side_bytes({0.5f, 0.25f});
  auto bad = good;
  bad.replace(8, 8, "WAVEfmx ");
  spit(p, bad);
  EXPECT_FALSE(side::read(p));

  // A data size larger than the file: to the end of the file.
  auto big = support::side_bytes({0.5f, 0.25f, 0.125f});
  uint32_t huge = 4000;
  std::memcpy(big.data() + 40, &huge, 4);
  spit(p, big);
  EXPECT_EQ(side::read(p).value(), (std::vector<float>{0.5f, 0.25f, 0.125f}));

  // Data size 0 with a trailing partial sample: no samples.
  auto empty = support::side_bytes({});
  empty.append("abc");
  spit(p, empty);
  EXPECT_TRUE(side::read(p).value().empty());

  // A side longer than the header can say (size at the cap): to the end.
  auto capped = support::side_bytes({0.5f, 0.25f});
  uint32_t cap = static_cast<uint32_t>(side::kMaxData);
  std::memcpy(capped.data() + 40, &cap, 4);
  spit(p, capped);
  EXPECT_EQ(side::read(p).value().size(), 2u);

  EXPECT_FALSE(side::read(t.path() / "none.wav"));
}

// A disk that is full for a while: what did not reach the file is not
// counted, so the file holds exactly `written` samples, every block after
// the failure sits at its moment on the clock, and a hole over 0.25 s is
// filled with silence and reported missing.
TEST(SideWriter, WritesThatFailStayUncountedAndTheClockFillsTheHole) {
  struct Case {
    const char* name;
    double full_at;       // the limit is set to the file's size on disk plus `room`
    double lifted_at;
    rlim_t room;
    double stall_from = -1;  // no blocks arrive in [stall_from, stall_to)
    double stall_to = -1;
    double missing;       // about, at the end
  };
  const Case cases[] = {
      {"one second full", 2.0, 3.0, 0, -1, -1, 1.0},
      {"full for one flush", 2.0, 2.05, 0, -1, -1, 0.0},
      {"a write cut inside a sample", 2.0, 3.0, 2, -1, -1, 1.0},
      {"full before the header reached the disk", 0.0, 0.5, 0, -1, -1, 0.5},
      {"full during the silence of a stall", 1.0, 3.5, 50000, 1.0, 3.0, 2.5},
  };
  constexpr int kBlocks = 600;  // 6 s in blocks of 10 ms
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    auto path = t.path() / "a.mic.wav";
    auto w = *SideWriter::create(path, 0);
    std::optional<FileSizeLimit> full;
    bool was_full = false;
    for (int k = 1; k <= kBlocks; ++k) {
      double now = k * 0.01;
      if (!was_full && now >= c.full_at - 1e-9) {
        full.emplace(size_of(path) + c.room);
        was_full = true;
      }
      if (full && now >= c.lifted_at - 1e-9) full.reset();
      if (now >= c.stall_from - 1e-9 && now < c.stall_to - 1e-9) continue;
      // Each block holds its own number, so a block landed early shows.
      w->write(std::vector<float>(480, static_cast<float>(k)), 1, 48000, now);
    }
    full.reset();
    double end = kBlocks * 0.01;
    EXPECT_NEAR(w->missing(end), c.missing, 0.06);
    w->close();
    auto s = samples_of(path);
    ASSERT_EQ(s.size(), w->written());
    if (c.missing > 0.25) {
      EXPECT_EQ(s.size(), static_cast<size_t>(kBlocks * 480));
    }
    EXPECT_NEAR(static_cast<double>(w->filled()) / 48000, c.missing, 0.06);
    // Whatever reached the file is whole samples: a block's number or silence.
    size_t bad = 0;
    for (float v : s)
      if (v != std::floor(v) || v < 0 || v > kBlocks) ++bad;
    EXPECT_EQ(bad, 0u);
    // A filled hole puts every block back at its moment: a sample is
    // silence or the number of the block of its time.
    if (c.missing > 0.25) {
      for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0) {
          ASSERT_EQ(s[i], static_cast<float>(i / 480 + 1)) << "sample " << i;
        }
      }
    }
  }
}
