// Showing files instead of a camera: the file button's popup, the open
// commands, play, pause and stop, looping at the end of a clip, and still
// images re-run through the adjustments. The media files are made by ffmpeg
// when the test runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "main_window_fixture.h"
#include "support/camera_records.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kOneCamera = R"({"realDevices": false, "video": [{"description": "Plain Cam"}]})";

// 4 x 3 pixels, every one different; rows bottom-up, blue, green, red.
std::vector<std::uint8_t> TestPicturePixels() {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 12; ++i) {
    pixels.push_back(static_cast<std::uint8_t>(20 * i));
    pixels.push_back(static_cast<std::uint8_t>(250 - 15 * i));
    pixels.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? 200 : 40 + 9 * i));
  }
  return pixels;
}

void WriteLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit BMP of the test picture (4 pixels make 12-byte rows: no padding).
void WriteTestPictureBmp(const std::string& path) {
  const std::vector<std::uint8_t> pixels = TestPicturePixels();
  std::ofstream out(path, std::ios::binary);
  out.write("BM", 2);
  WriteLittleEndian(out, static_cast<std::uint32_t>(54 + pixels.size()), 4);
  WriteLittleEndian(out, 0, 4);
  WriteLittleEndian(out, 54, 4);
  WriteLittleEndian(out, 40, 4);
  WriteLittleEndian(out, 4, 4);
  WriteLittleEndian(out, 3, 4);
  WriteLittleEndian(out, 1, 2);
  WriteLittleEndian(out, 24, 2);
  for (int i = 0; i < 6; ++i) WriteLittleEndian(out, 0, 4);
  out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

bool Ffmpeg(const std::string& arguments) {
  return std::system(("ffmpeg -nostdin -v error -y " + arguments + " </dev/null").c_str()) == 0;
}

class FilePlayback : public MainWindow {
 protected:
  // A clip of `frames` different pictures at 25 per second, with sound.
  std::string MakeClip(const std::string& name, int frames = 5) {
    const std::string path = dir.Path(name);
    EXPECT_TRUE(Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i sine=frequency=440 -frames:v " +
                       std::to_string(frames) + " -shortest " + path));
    return path;
  }

  std::vector<std::vector<std::uint8_t>> Frames() const { return CameraFrames(CameraPath()); }

  std::size_t FormatBlocks() const {
    std::size_t blocks = 0;
    for (const auto& record : CompleteRecords(FileBytes(CameraPath()))) blocks += record.tag == "VXFM";
    return blocks;
  }

  bool WaitForFrames(std::size_t count) {
    return PumpUntil([&] { return Frames().size() >= count; });
  }

  OAFilterState GraphState() const {
    OAFilterState state = State_Stopped;
    if (window->m_pMediaControl) window->m_pMediaControl->GetState(2000, &state);
    return state;
  }

  // The test picture as the frame path hands it on with the window's
  // adjustments now.
  std::vector<std::uint8_t> AdjustedTestPicture() const {
    AdjustmentTables tables;
    tables.Update(window->m_adjustmentSettings, true);
    std::vector<std::uint8_t> pixels = TestPicturePixels();
    tables.AdjustPixels(pixels.data(), pixels.size() / 3);
    return pixels;
  }
};

// The file button's popup offers the three kinds of file, and a choice
// opens the file through its dialog.
TEST_F(FilePlayback, FileButtonOpensAVideoThroughItsPopup) {
  const std::string clip = MakeClip("clip.avi");
  Start(kOneCamera, "menu Video File...\nfile " + clip + "\n");
  window->SendMessage(WM_COMMAND, IDC_FILE_OPEN, 0);
  // The camera may have sent frames before; the clip's are 64 x 48.
  ASSERT_TRUE(PumpUntil([&] {
    const auto frames = Frames();
    return !frames.empty() && frames.back().size() == 64u * 48u * 3u;
  }));
  const auto menus = DialogLog("menu");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0][1], "Video File...|Image File...|Audio File...");
  EXPECT_EQ(window->m_mediaPath, clip);
  EXPECT_TRUE(MessageBoxTexts().empty()) << MessageBoxTexts().front();
  EXPECT_FALSE(window->m_showIdlePicture);
  EXPECT_FALSE(window->m_imageShown);
  EXPECT_TRUE(window->m_playButton.IsWindowEnabled());
  EXPECT_EQ(GraphState(), State_Running);
}

// At its end a clip starts over without anyone doing anything: its first
// picture comes back after the others.
TEST_F(FilePlayback, ClipLoopsAtItsEnd) {
  const std::string clip = MakeClip("loop.mp4", 4);
  Start(kOneCamera, "file " + clip + "\n");
  window->SendMessage(WM_COMMAND, ID_FILE_VIDEO, 0);
  ASSERT_TRUE(PumpUntil(
      [&] {
        // The clip's own pictures (the camera may have sent some before).
        std::vector<std::vector<std::uint8_t>> frames;
        for (auto& frame : Frames()) {
          if (frame.size() == 64u * 48u * 3u) frames.push_back(std::move(frame));
        }
        if (frames.empty()) return false;
        std::size_t firstOther = 0;
        for (std::size_t i = 1; i < frames.size() && firstOther == 0; ++i) {
          if (frames[i] != frames[0]) firstOther = i;
        }
        if (firstOther == 0) return false;
        for (std::size_t i = firstOther + 1; i < frames.size(); ++i) {
          if (frames[i] == frames[0]) return true;
        }
        return false;
      },
      10s));
  EXPECT_TRUE(MessageBoxTexts().empty());
}

