#pragma once
// A private PipeWire daemon for the tests (its own runtime directory and a
// minimal configuration: native protocol, access, client nodes, adapters,
// links; no session manager), and a reader of video nodes written against
// libpipewire: it watches the registry, links itself to a node the way a
// session manager would, takes one format and keeps the frames it gets.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class PipeWireTestDaemon {
 public:
  // Starts pipewire with XDG_RUNTIME_DIR set to a fresh directory (for this
  // process as well). Empty `Error()` when it answers.
  PipeWireTestDaemon();
  ~PipeWireTestDaemon();
  PipeWireTestDaemon(const PipeWireTestDaemon&) = delete;
  PipeWireTestDaemon& operator=(const PipeWireTestDaemon&) = delete;

  const std::string& Error() const { return m_error; }
  const std::string& RuntimeDir() const { return m_dir; }

 private:
  std::string m_dir;
  std::string m_error;
  pid_t m_pid = -1;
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
  // Reads from the node: asks for `format` ("YUY2" or "I420") and links.
  bool Start(std::uint32_t node, const std::string& format);
  // Waits until `count` frames have come since Start; the last one.
  std::optional<ReceivedVideo> WaitForFrames(std::size_t count, double seconds);

  struct State;

 private:
  std::unique_ptr<State> m_state;
};
