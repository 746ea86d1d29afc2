/*
 * Drives CSampleGrabberCB::BufferCB with a fake owner and a RecordingCamera that records each
 * device request. Configure sets width, height and owner. The first BufferCB after it sends a
 * format block as property 3, then each frame, adjusted in place where its size allows, is sent as
 * property 6. Tests cover the COM methods, format sending, matching the literal model, negative
 * and zero sizes, short buffers, hand-off errors and a missing owner.
 */
#include "frames/sample_grabber_cb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "frames/adjustment_tables.h"
#include "frames/support/random_bytes.h"
#include "frames/support/recording_camera.h"
#include "frames/support/reference_frame_path.h"
#include "platform/com/com_ptr.h"

namespace {

// Hands back whatever tables and camera the test has set, so a test can take the camera away by
// setting it to null.
class Owner final : public FrameCallbackOwner {
 public:
  const AdjustmentTables* FrameAdjustmentTables() override { return tables; }
  IUnknown* FrameVirtualCamera() override { return camera.Get(); }

  const AdjustmentTables* tables = nullptr;
  ComPtr<IUnknown> camera;
};

class SampleGrabberCBTest : public testing::Test {
 protected:
  // The tables are shared across the suite. SetUp resets them to default settings with a camera,
  // which leaves every flag off at the start of each test.
  static void SetUpTestSuite() { s_tables = std::make_unique<AdjustmentTables>(); }
  static void TearDownTestSuite() { s_tables.reset(); }

  void SetUp() override {
    s_tables->Update(AdjustmentSettings{}, false);
    m_camera = ComPtr<RecordingCamera>::Adopt(new RecordingCamera);
    m_owner.tables = s_tables.get();
    m_owner.camera = m_camera;
  }

  const std::vector<RecordedRequest>& Requests() const { return m_camera->device.requests; }

  // Any size mismatch is reported, and the copy is bounded by the smaller size so a short request
  // cannot overrun the block.
  static VirtualCameraFormatBlock FormatOf(const RecordedRequest& request) {
    VirtualCameraFormatBlock block{};
    EXPECT_EQ(request.data.size(), sizeof(block));
    std::memcpy(&block, request.data.data(), std::min(request.data.size(), sizeof(block)));
    return block;
  }

  static inline std::unique_ptr<AdjustmentTables> s_tables;
  ComPtr<RecordingCamera> m_camera;
  Owner m_owner;
  CSampleGrabberCB m_callback;
};

TEST_F(SampleGrabberCBTest, AnswersItsOwnInterfacesWithoutCounting) {
  void* object = nullptr;
  EXPECT_EQ(m_callback.QueryInterface(IID_ISampleGrabberCB, &object), S_OK);
  EXPECT_EQ(object, static_cast<ISampleGrabberCB*>(&m_callback));
  object = nullptr;
  EXPECT_EQ(m_callback.QueryInterface(IID_IUnknown, &object), S_OK);
  EXPECT_EQ(object, static_cast<ISampleGrabberCB*>(&m_callback));

  // On failure the out pointer must keep its old value, which is why it points at a sentinel
  // rather than being null.
  int sentinel = 0;
  object = &sentinel;
  EXPECT_EQ(m_callback.QueryInterface(IID_IKsObject, &object), E_NOINTERFACE);
  EXPECT_EQ(object, &sentinel);

  // AddRef always answers 2 and Release always answers 1, whatever came before, so the counts
  // never drop to zero.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m_callback.AddRef(), 2u);
    EXPECT_EQ(m_callback.Release(), 1u);
    EXPECT_EQ(m_callback.Release(), 1u);
  }
  EXPECT_EQ(m_callback.SampleCB(0.5, nullptr), S_OK);
}

