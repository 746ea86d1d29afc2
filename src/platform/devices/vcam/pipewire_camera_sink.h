#pragma once
// Serves the virtual camera's picture as a PipeWire camera node, the way
// browsers (Firefox's PipeWire camera, Chromium behind the camera portal),
// OBS's PipeWire source and other PipeWire clients look for cameras: a
// video source node named and described "VexmiraBeta", media.class
// "Video/Source", media.role "Camera".
//
// The node appears with the first picture format (a graph starting) and
// offers YUY2 and I420 at that size, BT.601 limited range, at a nominal 30
// frames a second (any rate from 1 to 1000 may be fixed by a reader; frames
// go out as they arrive). A later graph of another size offers the new
// size; readers renegotiate. The node drives itself: each frame the camera
// receives is converted to what the reader chose and pushed, the right way
// up. While no reader has chosen a format nothing is converted.
//
// The streaming thread never waits for PipeWire: it leaves the latest
// picture for the sink's own PipeWire thread and wakes it. A reader that is
// slow to give buffers back misses frames; readers joining or leaving never
// hold the camera. Destroying the sink (or the program ending) removes the
// node.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/devices/vcam/frame_sink.h"

class PipeWireCameraSink final : public FrameSink {
 public:
  struct Options {
    std::string name = "VexmiraBeta";  // node.name and node.description
    // The daemon to connect to; empty for the usual one (PIPEWIRE_REMOTE,
    // else pipewire-0 in XDG_RUNTIME_DIR).
    std::string remote;
  };

  // Connects to the daemon. Null, with `error` saying why, when no daemon
  // answers.
  static std::unique_ptr<PipeWireCameraSink> Connect(const Options& options, std::string* error);
  ~PipeWireCameraSink() override;
  PipeWireCameraSink(const PipeWireCameraSink&) = delete;
  PipeWireCameraSink& operator=(const PipeWireCameraSink&) = delete;

  HRESULT Configure(const CameraFrameFormat& format) override;
  // S_FALSE while no reader takes frames.
  HRESULT Write(ReceivedFrame& frame) override;

  // The node's global id once it has appeared, else 0xffffffff.
  std::uint32_t NodeId() const;
  // Frames handed to PipeWire so far (the others were missed by a slow
  // reader or came while none was there).
  std::uint64_t FramesQueued() const { return m_queued.load(); }

  struct Loop;  // the PipeWire side, owned by the sink

 private:
  explicit PipeWireCameraSink(std::unique_ptr<Loop> loop);

  std::unique_ptr<Loop> m_loop;
  std::atomic<std::uint64_t> m_queued{0};
};