// Each kind of clip users have today plays.
TEST_F(FilePlayback, CommonClipFormatsPlay) {
  Start(kOneCamera);
  for (const char* name : {"clip.mp4", "clip.webm", "clip.avi", "clip.mpg", "clip.mov", "clip.mkv"}) {
    SCOPED_TRACE(name);
    const std::string clip = MakeClip(name, 3);
    vexmira::ui::DialogScript::Use(vexmira::ui::DialogScript::Parse("log " + dir.Path("dialogs.log") + "\nfile " + clip + "\n"));
    const std::size_t before = Frames().size();
    window->SendMessage(WM_COMMAND, ID_FILE_VIDEO, 0);
    EXPECT_TRUE(WaitForFrames(before + 2));
    EXPECT_TRUE(MessageBoxTexts().empty()) << MessageBoxTexts().front();
  }
}

// Pause twice resumes; Play after Pause resumes and clears the paused state.
TEST_F(FilePlayback, PauseTogglesAndPlayResumes) {
  const std::string clip = MakeClip("pause.avi", 20);
  Start(kOneCamera, "file " + clip + "\n");
  window->SendMessage(WM_COMMAND, ID_FILE_VIDEO, 0);
  ASSERT_TRUE(WaitForFrames(2));

  window->SendMessage(WM_COMMAND, IDC_PAUSE, 0);
  EXPECT_EQ(Text(window->m_statusEdit), "in OnBnClickedPausefile else");
  EXPECT_TRUE(window->m_paused);
  EXPECT_EQ(GraphState(), State_Paused);
  window->SendMessage(WM_COMMAND, IDC_PAUSE, 0);
  EXPECT_EQ(Text(window->m_statusEdit), "in OnBnClickedPausefile if");
  EXPECT_FALSE(window->m_paused);
  EXPECT_EQ(GraphState(), State_Running);

  window->SendMessage(WM_COMMAND, IDC_PAUSE, 0);
  window->SendMessage(WM_COMMAND, IDC_PLAY, 0);
  EXPECT_FALSE(window->m_paused);
  EXPECT_EQ(GraphState(), State_Running);
}

// Stop on a file rewinds and shows its first picture again (the graph cues
// it, then stops).
TEST_F(FilePlayback, StopOnAFileCuesItsFirstPicture) {
  const std::string clip = MakeClip("stop.avi", 20);
  Start(kOneCamera, "file " + clip + "\n");
  window->SendMessage(WM_COMMAND, ID_FILE_VIDEO, 0);
  // The camera may still deliver a picture or two while it is torn down:
  // the clip's pictures are the ones of its size (64 x 48, BGR24).
  constexpr std::size_t kClipFrameBytes = 64 * 48 * 3;
  const auto clipFrames = [&] {
    std::vector<std::vector<std::uint8_t>> frames;
    for (auto& frame : Frames()) {
      if (frame.size() == kClipFrameBytes) frames.push_back(std::move(frame));
    }
    return frames;
  };
  ASSERT_TRUE(PumpUntil([&] {
    const auto frames = clipFrames();
    return frames.size() >= 3 && frames.back() != frames.front();
  }));
  const std::vector<std::uint8_t> first = clipFrames().front();
  window->SendMessage(WM_COMMAND, IDC_STOP, 0);
  EXPECT_EQ(GraphState(), State_Stopped);
  ASSERT_TRUE(PumpUntil([&] { return Frames().back() == first; }, 5s));
  EXPECT_FALSE(window->m_showIdlePicture);
}

// Stop on a camera hides the video and shows the idle picture.
TEST_F(FilePlayback, StopOnACameraShowsTheIdlePicture) {
  Start(kOneCamera);
  ASSERT_TRUE(window->m_running);
  window->SendMessage(WM_COMMAND, IDC_STOP, 0);
  EXPECT_TRUE(window->m_showIdlePicture);
  EXPECT_EQ(GraphState(), State_Stopped);
}

// A file that can't be shown says so, and the adjustments are reset all the
// same.
TEST_F(FilePlayback, UnrenderableFileSaysSoAndResetsTheAdjustments) {
  const std::string junk = dir.Write("junk.avi", "this is not a video, only some words in a file");
  Start(kOneCamera, "file " + junk + "\n");
  Release(window->m_redSlider, 40);
  Release(window->m_brightnessSlider, 30);
  ASSERT_EQ(window->m_adjustmentSettings.red, 40);
  window->SendMessage(WM_COMMAND, ID_FILE_VIDEO, 0);
  ASSERT_FALSE(MessageBoxTexts().empty());
  EXPECT_EQ(MessageBoxTexts().front(), "FAILED...");
  EXPECT_EQ(window->m_adjustmentSettings.red, 0);
  EXPECT_EQ(window->m_redSlider.GetPos(), 0);
  EXPECT_EQ(window->m_brightnessSlider.GetPos(), 0);
  EXPECT_EQ(window->m_saturationSlider.GetPos(), 50);
  EXPECT_FALSE(window->m_adjustmentSettings.brightness.byDevice);
}

