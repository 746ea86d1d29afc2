// The audio menu and the audio preview against a real sound server of the
// test's own: the server's sources listed by their descriptions, and a tone
// chosen from the menu heard at the server's output, silenced by the sound
// button.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "main_window_fixture.h"
#include "platform/devices/pulse/pulse_test_server.h"

namespace {

// The program's application object: the window reads its directory and skin configuration.
CvexmiraApp theApp;

using vexmira::devices::testing::PulseTestServer;
using vexmira::devices::testing::Rms;

class AudioServer : public MainWindow {
 protected:
  void SetUp() override {
    vexmira::devices::PulseEndpoint endpoint;
    vexmira::devices::testing::StartStandardServer(&server, &endpoint);
    if (IsSkipped() || HasFatalFailure()) return;
    ::setenv("PULSE_SERVER", server->Server().c_str(), 1);
    audioBackend = "pulse";
    // Real devices on: the sound server's sources are real devices.
    Start(R"({"video": [{"description": "Plain Cam"}]})", "menu cancel\n");
  }

  void TearDown() override {
    MainWindow::TearDown();
    ::unsetenv("PULSE_SERVER");
  }

  std::vector<std::string> AudioMenu() const {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(window->m_hAudioMenu); ++i) {
      char text[256] = {};
      GetMenuStringA(window->m_hAudioMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      texts.push_back(text);
    }
    return texts;
  }

  int EntryOf(const std::string& prefix) const {
    const auto texts = AudioMenu();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  std::unique_ptr<PulseTestServer> server;
};

TEST_F(AudioServer, MenuListsTheServersSourcesByDescriptionWithoutMonitors) {
  const std::vector<std::string> texts = AudioMenu();
  EXPECT_NE(EntryOf("D\xC3\xA9sk Mic"), -1);
  EXPECT_NE(EntryOf("Surround"), -1);
  EXPECT_EQ(texts.size(), 3u);
  for (const auto& text : texts) EXPECT_EQ(text.find("Monitor"), std::string::npos) << text;
}

TEST_F(AudioServer, ChosenSourceIsHeardAtFullVolumeAndNotWhenMuted) {
  const int tone = EntryOf("Sine");
  ASSERT_NE(tone, -1) << "no sine source among the audio entries";
  window->SendMessage(WM_COMMAND, IDC_ADVANCED, 0);
  window->SendMessage(WM_COMMAND, static_cast<WPARAM>(ID_AUDIO_DEVICE_FIRST + tone), 0);
  EXPECT_TRUE(MessageBoxTexts().empty()) << MessageBoxTexts().front();
  EXPECT_LT(Rms(server->Record("speakers.monitor", 0.25)), 1) << "heard before play was pressed";

  window->SendMessage(WM_COMMAND, IDC_PLAY, 0);
  EXPECT_GT(Rms(server->Record("speakers.monitor", 0.5, 0.3)), 1000);

  window->SendMessage(WM_COMMAND, IDC_SOUND, 0);  // -10000: silence
  EXPECT_LT(Rms(server->Record("speakers.monitor", 0.5, 0.3)), 1);
  window->SendMessage(WM_COMMAND, IDC_SOUND, 0);  // 0: full volume again
  EXPECT_GT(Rms(server->Record("speakers.monitor", 0.5, 0.3)), 1000);
}

}  // namespace
