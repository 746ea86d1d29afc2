/*
 * Checks the virtual camera's file sinks by reading back what they wrote: the record sink into a
 * plain file and into a named pipe, and the Y4M sink into a plain file. Each test calls Start with
 * a format before WriteFrame, feeds BGR frames from TwoToneFrame, and parses the output with
 * ParseRecordStream or ParseY4m. Formats are sized as packed BGR24. The picture checks compare
 * limited-range BT.601 values with a small tolerance, since the sinks convert colour.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/devices/vcam/record_stream_sink.h"
#include "platform/devices/vcam/y4m_stream_sink.h"
#include "record_stream_reader.h"
#include "vcam_test_support.h"

namespace {

// The length is width × |height| × 3, so Format(4, 2) gives 24 and Format(2, -1) gives 6; the sign
// of the height is passed on unchanged.
CameraFrameFormat Format(std::int32_t width, std::int32_t height) {
  return *CameraFrameFormatFromBlock(width, height, width * std::abs(height) * 3);
}

// Everything a pipe holds now, without waiting.
std::vector<std::uint8_t> Drain(int fd) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[4096];
  // Stops at the first read that returns 0 or less. On a descriptor opened with O_NONBLOCK, an
  // emptied pipe makes read fail instead of blocking, which keeps this from waiting.
  for (ssize_t n; (n = ::read(fd, chunk, sizeof(chunk))) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  return bytes;
}

class StreamSinks : public testing::Test {
 protected:
  ScratchDirectory m_dir;
};

// The file is read while the sink is still open, so each record must already be in the file when
// its call returns. A second Start adds a new VXFM record in the middle of the stream rather than
// starting it over, and that block keeps the negative height as sent.
TEST_F(StreamSinks, RecordsHoldEveryFormatAndFrameAsReceived) {
  const std::string path = m_dir.File("camera.rec");
  {
    RecordStreamSink sink(path);
    std::vector<std::uint8_t> first = TwoToneFrame(4, 2, kWhite, kRed);
    std::vector<std::uint8_t> second = TwoToneFrame(4, 2, kBlack, kWhite);
    ASSERT_EQ(sink.Start(Format(4, 2)), S_OK);
    ASSERT_EQ(sink.WriteFrame(first.data(), first.size()), S_OK);
    ASSERT_EQ(sink.WriteFrame(second.data(), second.size()), S_OK);
    ASSERT_EQ(sink.Start(Format(2, -1)), S_OK);
    std::vector<std::uint8_t> third = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(sink.WriteFrame(third.data(), third.size()), S_OK);

    const std::vector<StreamRecord> records = ParseRecordStream(ReadWholeFile(path));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].tag, "VXFM");
    EXPECT_EQ(records[0].payload, FormatBlockBytes(4, 2, 24));
    EXPECT_EQ(records[1].tag, "VXFR");
    EXPECT_EQ(records[1].payload, first);
    EXPECT_EQ(records[2].payload, second);
    EXPECT_EQ(records[3].tag, "VXFM");
    EXPECT_EQ(records[3].payload, FormatBlockBytes(2, -1, 6));
    EXPECT_EQ(records[4].payload, third);
  }
  // A new camera starts the file afresh.
  RecordStreamSink again(path);
  // Only the new format record is left, so opening the same path again discards the earlier five
  // records.
  ASSERT_EQ(again.Start(Format(1, 1)), S_OK);
  EXPECT_EQ(ParseRecordStream(ReadWholeFile(path)).size(), 1u);
}

TEST_F(StreamSinks, APipeGetsAFreshStreamForEveryReaderAndNoneWithoutOne) {
  const std::string path = m_dir.File("camera.pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  RecordStreamSink sink(path);
  std::vector<std::uint8_t> frame = TwoToneFrame(2, 2, kWhite, kBlack);

  ASSERT_EQ(sink.Start(Format(2, 2)), S_OK);
  EXPECT_EQ(sink.WriteFrame(frame.data(), frame.size()), S_FALSE);  // nobody reading: dropped

  // Each new reader gets the format record again before the frame, which is why two records are
  // expected although Start was called once. Writing the reader's index into the first byte tells
  // the two readers' frames apart.
  for (int reader = 0; reader < 2; ++reader) {
    UniqueFd in(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(in.Valid());
    frame[0] = static_cast<std::uint8_t>(reader);
    ASSERT_EQ(sink.WriteFrame(frame.data(), frame.size()), S_OK);
    const std::vector<StreamRecord> records = ParseRecordStream(Drain(in.Get()));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].tag, "VXFM");
    EXPECT_EQ(records[0].payload, FormatBlockBytes(2, 2, 12));
    EXPECT_EQ(records[1].payload, frame);
    in.Reset();
    // The reader has gone: the write fails quietly (no SIGPIPE) and the
    // sink waits for the next reader.
    EXPECT_EQ(sink.WriteFrame(frame.data(), frame.size()), E_FAIL);
    EXPECT_EQ(sink.WriteFrame(frame.data(), frame.size()), S_FALSE);
  }
}

struct Y4mStream {
  std::string header;
  std::vector<std::vector<std::uint8_t>> frames;
};

// Splits a stream into its header line and frames, each a "FRAME\n" marker followed by exactly
// frameBytes of planes. At most six bytes are taken for the marker, so a truncated tail shows up
// as a mismatch. A frame shorter than frameBytes fails the test and ends the parse.
Y4mStream ParseY4m(const std::vector<std::uint8_t>& bytes, std::size_t frameBytes) {
  Y4mStream stream;
  auto newline = std::find(bytes.begin(), bytes.end(), '\n');
  stream.header.assign(bytes.begin(), newline);
  auto at = newline + 1;
  while (at < bytes.end()) {
    const std::string marker(at, at + std::min<long>(6, bytes.end() - at));
    EXPECT_EQ(marker, "FRAME\n");
    at += 6;
    if (bytes.end() - at < static_cast<long>(frameBytes)) {
      ADD_FAILURE() << "short frame";
      break;
    }
    stream.frames.emplace_back(at, at + static_cast<long>(frameBytes));
    at += static_cast<long>(frameBytes);
  }
  return stream;
}

// The Y plane comes first in each frame at one byte per pixel, so pixel (x, y) sits at y × width +
// x.
int LumaAt(const std::vector<std::uint8_t>& frame, int width, int x, int y) {
  return frame[static_cast<std::size_t>(y * width + x)];
}

TEST_F(StreamSinks, Y4mStreamsShowThePictureTheRightWayUp) {
  const std::string path = m_dir.File("camera.y4m");
  Y4mStreamSink sink(path);
  // Bottom-up rows, then top-down rows, with the same picture: white over red.
  std::vector<std::uint8_t> bottomUp = TwoToneFrame(16, 8, kWhite, kRed);
  std::vector<std::uint8_t> topDown = TwoToneFrame(16, 8, kWhite, kRed, true);
  ASSERT_EQ(sink.Start(Format(16, 8)), S_OK);
  ASSERT_EQ(sink.WriteFrame(bottomUp.data(), bottomUp.size()), S_OK);
  ASSERT_EQ(sink.Start(Format(16, -8)), S_OK);
  ASSERT_EQ(sink.WriteFrame(topDown.data(), topDown.size()), S_OK);

  // 4:2:0 planes: 16 × 8 = 128 bytes of Y, then U and V at half width and half height, 8 × 4 = 32
  // bytes each, 192 in all.
  const std::size_t frameBytes = 16 * 8 + 2 * 8 * 4;
  const Y4mStream stream = ParseY4m(ReadWholeFile(path), frameBytes);
  EXPECT_EQ(stream.header, "YUV4MPEG2 W16 H8 F30:1 Ip A1:1 C420jpeg");
  ASSERT_EQ(stream.frames.size(), 2u);
  for (const auto& frame : stream.frames) {
    // Row 0 is the top of the picture and must be white (Y 235); row 7 is the bottom and must be
    // red (Y 81). This holds for both frames, although the bottom-up input stored the red rows
    // first.
    EXPECT_NEAR(LumaAt(frame, 16, 5, 0), 235, 2);
    EXPECT_NEAR(LumaAt(frame, 16, 5, 7), 81, 2);
    const std::uint8_t* u = frame.data() + 16 * 8;
    const std::uint8_t* v = u + 8 * 4;
    EXPECT_NEAR(u[0], 128, 2);
    EXPECT_NEAR(v[0], 128, 2);
    // Chroma row 3, column 2 covers luma rows 6–7, in the red half, so U is near 90 and V near
    // 240. u[0] and v[0] cover the white top-left and stay grey at 128.
    EXPECT_NEAR(u[3 * 8 + 2], 90, 3);
    EXPECT_NEAR(v[3 * 8 + 2], 240, 3);
  }
  // Identical planes show that bottom-up rows are flipped and top-down rows are not.
  EXPECT_EQ(stream.frames[0], stream.frames[1]);
}

TEST_F(StreamSinks, Y4mStreamsKeepTheirSizeAcrossGraphs) {
  const std::string path = m_dir.File("camera.y4m");
  Y4mStreamSink sink(path);
  std::vector<std::uint8_t> small = TwoToneFrame(8, 4, kBlack, kBlack);
  std::vector<std::uint8_t> large = TwoToneFrame(32, 16, kWhite, kWhite);
  ASSERT_EQ(sink.Start(Format(8, 4)), S_OK);
  ASSERT_EQ(sink.WriteFrame(small.data(), small.size()), S_OK);
  // A later Start with a larger size leaves the header at 8x4, and every frame keeps 8 × 4 + 2 × 4
  // × 2 = 48 bytes. The all-white 32x16 frame comes out as an all-white 8x4 one (Y 235), fitted to
  // the stream's first size.
  ASSERT_EQ(sink.Start(Format(32, 16)), S_OK);
  ASSERT_EQ(sink.WriteFrame(large.data(), large.size()), S_OK);
  const Y4mStream stream = ParseY4m(ReadWholeFile(path), 8 * 4 + 2 * 4 * 2);
  EXPECT_EQ(stream.header, "YUV4MPEG2 W8 H4 F30:1 Ip A1:1 C420jpeg");
  ASSERT_EQ(stream.frames.size(), 2u);
  EXPECT_NEAR(LumaAt(stream.frames[0], 8, 3, 2), 16, 2);
  EXPECT_NEAR(LumaAt(stream.frames[1], 8, 3, 2), 235, 2);
}

// ffmpeg reads the stream as it is and finds the same planes in it.
TEST_F(StreamSinks, FfmpegReadsTheY4mStream) {
  // std::system returns nonzero when the shell cannot run ffmpeg, and the test is then skipped
  // rather than failed.
  if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string path = m_dir.File("camera.y4m");
  const std::string decoded = m_dir.File("decoded.yuv");
  Y4mStreamSink sink(path);
  std::vector<std::uint8_t> frame = TwoToneFrame(20, 10, kRed, kWhite);
  ASSERT_EQ(sink.Start(Format(20, 10)), S_OK);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(sink.WriteFrame(frame.data(), frame.size()), S_OK);

  const std::string command =
      "ffmpeg -v error -y -i '" + path + "' -f rawvideo -pix_fmt yuv420p '" + decoded + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // 20 × 10 = 200 bytes of Y plus two 10 × 5 chroma planes of 50 bytes each gives 300 bytes a
  // frame. The raw yuv420p output must equal the three frames' planes laid end to end, without
  // header or FRAME markers.
  const std::size_t frameBytes = 20 * 10 + 2 * 10 * 5;
  const Y4mStream stream = ParseY4m(ReadWholeFile(path), frameBytes);
  std::vector<std::uint8_t> expected;
  for (const auto& planes : stream.frames) expected.insert(expected.end(), planes.begin(), planes.end());
  EXPECT_EQ(ReadWholeFile(decoded), expected);
}

}  // namespace