struct PictureCase {
  const char* name;
  const char* made;  // ffmpeg's options making it from the BMP; empty: the BMP itself
  bool exact;        // a lossless format: the pixels come through unchanged
};
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class StillPicture : public FilePlayback, public ::testing::WithParamInterface<PictureCase> {
 protected:
  std::string MakePicture() {
    const std::string bmp = dir.Path("picture.bmp");
    WriteTestPictureBmp(bmp);
    if (std::string(GetParam().made).empty()) return bmp;
    const std::string path = dir.Path(GetParam().name);
    EXPECT_TRUE(Ffmpeg("-i " + bmp + " " + GetParam().made + " " + path));
    return path;
  }
};

// A picture is opened twice (two graphs, two format blocks), reaches the
// virtual camera adjusted, and runs through the adjustments again on each
// change.
TEST_P(StillPicture, ReachesTheCameraAdjustedAndAgainOnEachChange) {
  const std::string picture = MakePicture();
  Start(kOneCamera, "file " + picture + "\n");
  const std::size_t blocksBefore = FormatBlocks();
  window->SendMessage(WM_COMMAND, ID_FILE_IMAGE, 0);
  ASSERT_TRUE(WaitForFrames(1));
  EXPECT_TRUE(MessageBoxTexts().empty()) << MessageBoxTexts().front();
  EXPECT_TRUE(window->m_imageShown);
  EXPECT_GE(FormatBlocks(), blocksBefore + 2);
  EXPECT_EQ(Frames().back().size(), 36u);
  if (GetParam().exact) {
    EXPECT_EQ(Frames().back(), AdjustedTestPicture());
  }

  Release(window->m_redSlider, 60);
  Release(window->m_saturationSlider, 80);
  const std::vector<std::uint8_t> expected = AdjustedTestPicture();
  ASSERT_NE(expected, TestPicturePixels());
  if (GetParam().exact) {
    EXPECT_TRUE(PumpUntil([&] { return Frames().back() == expected; }, 5s));
  } else {
    const std::size_t count = Frames().size();
    Release(window->m_greenSlider, -30);
    EXPECT_TRUE(WaitForFrames(count + 1));
  }
  EXPECT_TRUE(MessageBoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, StillPicture,
                         ::testing::Values(PictureCase{"picture.bmp", "", true},
                                           PictureCase{"picture.png", "", true},
                                           PictureCase{"picture.gif", "", false},
                                           PictureCase{"picture.jpg", "-q:v 2", false}),
                         [](const auto& testCase) {
                           std::string name = testCase.param.name;
                           return name.substr(name.find('.') + 1);
                         });

// A cancelled file dialog leaves the picture that is shown as it was: it
// still runs through the adjustments again.
TEST_F(FilePlayback, CancelledDialogKeepsThePictureShown) {
  const std::string bmp = dir.Path("kept.bmp");
  WriteTestPictureBmp(bmp);
  Start(kOneCamera, "file " + bmp + "\nfile cancel\nfile cancel\n");
  window->SendMessage(WM_COMMAND, ID_FILE_IMAGE, 0);
  ASSERT_TRUE(WaitForFrames(1));
  window->SendMessage(WM_COMMAND, ID_FILE_VIDEO, 0);
  window->SendMessage(WM_COMMAND, ID_FILE_IMAGE, 0);
  EXPECT_TRUE(window->m_imageShown);
  EXPECT_EQ(window->m_mediaPath, bmp);
  Release(window->m_blueSlider, 50);
  const std::vector<std::uint8_t> expected = AdjustedTestPicture();
  EXPECT_TRUE(PumpUntil([&] { return Frames().back() == expected; }, 5s));
}

// An audio file plays through the audio renderer without a word about
// pictures: the idle picture stays and the buttons come on.
TEST_F(FilePlayback, AudioFilePlays) {
  const std::string tone = dir.Path("tone.wav");
  ASSERT_TRUE(Ffmpeg("-f lavfi -i sine=frequency=440:duration=1 " + tone));
  Start(kOneCamera, "file " + tone + "\n");
  window->SendMessage(WM_COMMAND, ID_FILE_AUDIO, 0);
  EXPECT_TRUE(MessageBoxTexts().empty()) << MessageBoxTexts().front();
  EXPECT_TRUE(window->m_playButton.IsWindowEnabled());
  EXPECT_EQ(GraphState(), State_Running);
  EXPECT_FALSE(window->m_imageShown);
  EXPECT_TRUE(window->m_showIdlePicture);
}

}  // namespace
