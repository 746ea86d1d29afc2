// embed-resource run as a process: the generated source holds exactly the
// encoded bitmap file under the named function, --bitmap-file writes those
// bytes as a file and --png-file a PNG of the same pixels, and bad input or
// options fail with their exit status and leave no output behind.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap_file_encoder.h"
#include "png_reader.h"
#include "resources/png_fixture.h"
#include "support/temp_dir.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The numbers between the array's braces.
std::vector<std::uint8_t> ArrayBytes(const std::string& source) {
  std::vector<std::uint8_t> bytes;
  const std::size_t open = source.find("kBytes[] = {");
  const std::size_t close = source.find("};", open);
  if (open == std::string::npos || close == std::string::npos) return bytes;
  std::size_t at = open + 12;
  while (at < close) {
    const std::size_t next = source.find(',', at);
    if (next == std::string::npos || next > close) break;
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(source.substr(at, next - at))));
    at = next + 1;
  }
  return bytes;
}

class EmbedResourceTool : public testing::Test {
 protected:
  void SetUp() override {
    // A 2 x 2 picture with a transparent, an edge and an opaque pixel.
    m_png = m_dir.Path("edge.png");
    ASSERT_TRUE(WritePngFile(m_png, RgbaImage{2, 2, {0, 0, 0, 0, 250, 120, 10, 140, 30, 60, 90, 255, 5, 5, 5, 255}}));
  }
  int Run(const std::string& arguments) {
    const std::string command = std::string(VEXMIRA_EMBED_RESOURCE_PATH) + " " + arguments + " 2> " + m_dir.Path("err");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  TempDir m_dir;
  std::string m_png;
};

TEST_F(EmbedResourceTool, GeneratesTheEncodedBitmapUnderTheNamedFunction) {
  const std::string output = m_dir.Path("edge.cpp");
  ASSERT_EQ(Run("--key-colour 167,79,255 --size 2x2 --function art::embedded::Edge " + m_png + " " + output), 0)
      << ReadText(m_dir.Path("err"));
  const std::string source = ReadText(output);
  EXPECT_NE(source.find("namespace art::embedded {"), std::string::npos) << source;
  EXPECT_NE(source.find("static const std::uint8_t kBytes[]"), std::string::npos) << source;
  EXPECT_NE(source.find("std::span<const std::uint8_t> Edge() { return kBytes; }"), std::string::npos) << source;

  const EncodeResult expected =
      EncodeBitmapFile(ReadPngFile(m_png).image, BitmapEncoding{BitmapKind::Keyed, RgbColour{167, 79, 255}});
  ASSERT_EQ(expected.error, "");
  EXPECT_EQ(ArrayBytes(source), expected.bytes);
}

TEST_F(EmbedResourceTool, WritesTheBitmapFileItself) {
  const std::string output = m_dir.Path("edge.bmp");
  ASSERT_EQ(Run("--key-colour 167,79,255 --size 2x2 --bitmap-file " + m_png + " " + output), 0)
      << ReadText(m_dir.Path("err"));
  const EncodeResult expected =
      EncodeBitmapFile(ReadPngFile(m_png).image, BitmapEncoding{BitmapKind::Keyed, RgbColour{167, 79, 255}});
  const std::string file = ReadText(output);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.end()), expected.bytes);
}

TEST_F(EmbedResourceTool, WritesAPngFileOfTheBitmapsPixels) {
  const std::string output = m_dir.Path("edge_out.png");
  ASSERT_EQ(Run("--key-colour 167,79,255 --png-file " + m_png + " " + output), 0) << ReadText(m_dir.Path("err"));
  const PngReadResult written = ReadPngFile(output);
  ASSERT_EQ(written.error, "");
  // The transparent pixel is the key colour, still transparent; the edge
  // pixel is opaque in its own colour.
  EXPECT_EQ(written.image.pixels,
            (std::vector<std::uint8_t>{167, 79, 255, 0, 250, 120, 10, 255, 30, 60, 90, 255, 5, 5, 5, 255}));
}

TEST_F(EmbedResourceTool, FailsWithoutWritingOnBadInputOrOptions) {
  struct Case {
    std::string arguments;
    int status;
  };
  const std::string out = " " + m_dir.Path("out.cpp");
  const Case cases[] = {
      {"--function F " + m_png + out, 1},  // an opaque bitmap of a picture with transparent pixels
      {"--alpha --size 3x2 --function F " + m_png + out, 1},
      {"--alpha --function F " + m_dir.Path("missing.png") + out, 1},
      {"--alpha " + m_png + out, 2},
      {"--alpha --function 9F " + m_png + out, 2},
      {"--alpha --key-colour 1,2,3 --function F " + m_png + out, 2},
      {"--key-colour 1,2 --function F " + m_png + out, 2},
      {"--key-colour 1,2,256 --function F " + m_png + out, 2},
      {"--size 2by2 --function F " + m_png + out, 2},
      {"--frobnicate --function F " + m_png + out, 2},
      {"--alpha --function F " + m_png, 2},
      {"--bitmap-file " + m_png + out, 1},  // an opaque bitmap file of a picture with transparent pixels
      {"--png-file " + m_png + out, 1},
      {"--alpha --png-file " + m_dir.Path("missing.png") + out, 1},
      {"--alpha --function F --png-file " + m_png + out, 2},
      {"--alpha --bitmap-file --png-file " + m_png + out, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Run(c.arguments), c.status);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.cpp")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.cpp.part")));
  }
}

}  // namespace
