// vexmira-adjust: runs raw BGR24 frames from standard input through
// Vexmira's frame path (the frame callback with its adjustment tables) and
// writes them to standard output. Exit status 0 on success, 1 when the
// input or output fails or the last frame is short, 2 for bad options.

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adjust_options.h"
#include "frame_io.h"
#include "frames/adjustment_tables.h"
#include "frames/sample_grabber_cb.h"

namespace {

constexpr const char* kName = "vexmira-adjust";

// The window's part for the callback: the tables, and no virtual camera.
class StandaloneOwner final : public FrameCallbackOwner {
 public:
  explicit StandaloneOwner(const AdjustmentTables& tables) : m_tables(tables) {}
  const AdjustmentTables* FrameAdjustmentTables() override { return &m_tables; }
  IUnknown* FrameVirtualCamera() override { return nullptr; }

 private:
  const AdjustmentTables& m_tables;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
  return 1;
}

int Run(const AdjustOptions& options) {
  AdjustmentTables tables;
  tables.Update(options.settings, options.source == SourceKind::Image);
  StandaloneOwner owner(tables);
  CSampleGrabberCB callback;
  callback.Configure(options.width, options.height, &owner);

  const std::size_t frameBytes = 3u * static_cast<std::size_t>(options.width) * static_cast<std::size_t>(options.height);
  std::vector<std::uint8_t> frame(frameBytes);
  for (long long index = 0;; ++index) {
    const long long got = ReadFully(STDIN_FILENO, frame.data(), frameBytes);
    if (got < 0) return Fail(std::string("reading standard input: ") + std::strerror(errno));
    if (got == 0) return 0;
    if (static_cast<std::size_t>(got) < frameBytes) {
      return Fail("short last frame: frame " + std::to_string(index + 1) + " has " + std::to_string(got) + " of " +
                  std::to_string(frameBytes) + " bytes (" + std::to_string(options.width) + "x" +
                  std::to_string(options.height) + " BGR24)");
    }
    callback.BufferCB(0, frame.data(), static_cast<LONG>(frameBytes));
    if (!WriteFully(STDOUT_FILENO, frame.data(), frameBytes)) {
      return Fail(std::string("writing standard output: ") + std::strerror(errno));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const AdjustOptionsResult parsed = ParseAdjustOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.options.help) {
    std::fputs(kAdjustUsage, stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kName, parsed.error.c_str(), kName);
    return 2;
  }
  if (parsed.options.saturationGiven && parsed.options.source != SourceKind::Image) {
    std::fprintf(stderr, "%s: note: --saturation only acts with --source image\n", kName);
  }
  return Run(parsed.options);
}
