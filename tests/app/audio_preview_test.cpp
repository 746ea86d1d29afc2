// Listening to an audio device from the Advanced popup, and the sound button.

#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "platform/media/graph_interfaces.h"

namespace {

constexpr const char* kCameraAndMicrophones = R"({"realDevices": false,
  "video": [{"description": "Plain Cam"}],
  "audio": [{"description": "Line In", "tone": 440}, {"description": "Desk Mic"},
            {"description": "Broken Mic", "bindFails": true}]})";

UINT AudioItemState(const CvexmiraDlg& window, int entry) {
  const UINT state =
      GetMenuState(window.m_hAdvancedMenu, static_cast<UINT>(ID_AUDIO_DEVICE_FIRST + entry), MF_BYCOMMAND);
  EXPECT_NE(state, static_cast<UINT>(-1)) << "no audio entry " << entry;
  return state & MF_CHECKED;
}

// As a user does: the Advanced popup (built on its first showing, with the
// audio menu in it), then the entry.
void ChooseAudio(CvexmiraDlg& window, int entry) {
  window.SendMessage(WM_COMMAND, IDC_ADVANCED, 0);
  window.SendMessage(WM_COMMAND, static_cast<WPARAM>(ID_AUDIO_DEVICE_FIRST + entry), 0);
}

// Choosing a microphone while the camera runs: the video stops, the idle
// picture shows, no camera is shown as chosen, and the audio graph waits for
// the play button.
TEST_F(MainWindow, AudioDeviceReplacesTheRunningCamera) {
  Start(kCameraAndMicrophones);
  ASSERT_EQ(window->m_deviceCombo.GetCurSel(), 0);
  ChooseAudio(*window, 0);
  EXPECT_TRUE(MessageBoxTexts().empty()) << MessageBoxTexts().front();
  EXPECT_EQ(window->m_deviceCombo.GetCurSel(), -1);
  EXPECT_TRUE(window->m_showIdlePicture);
  EXPECT_TRUE(window->m_running);
  EXPECT_EQ(window->m_audioDeviceName, "Line In");
  EXPECT_FALSE(window->m_pSampleGrabber);
  for (CWnd* button : {static_cast<CWnd*>(&window->m_playButton), static_cast<CWnd*>(&window->m_pauseButton),
                       static_cast<CWnd*>(&window->m_stopButton), static_cast<CWnd*>(&window->m_soundButton)}) {
    EXPECT_TRUE(button->IsWindowEnabled());
  }
  ASSERT_TRUE(window->m_pMediaControl);
  OAFilterState state = State_Running;
  window->m_pMediaControl->GetState(0, &state);
  EXPECT_EQ(state, State_Stopped);
  window->SendMessage(WM_COMMAND, IDC_PLAY, 0);
  window->m_pMediaControl->GetState(1000, &state);
  EXPECT_EQ(state, State_Running);
  EXPECT_TRUE(MessageBoxTexts().empty());
}

// Checks pile up while audio devices are chosen; a camera start clears them.
TEST_F(MainWindow, AudioChecksAccumulateUntilACameraStarts) {
  Start(kCameraAndMicrophones);
  ChooseAudio(*window, 0);
  ChooseAudio(*window, 1);
  EXPECT_EQ(AudioItemState(*window, 0), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(AudioItemState(*window, 1), static_cast<UINT>(MF_CHECKED));
  window->m_deviceCombo.SetCurSel(0);
  window->StartSelectedDevice();
  EXPECT_EQ(AudioItemState(*window, 0), 0u);
  EXPECT_EQ(AudioItemState(*window, 1), 0u);
}

// Stop on a live audio graph shows the idle picture and clears the checks.
TEST_F(MainWindow, StopOnAnAudioGraphClearsTheChecks) {
  Start(kCameraAndMicrophones);
  ChooseAudio(*window, 1);
  window->SendMessage(WM_COMMAND, IDC_PLAY, 0);
  window->SendMessage(WM_COMMAND, IDC_STOP, 0);
  EXPECT_EQ(AudioItemState(*window, 1), 0u);
  EXPECT_TRUE(window->m_showIdlePicture);
}

// The device can't be bound: the lookup fails and the new graph stays empty.
TEST_F(MainWindow, AudioDeviceThatCannotBeBoundIsNotAvailable) {
  Start(R"({"realDevices": false, "video": [{"description": "Plain Cam"}],
            "audio": [{"description": "Broken Mic", "bindFails": true}]})");
  const std::size_t before = MessageBoxTexts().size();
  ChooseAudio(*window, 0);
  const std::vector<std::string> all = MessageBoxTexts();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            (std::vector<std::string>{"Error", "The Audio Device is not available!  "}));
  EXPECT_FALSE(window->m_playButton.IsWindowEnabled());
  EXPECT_FALSE(window->m_running);
}

// The device went away after it was listed: the lookup finds nothing, so
// adding and rendering fail, and the buttons come on all the same.
TEST_F(MainWindow, AudioDeviceGoneSinceListingIsNotAvailable) {
  Start(kCameraAndMicrophones);
  const std::size_t before = MessageBoxTexts().size();
  window->m_audioDeviceNames[1] = "Unplugged Mic";
  ChooseAudio(*window, 1);
  const std::vector<std::string> all = MessageBoxTexts();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            (std::vector<std::string>{"The Audio Capture Device is not available!",
                                      "The Audio Capture Device is not available."}));
  EXPECT_TRUE(window->m_playButton.IsWindowEnabled());
  EXPECT_TRUE(window->m_running);
}

// The sound button mutes the graph that exists when it is pressed.
TEST_F(MainWindow, SoundButtonMutesAndRestoresTheAudioGraph) {
  Start(kCameraAndMicrophones);
  ChooseAudio(*window, 0);
  ComPtr<IBasicAudio> audio;
  ASSERT_TRUE(SUCCEEDED(window->m_pGraph.As(&audio)) && audio);
  LONG volume = 1;
  window->SendMessage(WM_COMMAND, IDC_SOUND, 0);
  ASSERT_EQ(audio->get_Volume(&volume), S_OK);
  EXPECT_EQ(volume, -10000);
  EXPECT_FALSE(window->m_soundOn);
  window->SendMessage(WM_COMMAND, IDC_SOUND, 0);
  ASSERT_EQ(audio->get_Volume(&volume), S_OK);
  EXPECT_EQ(volume, 0);
  EXPECT_TRUE(window->m_soundOn);
}

}  // namespace