TEST_F(SampleGrabberCBTest, SendsTheFormatOncePerGraphThenEveryFrame) {
  m_callback.Configure(4, 2, &m_owner);
  std::vector<BYTE> frame(4 * 2 * 3, 9);
  for (int i = 0; i < 3; ++i) {
    frame[0] = static_cast<BYTE>(i);
    ASSERT_EQ(m_callback.BufferCB(i / 30.0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
  }
  // Three frames give four requests: one format block and then one per frame.
  ASSERT_EQ(Requests().size(), 4u);
  for (const RecordedRequest& request : Requests()) {
    EXPECT_EQ(request.ioControl, IOCTL_KS_PROPERTY);
    EXPECT_EQ(request.inputLength, 24u);
    EXPECT_EQ(request.property.Set, PROPSETID_VIDCAP_VIDEOPROCAMP);
    EXPECT_EQ(request.property.Flags, KSPROPERTY_TYPE_SET);
  }
  EXPECT_EQ(Requests()[0].property.Id, 3u);
  const VirtualCameraFormatBlock block = FormatOf(Requests()[0]);
  EXPECT_EQ(block.width, 4);
  EXPECT_EQ(block.height, 2);
  // The block's length is the buffer length passed in, here 4·2·3 = 24.
  EXPECT_EQ(block.length, 24);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(Requests()[static_cast<std::size_t>(i)].property.Id, 6u);
    EXPECT_EQ(Requests()[static_cast<std::size_t>(i)].data.size(), 24u);
    // Each frame's first byte was set to its index, so this shows the frames arrive in order.
    EXPECT_EQ(Requests()[static_cast<std::size_t>(i)].data[0], i - 1);
  }

  // A second Configure starts a new graph, so the format is sent again. Its length of 20 is the
  // buffer size 2·3·3+2, not width·height·3.
  m_callback.Configure(2, -3, &m_owner);
  std::vector<BYTE> other(2 * 3 * 3 + 2, 1);
  ASSERT_EQ(m_callback.BufferCB(0, other.data(), static_cast<LONG>(other.size())), S_OK);
  ASSERT_EQ(Requests().size(), 6u);
  EXPECT_EQ(Requests()[4].property.Id, 3u);
  const VirtualCameraFormatBlock second = FormatOf(Requests()[4]);
  EXPECT_EQ(second.width, 2);
  EXPECT_EQ(second.height, -3);
  EXPECT_EQ(second.length, 20);
  EXPECT_EQ(Requests()[5].property.Id, 6u);
}

// With every flag off the frame must stay unchanged and be sent exactly as it came.
TEST_F(SampleGrabberCBTest, WithEveryFlagOffTheFrameGoesOnByteForByte) {
  m_callback.Configure(16, 8, &m_owner);
  RandomBytes random(10);
  std::vector<BYTE> frame = random.Bytes(16 * 8 * 3);
  const std::vector<BYTE> before = frame;
  ASSERT_EQ(m_callback.BufferCB(0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
  EXPECT_EQ(frame, before);
  EXPECT_EQ(Requests().back().data, before);
}

TEST_F(SampleGrabberCBTest, AdjustsLikeTheLiteralModelAndSendsTheAdjustedFrame) {
  AdjustmentSettings settings;
  settings.red = 35;
  settings.green = -12;
  settings.blue = 80;
  settings.brightness.value = -20;
  settings.contrast.value = 45;
  settings.saturation.value = 70;
  s_tables->Update(settings, true);
  reference::Tables literal;
  literal.Update(settings, true);

  m_callback.Configure(32, 24, &m_owner);
  RandomBytes random(11);
  std::vector<BYTE> frame = random.Bytes(32 * 24 * 3);
  std::vector<BYTE> expected = frame;
  // The expected frame is the literal model walked over 32×24 pixels.
  reference::FrameWalker(32, 24).Process(literal, expected.data());
  ASSERT_EQ(m_callback.BufferCB(0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
  EXPECT_EQ(frame, expected);
  EXPECT_EQ(Requests().back().data, expected);
}

// A red gain of 100 would take every red byte to 255, yet a negative height leaves all 50s. The
// frame is still sent after the format.
TEST_F(SampleGrabberCBTest, ANegativeHeightChangesNoPixelButStillSendsTheFrame) {
  AdjustmentSettings settings;
  settings.red = 100;
  s_tables->Update(settings, false);
  m_callback.Configure(4, -4, &m_owner);
  std::vector<BYTE> frame(4 * 4 * 3, 50);
  ASSERT_EQ(m_callback.BufferCB(0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
  EXPECT_EQ(frame, std::vector<BYTE>(4 * 4 * 3, 50));
  ASSERT_EQ(Requests().size(), 2u);
  EXPECT_EQ(Requests()[1].data, frame);
}

// A short buffer: only the whole pixels inside it are adjusted, and nothing
// past its end is read or written (the sanitizer build checks the reading).
TEST_F(SampleGrabberCBTest, AShortBufferIsAdjustedOnlyWithinItsLength) {
  AdjustmentSettings settings;
  settings.green = 100;
  s_tables->Update(settings, false);
  m_callback.Configure(100, 100, &m_owner);
  // The length is 17 bytes: five whole pixels and two spare bytes, far short of the 100×100 frame
  // Configure describes.
  constexpr LONG kLength = 3 * 5 + 2;
  auto buffer = std::make_unique<BYTE[]>(kLength);
  std::memset(buffer.get(), 7, kLength);
  ASSERT_EQ(m_callback.BufferCB(0, buffer.get(), kLength), S_OK);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(buffer[3 * i], 7);
    // A green gain of 100 sets the middle byte of each pixel to 255.
    EXPECT_EQ(buffer[3 * i + 1], 255);
    EXPECT_EQ(buffer[3 * i + 2], 7);
  }
  EXPECT_EQ(buffer[15], 7);
  EXPECT_EQ(buffer[16], 7);
  // All 17 bytes are sent, spare bytes included.
  EXPECT_EQ(Requests().back().data.size(), static_cast<std::size_t>(kLength));
}

TEST_F(SampleGrabberCBTest, ZeroSizedFramesAreHandedOnUntouched) {
  AdjustmentSettings settings;
  settings.blue = -100;
  s_tables->Update(settings, false);
  std::vector<BYTE> frame(30, 90);
  // Each Configure starts a new graph, so these three sizes give three format blocks and three
  // frames, six requests in all.
  for (auto [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-2, 5}}) {
    m_callback.Configure(width, height, &m_owner);
    ASSERT_EQ(m_callback.BufferCB(0, frame.data(), static_cast<LONG>(frame.size())), S_OK);
    EXPECT_EQ(frame, std::vector<BYTE>(30, 90));
  }
  EXPECT_EQ(Requests().size(), 6u);
}

TEST_F(SampleGrabberCBTest, HandOffResultsFollowTheVirtualCamera) {
  std::vector<BYTE> frame(12, 1);
  const LONG length = static_cast<LONG>(frame.size());

  // With no camera BufferCB still answers S_OK, and the format is not marked sent.
  m_owner.camera = nullptr;
  m_callback.Configure(2, 2, &m_owner);
  EXPECT_EQ(m_callback.BufferCB(0, frame.data(), length), S_OK);
  EXPECT_FALSE(m_callback.FormatSent());

  m_owner.camera = m_camera;
  m_camera->answersKsObject = false;
  // A camera without IKsObject gives E_NOINTERFACE, and one without a device gives E_UNEXPECTED.
  // Neither records a request or marks the format sent.
  EXPECT_EQ(m_callback.BufferCB(0, frame.data(), length), E_NOINTERFACE);
  m_camera->answersKsObject = true;
  m_camera->hasDevice = false;
  EXPECT_EQ(m_callback.BufferCB(0, frame.data(), length), E_UNEXPECTED);
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(m_callback.FormatSent());

  // The device's own failures are not looked at, and a failed format is
  // not sent again within the graph.
  m_camera->hasDevice = true;
  // Although the device answers E_FAIL, both calls return S_OK. The format goes out once and then
  // each frame follows.
  m_camera->device.result = E_FAIL;
  EXPECT_EQ(m_callback.BufferCB(0, frame.data(), length), S_OK);
  EXPECT_EQ(m_callback.BufferCB(0, frame.data(), length), S_OK);
  ASSERT_EQ(Requests().size(), 3u);
  EXPECT_EQ(Requests()[0].property.Id, 3u);
  EXPECT_EQ(Requests()[1].property.Id, 6u);
  EXPECT_EQ(Requests()[2].property.Id, 6u);
}

TEST_F(SampleGrabberCBTest, WithoutAnOwnerNothingIsTouchedOrSent) {
  // A null owner leaves the frame untouched and sends nothing, yet the call still succeeds.
  m_callback.Configure(2, 2, nullptr);
  std::vector<BYTE> frame(12, 3);
  EXPECT_EQ(m_callback.BufferCB(0, frame.data(), 12), S_OK);
  EXPECT_EQ(frame, std::vector<BYTE>(12, 3));
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
