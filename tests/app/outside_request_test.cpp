/*
 * Builds WM_COPYDATA blocks from a byte string and a declared size, and checks that
 * DeviceNameFromCopyData stops at whichever comes first: the first NUL or the block's end.
 */
#include "app/outside_request.h"

#include <gtest/gtest.h>

namespace {

struct BlockCase {
  std::string bytes;
  // The cbData handed over, which may be shorter than the bytes: "CamXYZ" with 3 leaves only "Cam"
  // inside the block.
  DWORD size;
  std::string name;
};
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.size << " bytes"; }

class CopyDataName : public ::testing::TestWithParam<BlockCase> {};

// The name ends at the first NUL and never reaches past the block.
TEST_P(CopyDataName, IsReadInsideTheBlock) {
  std::string bytes = GetParam().bytes;
  COPYDATASTRUCT block;
  block.cbData = GetParam().size;
  // An empty string gives a null lpData, so the zero-size case must be read without touching any
  // buffer.
  block.lpData = bytes.empty() ? nullptr : bytes.data();
  EXPECT_EQ(DeviceNameFromCopyData(block), GetParam().name);
}

// The last case has bytes but a size of 0, so the name must be empty.
INSTANTIATE_TEST_SUITE_P(Blocks, CopyDataName,
                         ::testing::Values(BlockCase{std::string("Cam\0junk", 8), 8, "Cam"},
                                           BlockCase{"CamXYZ", 3, "Cam"},
                                           BlockCase{std::string("\0Cam", 4), 4, ""},
                                           BlockCase{"", 0, ""},
                                           BlockCase{"Cam", 0, ""}));

}  // namespace
