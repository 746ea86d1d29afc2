/*
 * Checks module lookup and file system queries: only a null module name resolves, to the test
 * executable, whose path is absolute and names a regular file.
 */
#include "platform/base/module_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/file_system.h"
#include "platform/base/last_error.h"

namespace {

TEST(ModulePath, NamesThisTestExecutable) {
  char buffer[4096] = {};
  // Passing 4095 keeps the last zero of the 4096-byte buffer as a terminator.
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
  // A 5-byte limit returns 5, writes four characters plus a terminator at index 4 and leaves index
  // 5 untouched.
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buffer[4], '\0');
  EXPECT_EQ(buffer[5], 'z');
}

TEST(ModuleHandle, TheExecutableHasOneStableHandleAndNoOtherModuleIsKnown) {
  const HMODULE executable = GetModuleHandleA(nullptr);
  ASSERT_NE(executable, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), executable);
  for (const char* name : {"", "vexmira", "vexmira_platform_base_tests", "libc.so.6"}) {
    // Clearing the error first ensures the error checked below comes from this call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleHandleA(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << name;
  }
  // The handle names the same file as a null module does; other handles name nothing.
  char byHandle[4096] = {};
  char byNull[4096] = {};
  ASSERT_GT(GetModuleFileNameA(executable, byHandle, sizeof byHandle), 0u);
  ASSERT_GT(GetModuleFileNameA(nullptr, byNull, sizeof byNull), 0u);
  EXPECT_STREQ(byHandle, byNull);
  int other = 0;
  // A local variable's address is not a module handle, so the call fails with 0.
  EXPECT_EQ(GetModuleFileNameA(&other, byHandle, sizeof byHandle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FileSystem, ExistenceCoversFilesAndDirectories) {
  EXPECT_TRUE(PathExists("/"));
  EXPECT_FALSE(IsRegularFile("/"));
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists("/no/such/vexmira/path"));
}

}  // namespace
