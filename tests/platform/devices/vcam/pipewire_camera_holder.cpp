// Holds a PipeWire camera node "VexmiraBeta" until killed: the program
// whose end the PipeWire tests watch.
#include <unistd.h>

#include <cstdio>

#include "platform/devices/vcam/pipewire_camera_sink.h"

int main() {
  std::string error;
  auto sink = PipeWireCameraSink::Connect({}, &error);
  if (!sink) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (FAILED(sink->Start(*CameraFrameFormatFromBlock(16, 16, 16 * 16 * 3)))) return 1;
  for (;;) ::pause();
}
