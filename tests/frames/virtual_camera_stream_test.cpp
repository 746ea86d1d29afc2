// The frame path end to end: frames through the callback, out of the
// virtual camera device into a record stream, read back byte for byte.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frames/adjustment_tables.h"
#include "frames/sample_grabber_cb.h"
#include "frames/support/random_bytes.h"
#include "frames/support/reference_frame_path.h"
#include "platform/devices/vcam/record_stream_reader.h"
#include "platform/devices/vcam/virtual_camera.h"

namespace {

// Hands the callback its adjustment tables and the virtual camera, the two things it asks its
// owner for.
class Window final : public FrameCallbackOwner {
 public:
  const AdjustmentTables* FrameAdjustmentTables() override { return &tables; }
  IUnknown* FrameVirtualCamera() override { return camera.Get(); }

  AdjustmentTables tables;
  ComPtr<IKsObject> camera;
};

TEST(VirtualCameraStream, CarriesTheFormatOncePerGraphThenEveryAdjustedFrame) {
  std::string directory = testing::TempDir() + "frames-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so directory is passed as writable data.
  ASSERT_NE(::mkdtemp(directory.data()), nullptr);
  const std::string path = directory + "/camera.rec";

  Window window;
  window.camera = CreateVirtualCameraKsObject({VirtualCameraConfig::Kind::RecordStream, path});
  AdjustmentSettings settings;
  settings.red = 30;
  settings.blue = -45;
  settings.contrast.value = 25;
  // The fast tables and the literal reference get the same settings, and imageShown false keeps
  // saturation off in both.
  window.tables.Update(settings, false);
  reference::Tables literal;
  literal.Update(settings, false);

  CSampleGrabberCB callback;
  RandomBytes random(42);
  std::vector<std::vector<std::uint8_t>> expected;
  auto run = [&](std::int32_t width, std::int32_t height, int frames) {
    callback.Configure(width, height, &window);
    for (int i = 0; i < frames; ++i) {
      // The size uses the absolute height, since a negative height marks top-down rows.
      std::vector<std::uint8_t> frame = random.Bytes(static_cast<std::size_t>(width * std::abs(height) * 3));
      std::vector<std::uint8_t> adjusted = frame;
      // The reference is skipped for a negative height, whose frames must pass through unchanged.
      if (height > 0) reference::FrameWalker(width, height).Process(literal, adjusted.data());
      ASSERT_EQ(callback.BufferCB(i / 30.0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
      // BufferCB adjusts the frame in place, so it must now match the reference result byte for
      // byte.
      ASSERT_EQ(frame, adjusted);
      expected.push_back(adjusted);
    }
  };
  run(8, 6, 3);
  run(5, -4, 2);  // a second graph, top-down rows (left unadjusted)
  window.camera = nullptr;

  std::ifstream in(path, std::ios::binary);
  const std::vector<StreamRecord> records =
      ParseRecordStream({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  // Each graph writes one format record before its frames: 1+3 and then 1+2 records.
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[0].tag, "VXFM");
  EXPECT_EQ(records[0].payload, FormatBlockBytes(8, 6, 8 * 6 * 3));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[1 + i].tag, "VXFR");
    EXPECT_EQ(records[1 + i].payload, expected[i]);
  }
  EXPECT_EQ(records[4].tag, "VXFM");
  // The format keeps the negative height while its size uses the absolute one.
  EXPECT_EQ(records[4].payload, FormatBlockBytes(5, -4, 5 * 4 * 3));
  EXPECT_EQ(records[5].payload, expected[3]);
  EXPECT_EQ(records[6].payload, expected[4]);
  std::filesystem::remove_all(directory);
}

}  // namespace
