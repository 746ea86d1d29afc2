// Frames per second of the frame path: the literal model (row-pointer
// tables, 32-bit cells, a flag test per stage per pixel) against the fast
// path, and both against copying the frame; table construction, Update
// and the memory the tables take.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "frames/adjustment_tables.h"
#include "frames/support/random_bytes.h"
#include "frames/support/reference_frame_path.h"

namespace {

// Passed to each benchmark as range(2).
enum Regime { kNoAdjustment, kCameraGainsAndTone, kImageEveryStage };

// Both adjusting regimes get the same values and differ only in the image-shown flag given to
// Update; they are the slider positions of the frame cost benchmark.
AdjustmentSettings SettingsFor(Regime regime) {
  AdjustmentSettings settings;
  if (regime == kNoAdjustment) return settings;
  settings.red = 30;
  settings.green = -10;
  settings.blue = 45;
  settings.brightness.value = 15;
  settings.contrast.value = 25;
  settings.saturation.value = 70;
  return settings;
}

bool ImageShown(Regime regime) { return regime == kImageEveryStage; }

// One instance shared by BM_Fast and BM_Update; built on first use, outside any timing loop.
const AdjustmentTables& FastTables() {
  static const AdjustmentTables tables;
  return tables;
}

reference::Tables& LiteralTables() {
  static reference::Tables tables;
  return tables;
}

// Passed as range(3).
enum Content { kNoise, kPicture };

// Noise: every byte random, the worst case for caches and branch
// prediction. Picture: smooth colour gradients with a little noise, closer
// to what a camera delivers.
std::vector<std::uint8_t> FrameOf(Content content, int width, int height) {
  // Three bytes per pixel with no row padding.
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  // Fixed seed, so every run and both paths see the same frame.
  RandomBytes random(1234);
  if (content == kNoise) return random.Bytes(bytes);
  std::vector<std::uint8_t> frame(bytes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &frame[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
      // Noise in -4..4.
      const int noise = static_cast<int>(random.Next() % 9) - 4;
      // At x = 320 of 640 this gives 127 before noise.
      pixel[0] = static_cast<std::uint8_t>(std::clamp(255 * x / width + noise, 0, 255));
      pixel[1] = static_cast<std::uint8_t>(std::clamp(255 * y / height + noise, 0, 255));
      pixel[2] = static_cast<std::uint8_t>(std::clamp(255 - 255 * (x + y) / (width + height) + noise, 0, 255));
    }
  }
  return frame;
}

// Frames are adjusted in place; each is put back before the next unless
// nothing changes it (restoring takes far longer than doing nothing).
template <typename Adjust>
void RunFrames(benchmark::State& state, bool restore, Adjust&& adjust) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  // Built once, outside the timed loop.
  const std::vector<std::uint8_t> source = FrameOf(static_cast<Content>(state.range(3)), width, height);
  std::vector<std::uint8_t> frame = source;
  for (auto _ : state) {
    if (restore) {
      state.PauseTiming();
      std::memcpy(frame.data(), source.data(), bytes);
      state.ResumeTiming();
    }
    adjust(frame.data(), width, height);
    // Keeps the compiler from dropping the adjustment as unused.
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  // One item is one frame, so items per second is frames per second.
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// const_cast because FastTables hands out a const reference; Update runs before the timed loop, so
// its cost is not counted.
void BM_Fast(benchmark::State& state) {
  const auto regime = static_cast<Regime>(state.range(2));
  // Update is not thread-safe against another Update; benchmarks run on one thread.
  const_cast<AdjustmentTables&>(FastTables()).Update(SettingsFor(regime), ImageShown(regime));
  RunFrames(state, regime != kNoAdjustment, [](std::uint8_t* frame, int width, int height) {
    // AdjustPixels takes a pixel count, not a byte count.
    FastTables().AdjustPixels(frame, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  });
}

void BM_Reference(benchmark::State& state) {
  const auto regime = static_cast<Regime>(state.range(2));
  LiteralTables().Update(SettingsFor(regime), ImageShown(regime));
  RunFrames(state, regime != kNoAdjustment, [](std::uint8_t* frame, int width, int height) {
    // A walker is built for each frame, inside the timing.
    reference::FrameWalker(width, height).Process(LiteralTables(), frame);
  });
}

// The baseline: a copy of the frame into a buffer that is resized only when the size changes, so
// allocation falls on the first iteration.
void BM_Memcpy(benchmark::State& state) {
  RunFrames(state, false, [](std::uint8_t* frame, int width, int height) {
    static std::vector<std::uint8_t> target;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    target.resize(bytes);
    std::memcpy(target.data(), frame, bytes);
    benchmark::DoNotOptimize(target.data());
  });
}

// With regimes: 3 sizes × 2 contents × 3 regimes = 18 argument sets; without, 6, all with regime
// 0.
void Sizes(benchmark::internal::Benchmark* bench, bool regimes) {
  for (auto [width, height] : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
    for (int content : {kNoise, kPicture}) {
      if (!regimes) {
        bench->Args({width, height, 0, content});
        continue;
      }
      for (int regime : {kNoAdjustment, kCameraGainsAndTone, kImageEveryStage}) {
        bench->Args({width, height, regime, content});
      }
    }
  }
  // Names in the order of the range indices read above.
  bench->ArgNames({"w", "h", "regime", "picture"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Fast)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(BM_Reference)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(BM_Memcpy)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); });

void BM_TableConstruction(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto tables = std::make_unique<AdjustmentTables>();
    bytes = tables->MemoryBytes();
    benchmark::DoNotOptimize(tables.get());
  }
  // The size reported is the one from the last iteration.
  state.counters["table_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TableConstruction)->Unit(benchmark::kMillisecond);

// The literal layout: every cell 4 bytes, plus a pointer per row.
double LiteralTableBytes() {
  struct Shape {
    double count, rows, cols;
  };
  // For {101, 101, 2} with 8-byte pointers: 101 × 101 × (2 × 4 + 8) = 163216 bytes.
  const Shape shapes[] = {{101, 101, 2}, {361, 101, 101}, {1, 101, 101}, {256, 512, 3}, {1, 361, 2}, {256, 256, 4}};
  double bytes = 0;
  for (const Shape& s : shapes) bytes += s.count * s.rows * (s.cols * 4 + sizeof(void*));
  return bytes;
}

void BM_ReferenceTableConstruction(benchmark::State& state) {
  for (auto _ : state) {
    auto tables = std::make_unique<reference::Tables>();
    benchmark::DoNotOptimize(tables.get());
  }
  // Computed from LiteralTableBytes, not measured.
  state.counters["table_bytes"] = LiteralTableBytes();
}
BENCHMARK(BM_ReferenceTableConstruction)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State& state) {
  auto& tables = const_cast<AdjustmentTables&>(FastTables());
  AdjustmentSettings settings = SettingsFor(kImageEveryStage);
  int round = 0;
  for (auto _ : state) {
    // red runs from -100 to 99 and repeats, so each Update sees a changed setting.
    settings.red = (round++ % 200) - 100;
    tables.Update(settings, true);
  }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

void BM_ReferenceUpdate(benchmark::State& state) {
  AdjustmentSettings settings = SettingsFor(kImageEveryStage);
  int round = 0;
  for (auto _ : state) {
    // The same changing setting as BM_Update, on the literal tables.
    settings.red = (round++ % 200) - 100;
    LiteralTables().Update(settings, true);
  }
}
BENCHMARK(BM_ReferenceUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
