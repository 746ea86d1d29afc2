#include "platform/base/module_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/file_system.h"
#include "platform/base/last_error.h"

namespace {

TEST(ModulePath, NamesThisTestExecutable) {
  char buffer[4096] = {};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, 4095);
  ASSERT_GT(length, 0u);
  const std::string path(buffer, length);
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("vexmira_platform_base_tests"), std::string::npos);
  EXPECT_TRUE(IsRegularFile(path));
}

TEST(ModulePath, ShortBufferIsCutAndTerminated) {
  char buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), 'z');
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buffer[4], '\0');
  EXPECT_EQ(buffer[5], 'z');
}

TEST(FileSystem, ExistenceCoversFilesAndDirectories) {
  EXPECT_TRUE(PathExists("/"));
  EXPECT_FALSE(IsRegularFile("/"));
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists("/no/such/vexmira/path"));
}

}  // namespace
