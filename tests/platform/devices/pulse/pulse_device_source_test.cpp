/*
 * Tests how PulseDeviceSource turns a live PulseAudio server's capture sources into device entries
 * and audio devices. They also test what happens when sources come and go, what happens when no
 * server answers, and how the audio backend variable and the synthetic device file decide what
 * MediaEnvironmentFromConfiguration offers. Most tests run against PulseServerTest, which starts a
 * private daemon with the standard modules and fills m_endpoint to reach it. Devices are opened
 * through each entry's openAudio callback. A device must be acquired before it can stream.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/devices/pulse/audio_backend_config.h"
#include "platform/devices/pulse/pulse_audio_device.h"
#include "platform/devices/pulse/pulse_audio_output.h"
#include "platform/devices/pulse/pulse_device_source.h"
#include "platform/media/media_configuration.h"
#include "pulse_test_server.h"

namespace vexmira::devices::testing {
namespace {

using namespace std::chrono_literals;

class PulseDeviceSourceTest : public PulseServerTest {};

// Entries are expected in the order desk, surround, tone, and the accented description must come
// through unchanged.
TEST_F(PulseDeviceSourceTest, ListsTheServersCaptureSourcesByDescriptionWithoutMonitors) {
  PulseDeviceSource source(m_endpoint);
  // This source has only audio input entries, so asking it for video gives nothing.
  EXPECT_TRUE(source.List(DeviceKind::kVideoInput).empty());
  const std::vector<DeviceEntry> entries = source.List(DeviceKind::kAudioInput);

  struct Expected {
    const char* description;
    const char* path;
    int rate;
    int channels;
  };
  // The null sink's monitor ("Monitor of Speakers") is left out; a source
  // with more than two channels is recorded as stereo.
  const Expected expected[] = {
      {"Désk Mic", "desk", 32000, 1},
      {"Surround", "surround", 96000, 2},
      {"Sine source at 440 Hz", "tone", 48000, 1},
  };
  // The monitor is dropped, so three entries are expected, not four.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    const DeviceEntry& entry = entries[i];
    EXPECT_EQ(entry.kind, DeviceKind::kAudioInput);
    EXPECT_EQ(entry.description, expected[i].description);
    // The friendly name is the description with the path in parentheses, e.g. "Désk Mic (desk)".
    EXPECT_EQ(entry.friendlyName, std::string(expected[i].description) + " (" + expected[i].path + ")");
    EXPECT_EQ(entry.devicePath, expected[i].path);
    EXPECT_FALSE(entry.virtualCamera);
    ASSERT_TRUE(entry.openAudio);
    EXPECT_FALSE(entry.openVideo);
    std::unique_ptr<AudioDevice> device;
    // Opening gives a device object whose format comes from the server's source; it does not
    // acquire the device.
    ASSERT_EQ(entry.openAudio(&device), S_OK);
    const AudioFormat format = device->Format();
    EXPECT_EQ(format.sampleRate, expected[i].rate);
    EXPECT_EQ(format.channels, expected[i].channels);
    EXPECT_EQ(format.bitsPerSample, 16);
    // A block holds 20 ms. For example, tone at 48000 Hz mono 16-bit gives 96000 bytes per second
    // / 50 = 1920 bytes. Surround, reported as stereo at 96000 Hz, gives 384000 / 50 = 7680 bytes.
    EXPECT_EQ(device->BlockBytes(), static_cast<std::size_t>(format.BytesPerSecond() / 50));  // 20 ms
  }
}

// The source lists whatever the server has at the moment List is called, not what it had when the
// source was built.
TEST_F(PulseDeviceSourceTest, ASourceLoadedLaterIsListedAndOneRemovedIsGoneAndCantBeAcquired) {
  PulseDeviceSource source(m_endpoint);
  // The module is loaded after the source was constructed.
  ASSERT_EQ(m_server->Pactl({"load-module", "module-null-source", "source_name=late", "description=Late"}), 0);
  std::vector<DeviceEntry> entries = source.List(DeviceKind::kAudioInput);
  // Three standard sources plus the late one.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.back().description, "Late");

  std::unique_ptr<AudioDevice> late;
  // The device is opened but never acquired, so starting a stream must be refused.
  ASSERT_EQ(entries.back().openAudio(&late), S_OK);
  std::unique_ptr<AudioStream> stream;
  EXPECT_EQ(late->StartStreaming(&stream), E_UNEXPECTED);  // not acquired
  ASSERT_EQ(m_server->Pactl({"unload-module", "module-null-source"}), 0);  // every null source goes
  entries = source.List(DeviceKind::kAudioInput);
  // Unloading by module name took desk and surround with it; only the sine source is left.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].devicePath, "tone");
  // A device that outlives its source reports kDeviceNotConnected, unlike the E_FAIL given when no
  // server answers at all.
  EXPECT_EQ(late->Acquire(), kDeviceNotConnected);
}

// A socket that takes connections and never says a word: a hung server.
class SilentSocket {
 public:
  // Binds and listens but never accepts. Connects succeed through the backlog of 8, yet no
  // protocol reply ever comes, so a client can only give up by its own timeout.
  explicit SilentSocket(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps a terminating NUL, because at most the size minus one bytes are
    // copied; a longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(m_fd, 8), 0);
  }
  ~SilentSocket() { ::close(m_fd); }

 private:
  int m_fd;
};

// The two cases fail differently: a missing socket refuses the connect at once, while the silent
// one leaves the client waiting until the endpoint's timeout.
TEST(PulseWithoutServerTest, NothingIsListedNoDeviceOpensAndSoundIsConsumedWhenNoServerAnswers) {
  TempDir dir;
  SilentSocket silent(dir.Path("hung"));
  struct Case {
    const char* name;
    std::string server;
  };
  const Case cases[] = {
      {"no socket", "unix:" + dir.Path("missing")},
      {"a server that never answers", "unix:" + dir.Path("hung")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PulseEndpoint endpoint;
    endpoint.server = c.server;
    // This short timeout bounds every wait on the hung socket.
    endpoint.timeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(PulseDeviceSource(endpoint).List(DeviceKind::kAudioInput).empty());
    // Guards against a hang, not a speed target: the wait is bounded by the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    // A device built directly for a named path must also fail to acquire with no server.
    PulseAudioDevice device(endpoint, "desk", 48000, 2);
    EXPECT_EQ(device.Acquire(), E_FAIL);

    // 48 kHz stereo 16-bit: block align 2 channels × 2 bytes = 4, and 48000 × 4 = 192000 bytes per
    // second.
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 48000;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 192000;
    auto output = MakePulseAudioOutputFactory(endpoint)(format);
    // 3840 bytes is 960 frames of 4 bytes, 20 ms at this rate. Two writes must be taken without
    // blocking or playing.
    const std::vector<BYTE> block(3840, 1);
    output->Write(block);
    output->Write(block);
    // Playing is reached through the PulseAudioOutput type, so the factory's output is cast to it.
    EXPECT_FALSE(static_cast<PulseAudioOutput&>(*output).Playing());
  }
}

// Each value is checked for whether PulseAudio is chosen and whether an error is reported. Empty
// and "pulse" choose it, and "none" turns it off without an error. Any other value is an error
// naming the variable, including a differently cased "Pulse".
TEST(AudioBackendConfigTest, ValuesOfTheVariable) {
  struct Case {
    const char* value;
    bool pulse;
    bool error;
  };
  const Case cases[] = {
      {"", true, false},
      {"pulse", true, false},
      {"none", false, false},
      {"alsa", false, true},
      {"Pulse", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const AudioBackendConfig config = ParseAudioBackendConfig(c.value);
    EXPECT_EQ(config.pulse.has_value(), c.pulse);
    EXPECT_EQ(!config.error.empty(), c.error);
    if (config.pulse) {
      EXPECT_TRUE(config.pulse->server.empty());  // libpulse's own choice
    }
    if (c.error) {
      EXPECT_NE(config.error.find("VEXMIRA_AUDIO"), std::string::npos);
    }
  }
}

// Sets environment variables for one test and puts the old values back.
class ScopedVariable {
 public:
  // Keeps the name pointer, not a copy, so the name passed in must live as long as the object.
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  // Puts the old value back, or removes the variable if it was unset before.
  ~ScopedVariable() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// The fixture also supplies a scratch folder for the device file.
class AudioConfigurationTest : public PulseServerTest {
 protected:
  // Each name is the entry's description, else its friendly name, else empty.
  std::vector<std::string> AudioNames(const MediaEnvironment& environment) {
    std::vector<std::string> names;
    for (const DeviceEntry& entry : environment.devices->List(DeviceKind::kAudioInput)) {
      names.push_back(entry.description.value_or(entry.friendlyName.value_or("")));
    }
    return names;
  }
  TempDir m_dir;
};

// PULSE_SERVER points libpulse at the test's daemon. The camera variable is set to none so that
// only audio entries are compared.
TEST_F(AudioConfigurationTest, TheServersSourcesFollowTheSyntheticDevicesAndItsSinkPlays) {
  ScopedVariable server("PULSE_SERVER", m_server->Server());
  ScopedVariable camera("VEXMIRA_VCAM", "none");
  struct Case {
    const char* audio;
    const char* devices;
    std::vector<std::string> names;
    bool output;
  };
  // With the default backend, synthetic devices come first and the server's sources follow.
  // Setting realDevices to false leaves only the synthetic one. The none backend drops the
  // server's sources and the output factory alike.
  const Case cases[] = {
      {"", R"({"audio": [{"description": "Synth Mic"}]})",
       {"Synth Mic", "Désk Mic", "Surround", "Sine source at 440 Hz"}, true},
      {"pulse", R"({"realDevices": false, "audio": [{"description": "Synth Mic"}]})", {"Synth Mic"}, true},
      {"none", R"({"audio": [{"description": "Synth Mic"}]})", {"Synth Mic"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.audio) + " " + c.devices);
    ScopedVariable audio(kAudioBackendVariable, c.audio);
    // The variable holds the path of the file written for this case; each case rewrites the same
    // file.
    ScopedVariable devices(kSyntheticDevicesVariable, m_dir.Write("devices.json", c.devices));
    // Both variables are read here, so they must be set before this call.
    const MediaEnvironment environment = MediaEnvironmentFromConfiguration();
    EXPECT_EQ(AudioNames(environment), c.names);
    EXPECT_EQ(static_cast<bool>(environment.makeAudioOutput), c.output);
  }
}

}  // namespace
}  // namespace vexmira::devices::testing
