// Update on one thread while frames flow on another: every frame is
// adjusted by one whole set of curves, flags and percentage.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "frames/adjustment_tables.h"
#include "frames/published_value.h"

namespace {

// Each write fills all 64 fields with the same number, so a reader that finds two different values
// in one pinned version has seen a torn one.
struct Version {
  std::array<int, 64> fields{};
};

TEST(PublishedValue, ReadersSeeWholeVersionsWhileAWriterRewrites) {
  PublishedValue<Version> value(Version{});
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};

  // Each pass pins the current version through Read. It checks that all 64 fields equal the first.
  // It also checks that the first field is never below the value seen on the previous pass.
  std::thread reader([&] {
    int last = 0;
    while (!done.load()) {
      const auto pin = value.Read();
      const int first = pin->fields[0];
      for (int field : pin->fields) {
        if (field != first) torn.fetch_add(1);
      }
      if (first < last) torn.fetch_add(1);  // versions never go back
      last = first;
      reads.fetch_add(1);
    }
  });
  for (int version = 1; version <= 20000; ++version) {
    value.Write([&](Version& slot) { slot.fields.fill(version); });
  }
  while (reads.load() < 100) std::this_thread::yield();
  done.store(true);
  reader.join();

  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(value.Read()->fields[0], 20000);
}

// This test follows the comments' slot numbering: one write leaves a free slot, and the next has
// none until a pin is let go.
TEST(PublishedValue, WriterWaitsOnlyWhileEveryOtherSlotIsPinned) {
  PublishedValue<int> value(0);
  auto first = value.Read();                   // pins slot 0
  value.Write([](int& slot) { slot = 1; });    // fills slot 1
  auto second = value.Read();                  // pins slot 1
  std::atomic<bool> written{false};
  std::thread writer([&] {
    value.Write([](int& slot) { slot = 2; });  // slot 0 and 1 pinned, slot 1 published: takes slot 2
    value.Write([](int& slot) { slot = 3; });  // needs slot 0 or 1 to be let go
    written.store(true);
  });
  // The 20 ms pause only gives the writer time to reach its second write; `written` still false
  // shows it is waiting there, not that it would wait forever.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(written.load());
  EXPECT_EQ(*first, 0);
  EXPECT_EQ(*second, 1);
  { auto released = std::move(first); }
  writer.join();
  EXPECT_EQ(*value.Read(), 3);
}

// Two settings that differ in every curve, every flag and the percentage.
AdjustmentSettings Warm() {
  AdjustmentSettings s;
  s.red = 60;
  s.green = -20;
  s.blue = -70;
  s.brightness.value = 30;
  s.contrast.value = 40;
  s.saturation.value = 90;
  return s;
}

TEST(AdjustmentTablesUpdate, FramesSeeTheOldSetOrTheNewNeverAMix) {
  AdjustmentTables tables;
  constexpr std::size_t kPixels = 2048;
  std::vector<std::uint8_t> source(3 * kPixels);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 37 + i / 3);

  // Updates the shared tables and then adjusts a fresh copy of `source`, giving the whole-set
  // result for one settings value.
  auto adjusted = [&](const AdjustmentSettings& settings, bool image) {
    tables.Update(settings, image);
    std::vector<std::uint8_t> frame = source;
    tables.AdjustPixels(frame.data(), kPixels);
    return frame;
  };
  const std::vector<std::uint8_t> warm = adjusted(Warm(), true);
  const std::vector<std::uint8_t> plain = adjusted(AdjustmentSettings{}, false);
  // If the two results were equal, a mixed frame could not be told apart from a whole one.
  ASSERT_NE(warm, plain);

  std::atomic<bool> done{false};
  std::atomic<int> frames{0};
  std::atomic<int> mixed{0};
  std::thread streaming([&] {
    std::vector<std::uint8_t> frame(source.size());
    while (!done.load()) {
      frame = source;
      tables.AdjustPixels(frame.data(), kPixels);
      // A frame equal to neither reference must have had parts adjusted by different sets, flags
      // or percentages.
      if (frame != warm && frame != plain) mixed.fetch_add(1);
      frames.fetch_add(1);
    }
  });
  // Runs at least 4000 updates and keeps going until the streaming thread has seen 200 frames.
  // Even rounds install Warm with an image shown and odd rounds the defaults with a camera, the
  // same pairs used to build `warm` and `plain`.
  for (int round = 0; round < 4000 || frames.load() < 200; ++round) {
    tables.Update(round % 2 ? AdjustmentSettings{} : Warm(), round % 2 == 0);
  }
  done.store(true);
  streaming.join();
  EXPECT_EQ(mixed.load(), 0);
}

}  // namespace
