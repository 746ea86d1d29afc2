/*
 * Plays files ffmpeg makes through MediaFile and compares them with ffmpeg's own decode. Video
 * clips must give every reference picture in time order, each closest to its own reference, with
 * about one second of 16-bit sound. Seeking must land on the picture on show; sound files must
 * give one second of sound; stills must repeat at fixed steps. Failure tests feed broken files, a
 * FIFO, a directory and /dev/null: nothing may block or play past its end, and an interrupt must
 * stop delivery until cleared.
 */
#include "platform/devices/media_file/media_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "media_clips.h"
#include "media_fixtures.h"
#include "support/temp_dir.h"

namespace vexmira::devices::testing {
namespace {

// Unit times and durations count in these units.
constexpr std::int64_t kSecond = kHundredNsPerSecond;
// Lossy codecs: the mean byte difference to ffmpeg's own decode.
constexpr double kLossyTolerance = 3.0;

// What PlayAll gathers: the pictures themselves, the byte count of sound, the end time of the last
// sound unit, and whether each kind's times never went down.
struct Played {
  std::vector<MediaUnit> pictures;
  std::int64_t soundBytes = 0;
  std::int64_t soundEnd = 0;
  bool timesInOrder = true;
};

// Reads `file` to its end (at most `limit` units).
Played PlayAll(MediaFile& file, int limit = 10000) {
  Played played;
  std::int64_t lastPicture = INT64_MIN;
  std::int64_t lastSound = INT64_MIN;
  // Stops at the first result other than S_OK, which covers the end of the file as well as errors;
  // the limit guards against a file that never ends.
  for (int i = 0; i < limit; ++i) {
    MediaUnit unit;
    const HRESULT hr = file.Next(&unit);
    if (hr != S_OK) break;
    // Picture and sound times are tracked separately, since only times within one kind must be in
    // order.
    std::int64_t& last = unit.kind == MediaKind::kVideo ? lastPicture : lastSound;
    if (unit.time < last) played.timesInOrder = false;
    last = unit.time;
    if (unit.kind == MediaKind::kAudio) {
      played.soundBytes += static_cast<std::int64_t>(unit.data.size());
      // Overwritten on every sound unit, so it ends as the end of the last one.
      played.soundEnd = unit.time + unit.duration;
    } else {
      played.pictures.push_back(std::move(unit));
    }
  }
  return played;
}

std::vector<std::uint8_t> PictureOf(const MediaUnit& unit, int width, int height) {
  return TopDown(unit.data.data(), width, height);
}

// --- video files ---

class VideoFileTest : public ::testing::TestWithParam<ClipRecipe> {
 protected:
  void SetUp() override {
    // A clip whose encoder this ffmpeg lacks is skipped rather than failed.
    if (const std::string missing = MissingEncoder(GetParam()); !missing.empty()) {
      GTEST_SKIP() << "ffmpeg has no " << missing << " encoder";
    }
    m_path = MakeClip(m_dir.Path().string(), GetParam());
    ASSERT_FALSE(m_path.empty()) << "ffmpeg could not make " << GetParam().name;
    m_reference = ReferencePictures(m_path, kClipWidth, kClipHeight);
    // Requiring at least 20 reference pictures catches a clip that decoded almost nothing.
    ASSERT_GE(m_reference.size(), 20u);
  }

