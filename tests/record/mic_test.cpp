/*
 * Checks device listing, device choice and capture through Mic on a fake audio backend. SetUp
 * installs the fake for the audio layer, and the tests then change its device lists, push blocks
 * into it or make it fail, and look at what Mic, its SideWriter and the fake's own history report.
 */
#include "record/mic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/fake.h"
#include "tests/record/support.h"


class MicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = std::make_shared<audio::Fake>();
    fake->input_list = {{{"builtin", "Built-in Microphone"}, {audio::Format::F32, 1, 48000}},
                        {{"usb", "USB Headset"}, {audio::Format::I16, 2, 44100}}};
    fake->default_in = "builtin";
    audio::use(fake);
  }
  void TearDown() override { audio::use(nullptr); }
  std::shared_ptr<audio::Fake> fake;
  TempDir dir;
};

TEST_F(MicTest, ListsInputsAndTheDefaultName) {
  auto in = mic::inputs();
  EXPECT_EQ(in.list, (std::vector<mic::Input>{{"builtin", "Built-in Microphone"}, {"usb", "USB Headset"}}));
  EXPECT_EQ(in.default_name.value_or(""), "Built-in Microphone");
  fake->input_list.clear();
  fake->default_in.reset();
  in = mic::inputs();
  EXPECT_TRUE(in.list.empty());
  EXPECT_FALSE(in.default_name);
}

TEST_F(MicTest, WantedIsTheSavedDeviceWhenPresentElseTheDefault) {
  EXPECT_EQ(mic::wanted("usb"), "usb");
  EXPECT_EQ(mic::wanted("gone"), "builtin");
  EXPECT_EQ(mic::wanted(std::nullopt), "builtin");
  fake->inputs_fail = true;
  // A failed listing cannot confirm the saved device, so the default wins even though usb is still
  // in the fake's list.
  EXPECT_EQ(mic::wanted("usb"), "builtin");
  fake->default_in.reset();
  EXPECT_FALSE(mic::wanted(std::nullopt));
}

TEST_F(MicTest, SixteenBitStereoArrivesAsFloatPairs) {
  auto w = *SideWriter::create(dir.path() / "m.wav", side::now());
  auto m = Mic::open("usb", w);
  ASSERT_TRUE(m) << m.error().full();
  EXPECT_EQ((*m)->id(), "usb");
  std::vector<int16_t> block = {-32768, 16384, -32768, 16384};
  // The length is given in bytes, hence two per sample.
  fake->push("usb", block.data(), block.size() * 2);
  // Level from the delivered floats: -1.0 and 0.5.
  double rms = std::sqrt((1.0 + 0.25) / 2);
  // Mean square 0.625 is about -2.04 dB, and -50 to 0 dB maps to 0 to 1, so the level is about
  // 0.959.
  EXPECT_NEAR(w->level(side::now()), (20 * std::log10(rms) + 50) / 50, 1e-6);
  auto history = fake->history();
  EXPECT_EQ(history.back().config.channels, 2);
  EXPECT_EQ(history.back().config.rate, 44100u);
  EXPECT_FALSE((*m)->failed());
  fake->fail("usb");
  EXPECT_TRUE((*m)->failed());
  m->reset();
  // Dropping the Mic must close its stream.
  EXPECT_EQ(fake->open_count("usb"), 0);
}

TEST_F(MicTest, SavedDeviceThatIsGoneOpensTheDefault) {
  auto w = *SideWriter::create(dir.path() / "m.wav", side::now());
  auto m = Mic::open("gone", w);
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)->id(), "builtin");
}
