// Holds a PipeWire camera node "VexmiraBeta" until killed: the program
// whose end the PipeWire tests watch.
//
//   vexmira_vcam_pipewire_holder                  a 16x16 node, no frames
//   vexmira_vcam_pipewire_holder WIDTH HEIGHT     streams a moving picture of
//                                                 that size, 30 frames a second
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/devices/vcam/pipewire_camera_sink.h"

int main(int argc, char** argv) {
  int width = 16;
  int height = 16;
  const bool streaming = argc == 3;
  if (streaming) {
    width = std::atoi(argv[1]);
    height = std::atoi(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  const auto format = CameraFrameFormatFromBlock(width, height, width * height * 3);
  if (!format) {
    std::fprintf(stderr, "no camera picture of %dx%d\n", width, height);
    return 2;
  }
  std::string error;
  auto sink = PipeWireCameraSink::Connect({}, &error);
  if (!sink) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (FAILED(sink->Start(*format))) return 1;
  if (!streaming) {
    for (;;) ::pause();
  }
  std::vector<std::uint8_t> frame(format->FrameBytes());
  auto next = std::chrono::steady_clock::now();
  for (unsigned tick = 0;; ++tick) {
    // A grey ramp that moves one step a frame.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i / 3 + tick);
    sink->WriteFrame(frame.data(), frame.size());
    next += std::chrono::microseconds(33333);
    std::this_thread::sleep_until(next);
  }
}