  TempDir m_dir;
  std::string m_path;
  std::vector<std::vector<std::uint8_t>> m_reference;
};

TEST_P(VideoFileTest, DecodesEveryPictureAsFfmpegDoesWithTheSound) {
  std::unique_ptr<MediaFile> file;
  ASSERT_EQ(MediaFile::Open(m_path, &file), S_OK);
  ASSERT_TRUE(file->Video().has_value());
  EXPECT_EQ(file->Video()->width, kClipWidth);
  EXPECT_EQ(file->Video()->height, kClipHeight);
  EXPECT_FALSE(file->Video()->still);
  // The frame interval must be exactly one second divided by the clip's rate.
  EXPECT_EQ(file->Video()->frameInterval, kSecond / kClipFps);
  EXPECT_EQ(file->Audio().has_value(), GetParam().audio);
  if (file->Duration() != 0) {  // 0: unknown, as for raw video streams
    // The duration must fall within 15% of one second.
    EXPECT_NEAR(static_cast<double>(file->Duration()), static_cast<double>(kSecond), 0.15 * kSecond);
  }

  const Played played = PlayAll(*file);
  EXPECT_TRUE(played.timesInOrder);
  ASSERT_EQ(played.pictures.size(), m_reference.size());
  for (std::size_t i = 0; i < m_reference.size(); ++i) {
    // The test expects width × height × 3 bytes with no row padding for the clip's size.
    EXPECT_EQ(played.pictures[i].data.size(), std::size_t{kClipWidth} * kClipHeight * 3);
    const auto picture = PictureOf(played.pictures[i], kClipWidth, kClipHeight);
    EXPECT_LE(MeanDifference(picture, m_reference[i]), kLossyTolerance) << "picture " << i;
    EXPECT_TRUE(IsClosestPicture(picture, m_reference, i)) << "picture " << i;
  }
  // The first picture must come within the first tenth of a second.
  EXPECT_LT(played.pictures.front().time, kSecond / 10);
  if (GetParam().audio) {
    const AudioFormat format = *file->Audio();
    // Bytes divided by bytes per second give the seconds of sound, which must be one within 0.1.
    const double seconds = static_cast<double>(played.soundBytes) / format.BytesPerSecond();
    EXPECT_NEAR(seconds, 1.0, 0.1);
    EXPECT_EQ(format.bitsPerSample, 16);
  }
}

TEST_P(VideoFileTest, SeekingShowsThePictureAtThePositionAndZeroRewinds) {
  // One time per reference picture, in the same order as the pictures.
  const std::vector<std::int64_t> times = ReferenceTimes(m_path);
  ASSERT_EQ(times.size(), m_reference.size());
  // The picture on show at a position: the first whose time is no more than
  // half a frame before it.
  auto shownAt = [&](std::int64_t position) {
    // Example: with pictures every 40 ms, position 100 ms passes those at 0 and 40, both below 80,
    // and picks the one at 80.
    std::size_t index = 0;
    while (index + 1 < times.size() && times[index] < position - kSecond / kClipFps / 2) ++index;
    return index;
  };
  std::unique_ptr<MediaFile> file;
  ASSERT_EQ(MediaFile::Open(m_path, &file), S_OK);
  file->Select(true, false);
  // Positions go forward, back to zero, past, back partway and to zero again, so seeks in both
  // directions and repeated rewinds are covered.
  for (const std::int64_t position : {kSecond * 2 / 5, std::int64_t{0}, kSecond * 3 / 5, kSecond / 5, std::int64_t{0}}) {
    ASSERT_EQ(file->Seek(position), S_OK);
    MediaUnit unit;
    ASSERT_EQ(file->Next(&unit), S_OK);
    ASSERT_EQ(unit.kind, MediaKind::kVideo);
    const std::size_t expected = shownAt(position);
    EXPECT_TRUE(IsClosestPicture(PictureOf(unit, kClipWidth, kClipHeight), m_reference, expected))
        << "at " << position << ", picture " << expected;
    // The unit's time must equal ffmpeg's time for that picture exactly.
    EXPECT_EQ(unit.time, times[expected]);
  }
  // After the end, the start is still there.
  PlayAll(*file);
  // Seeking after the end has been read must bring back every picture.
  ASSERT_EQ(file->Seek(0), S_OK);
  EXPECT_EQ(PlayAll(*file).pictures.size(), m_reference.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoFileTest, ::testing::ValuesIn(VideoClips()),
                         [](const auto& tested) {
                           // googletest names may hold only letters, digits and underscores, so
                           // the dot in each file name becomes an underscore.
                           std::string name = tested.param.name;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

// --- sound files ---

class SoundFileTest : public ::testing::TestWithParam<SoundRecipe> {};

TEST_P(SoundFileTest, PlaysOneSecondOfSixteenBitSound) {
  if (!HasEncoder(GetParam().encoder)) GTEST_SKIP() << "ffmpeg has no " << GetParam().encoder << " encoder";
  TempDir dir;
  const std::string path = MakeSound(dir.Path().string(), GetParam().name, GetParam().arguments);
  ASSERT_FALSE(path.empty());
  std::unique_ptr<MediaFile> file;
  ASSERT_EQ(MediaFile::Open(path, &file), S_OK);
  EXPECT_FALSE(file->Video().has_value());
  ASSERT_TRUE(file->Audio().has_value());
  EXPECT_EQ(file->Audio()->sampleRate, 44100);
  EXPECT_EQ(file->Audio()->channels, 1);
  const Played played = PlayAll(*file);
  EXPECT_TRUE(played.timesInOrder);
  EXPECT_TRUE(played.pictures.empty());
  EXPECT_NEAR(static_cast<double>(played.soundBytes) / file->Audio()->BytesPerSecond(), 1.0, 0.1);
  // The end of the last sound unit must fall within a tenth of a second of one second.
  EXPECT_NEAR(static_cast<double>(played.soundEnd), static_cast<double>(kSecond), 0.1 * kSecond);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundFileTest, ::testing::ValuesIn(SoundFiles()),
                         [](const auto& tested) {
                           std::string name = tested.param.name;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

// --- still pictures ---

class PictureFileTest : public ::testing::TestWithParam<PictureRecipe> {};

TEST_P(PictureFileTest, IsAStillThatRepeatsItsPicture) {
  if (!HasEncoder(GetParam().encoder)) GTEST_SKIP() << "ffmpeg has no " << GetParam().encoder << " encoder";
  // An odd width: rows are padded to four bytes.
  constexpr int kWidth = 33;
  constexpr int kHeight = 17;
  TempDir dir;
  const std::string path = MakePicture(dir.Path().string(), GetParam().name, kWidth, kHeight);
  ASSERT_FALSE(path.empty());
  const auto reference = ReferencePictures(path, kWidth, kHeight);
  ASSERT_EQ(reference.size(), 1u);
  std::unique_ptr<MediaFile> file;
  ASSERT_EQ(MediaFile::Open(path, &file), S_OK);
  ASSERT_TRUE(file->Video().has_value());
  EXPECT_TRUE(file->Video()->still);
  EXPECT_EQ(file->Video()->width, kWidth);
  EXPECT_EQ(file->Video()->height, kHeight);
  EXPECT_FALSE(file->Audio().has_value());
  // Two rounds show that Seek(0) restarts the still's times at 0, one interval and two intervals.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(file->Seek(0), S_OK);
    for (int i = 0; i < 3; ++i) {
      MediaUnit unit;
      ASSERT_EQ(file->Next(&unit), S_OK);
      EXPECT_EQ(unit.time, i * kStillFrameInterval);
      // 33 pixels × 3 = 99 bytes, padded to 100; 100 × 17 = 1700 bytes.
      ASSERT_EQ(unit.data.size(), (std::size_t{kWidth} * 3 + 3) / 4 * 4 * kHeight);
      const auto picture = PictureOf(unit, kWidth, kHeight);
      if (GetParam().lossless) {
        // Lossless formats must match ffmpeg's decode exactly.
        EXPECT_EQ(picture, reference[0]);
      } else {
        EXPECT_LE(MeanDifference(picture, reference[0]), kLossyTolerance);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFileTest, ::testing::ValuesIn(Pictures()),
                         [](const auto& tested) {
                           std::string name = tested.param.name;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

// --- what is not a media file ---

TEST(MediaFileFailureTest, WhatIsNotMediaFailsToOpen) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string noise(20000, '\0');
  // Deterministic filler, so every run sees the same bytes.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u + 13u) % 251u);
  // The header is built with an explicit length of 16 because it holds zero bytes, which would
  // otherwise end the string early.
  const Case cases[] = {
      {"empty.avi", ""},
      {"text.mp4", "this is not a clip at all\n"},
      {"noise.mpg", noise},
      {"noise.png", noise},
      {"header-only.avi", std::string("RIFF\x10\x00\x00\x00" "AVI LIST", 16)},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    std::unique_ptr<MediaFile> file;
    EXPECT_TRUE(FAILED(MediaFile::Open(path, &file))) << c.name;
    // A failed Open must leave the output pointer empty.
    EXPECT_EQ(file, nullptr);
  }
}

TEST(MediaFileFailureTest, OnlyRegularFilesAreOpenedAndNothingBlocks) {
  TempDir dir;
  const std::string fifo = dir.Path("pipe.mp4");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::unique_ptr<MediaFile> file;
  EXPECT_EQ(MediaFile::Open(fifo, &file), kUnknownFileType);  // no writer: opening must not wait for one
  // A directory and a character device are refused with the same code as the FIFO.
  EXPECT_EQ(MediaFile::Open(dir.Path().string(), &file), kUnknownFileType);
  EXPECT_EQ(MediaFile::Open("/dev/null", &file), kUnknownFileType);
  // A missing file gives a Win32-style error code, not kUnknownFileType.
  EXPECT_EQ(MediaFile::Open(dir.Path("missing.avi"), &file), HRESULT_FROM_WIN32(2));
}

TEST(MediaFileFailureTest, DamagedFilesFailToOpenOrEndCleanly) {
  TempDir dir;
  std::vector<std::string> clips;
  for (const ClipRecipe& recipe : VideoClips()) {
    // Clips whose encoder is missing are left out; the test fails only if none can be made.
    if (!MissingEncoder(recipe).empty()) continue;
    const std::string path = MakeClip(dir.Path().string(), recipe);
    if (!path.empty()) clips.push_back(path);
  }
  ASSERT_FALSE(clips.empty());
  int opened = 0;
  for (const std::string& path : clips) {
    const std::string whole = ReadBytes(path);
    std::string flipped = whole;
    // Inverts every 97th byte across the middle third, leaving the head and tail intact so the
    // file may still open.
    for (std::size_t i = whole.size() / 3; i < whole.size() * 2 / 3; i += 97) flipped[i] = static_cast<char>(~flipped[i]);
    const std::string extension = path.substr(path.rfind('.'));
    // Four damages per clip: the first 200 bytes, the first half, the flipped copy, and all but
    // the last 1000 bytes.
    const std::pair<const char*, std::string> variants[] = {
        {"head", whole.substr(0, 200)},
        {"half", whole.substr(0, whole.size() / 2)},
        {"flipped", flipped},
        {"tailless", whole.substr(0, whole.size() - 1000)},
    };
    for (const auto& [kind, bytes] : variants) {
      const std::string damaged = dir.Path(std::string("damaged-") + kind + extension);
      WriteBytes(damaged, bytes);
      std::unique_ptr<MediaFile> file;
      // Failing to open is an accepted outcome; only files that open must behave.
      if (FAILED(MediaFile::Open(damaged, &file))) continue;
      ++opened;
      if (file->Video() && file->Video()->still) continue;  // one picture left: shown as a still
      // What opens plays to an end, and can start over.
      const Played played = PlayAll(*file);
      MediaUnit unit;
      EXPECT_EQ(file->Next(&unit), S_FALSE) << damaged;
      // At most kClipFps + 1 pictures, one more than a second's worth.
      EXPECT_LE(played.pictures.size(), std::size_t{kClipFps} + 1) << damaged;
      // SUCCEEDED accepts S_FALSE as well as S_OK.
      EXPECT_TRUE(SUCCEEDED(file->Seek(0))) << damaged;
    }
  }
  EXPECT_GT(opened, 0);  // some damage leaves a playable start
}

TEST(MediaFileFailureTest, AnInterruptedFileDeliversNothingMore) {
  if (!HasEncoder("mpeg1video")) GTEST_SKIP() << "ffmpeg has no mpeg1video encoder";
  TempDir dir;
  // Index 6 of VideoClips is clip.mpg, made with mpeg1video, which is why that encoder is checked
  // first.
  const std::string path = MakeClip(dir.Path().string(), VideoClips()[6]);
  std::unique_ptr<MediaFile> file;
  ASSERT_EQ(MediaFile::Open(path, &file), S_OK);
  MediaUnit unit;
  ASSERT_EQ(file->Next(&unit), S_OK);
  file->Interrupt();
  // Next after Interrupt returns kStreamInterrupted instead of a unit.
  EXPECT_EQ(file->Next(&unit), kStreamInterrupted);
  file->ClearInterrupt();
  // After ClearInterrupt, a seek to the start makes the file deliver again.
  ASSERT_EQ(file->Seek(0), S_OK);
  EXPECT_EQ(file->Next(&unit), S_OK);
}

}  // namespace
}  // namespace vexmira::devices::testing
