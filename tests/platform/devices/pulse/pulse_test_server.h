#pragma once
// A PulseAudio daemon of the test's own: started from a script of module
// lines in a scratch directory with its own HOME, XDG_RUNTIME_DIR and
// PULSE_RUNTIME_PATH, reached through a socket there (never the desktop's
// server), stopped at the end. Also what the tests measure sound with:
// recording from a source with pa_simple, and pactl.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/devices/pulse/pulse_endpoint.h"
#include "support/temp_dir.h"

namespace vexmira::devices::testing {

// Where the pulseaudio daemon is; empty when it is not installed.
std::string PulseDaemonPath();

class PulseTestServer {
 public:
  // Starts the daemon with `modules` (one "load-module ..." line each; the
  // native protocol's socket is added) and waits until it answers. Null,
  // with `error` set, when it doesn't.
  static std::unique_ptr<PulseTestServer> Start(const std::string& modules, std::string* error);
  ~PulseTestServer();

  // The server string of its socket, e.g. "unix:/tmp/vexmira-test-x/native".
  const std::string& Server() const { return m_server; }

  // Runs pactl against this server; its exit status.
  int Pactl(const std::vector<std::string>& arguments) const;

  // Records `seconds` of 44.1 kHz mono from `source` (after dropping the
  // first `skipSeconds`); empty when the recording fails.
  std::vector<std::int16_t> Record(const std::string& source, double seconds, double skipSeconds = 0) const;

  // What the daemon wrote to its log.
  std::string Log() const;

 private:
  PulseTestServer() = default;

  TempDir m_dir;
  std::string m_server;
  pid_t m_pid = -1;
};

// The standard set-up of the tests: the default sink "speakers" (a null
// sink, whose monitor hears what is played), the sources "desk" ("Désk Mic",
// 32 kHz mono, silent), "surround" ("Surround", 96 kHz, six channels, silent)
// and "tone" (a 440 Hz sine, 48 kHz mono).
inline constexpr const char* kStandardModules =
    "load-module module-null-sink sink_name=speakers sink_properties=device.description=Speakers\n"
    "load-module module-null-source source_name=desk description='Désk Mic' rate=32000 channels=1\n"
    "load-module module-null-source source_name=surround description=Surround rate=96000 channels=6\n"
    "load-module module-sine-source source_name=tone frequency=440 rate=48000\n"
    "set-default-sink speakers\n";

// Starts a server of the standard set-up into `server`, with `endpoint`
// reaching it; skips the test when the daemon is not installed. Call from
// SetUp and return when the test was skipped or failed.
void StartStandardServer(std::unique_ptr<PulseTestServer>* server, PulseEndpoint* endpoint);

// A test with a server of the standard set-up running.
class PulseServerTest : public ::testing::Test {
 protected:
  void SetUp() override { StartStandardServer(&m_server, &m_endpoint); }

  std::unique_ptr<PulseTestServer> m_server;
  PulseEndpoint m_endpoint;  // reaches m_server
};

// Root mean square of samples.
double Rms(const std::vector<std::int16_t>& samples);
// The frequency of a pure tone sampled at `rate`, from how often it changes
// sign while it sounds (stretches of exact silence, gaps in the sound, are
// left out); 0 for silence.
double ToneFrequency(const std::vector<std::int16_t>& samples, int rate);

}  // namespace vexmira::devices::testing
