#pragma once
// Private PipeWire sessions for the tests, and a reader of video nodes
// written against libpipewire.
//
// A bare session is pipewire alone (its own runtime directory and a minimal
// configuration: native protocol, access, client nodes, adapters, links,
// metadata; no session manager): the test reader links itself to a node the
// way a session manager would. A desktop session adds what a desktop runs
// for the camera's readers: a session bus of its own and wireplumber, with
// a configuration of its own (the stock linking policy and access scripts,
// no device monitors), so that programs such as GStreamer's pipewiresrc
// find and link the camera themselves. Nothing of the machine's user or
// session bus is read: runtime, configuration, data, state and cache
// directories are the session's own.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/private_session_bus.h"
#include "support/temp_dir.h"

// A program the test started. Killed (SIGKILL) and reaped with the object
// if still running; killed as well when the test program dies.
class TestProcess {
 public:
  // Starts argv[0] (looked up in PATH) with exactly `environment`
  // ("NAME=value" entries); its output and errors go to `log`, or nowhere
  // when empty. `Error()` says why when it could not be started.
  TestProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& log = {});
  ~TestProcess();
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  const std::string& Error() const { return m_error; }
  pid_t Pid() const { return m_pid; }
  // True while it runs (or has ended without being waited for).
  bool Running();
  // Its wait status once it has ended, waiting up to `seconds`; nothing
  // while it still runs.
  std::optional<int> WaitForExit(double seconds);
  void Signal(int signal);

 private:
  pid_t m_pid = -1;
  std::optional<int> m_status;
  std::string m_error;
};

class PipeWireTestDaemon {
 public:
  enum class Session { Bare, Desktop };

  // Starts the session's daemons and points this process at them
  // (XDG_RUNTIME_DIR, PIPEWIRE_RUNTIME_DIR, XDG_CONFIG_HOME). Empty
  // `Error()` when they all answer.
  explicit PipeWireTestDaemon(Session session = Session::Bare);
  ~PipeWireTestDaemon();
  PipeWireTestDaemon(const PipeWireTestDaemon&) = delete;
  PipeWireTestDaemon& operator=(const PipeWireTestDaemon&) = delete;

  const std::string& Error() const { return m_error; }
  const std::string& RuntimeDir() const { return m_runtimeDir; }
  // The pipewire daemon's process id, -1 when it did not start.
  pid_t DaemonPid() const { return m_pipewire ? m_pipewire->Pid() : -1; }
  // A scratch file of the session's, removed with it.
  std::string ScratchFile(const std::string& name) const;
  // The environment for programs started against this session: this
  // process's own without anything naming the user's directories, session
  // bus or PipeWire, plus the session's.
  const std::vector<std::string>& Environment() const { return m_environment; }

 private:
  bool StartPipeWire();
  bool StartWirePlumber();

  TempDir m_dir;
  std::string m_runtimeDir;
  std::vector<std::string> m_environment;
  std::string m_error;
  std::unique_ptr<PrivateSessionBus> m_bus;
  // Ended in the reverse order: the session manager before the daemon.
  std::unique_ptr<TestProcess> m_pipewire;
  std::unique_ptr<TestProcess> m_wireplumber;
};

struct ReceivedVideo {
  std::string format;  // "YUY2" or "I420"
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bytes;
};

class PipeWireTestReader {
 public:
  // Connects to the daemon of XDG_RUNTIME_DIR.
  PipeWireTestReader();
  ~PipeWireTestReader();
  PipeWireTestReader(const PipeWireTestReader&) = delete;
  PipeWireTestReader& operator=(const PipeWireTestReader&) = delete;

  bool Connected() const;
  // The properties of the node with this node.name, waiting up to
  // `seconds` for it to appear; nothing when it doesn't.
  std::optional<std::map<std::string, std::string>> WaitForNode(const std::string& name, double seconds);
  // True when no node of that name is left after waiting up to `seconds`.
  bool WaitForNodeGone(const std::string& name, double seconds);
  // True once an object of `type` (such as PW_TYPE_INTERFACE_Metadata)
  // whose property `key` is `value` is there, waiting up to `seconds`.
  bool WaitForObject(const std::string& type, const std::string& key, const std::string& value, double seconds);
  // Reads from the node: asks for `format` ("YUY2" or "I420") and links.
  bool Start(std::uint32_t node, const std::string& format);
  // Waits until `count` frames have come since Start; the last one.
  std::optional<ReceivedVideo> WaitForFrames(std::size_t count, double seconds);

  struct State;

 private:
  std::unique_ptr<State> m_state;
};
