// ShellExecuteA "open": the opener runs detached, in a session of its own,
// with the address as its argument, and is not waited for.

#include "platform/web/shell_execute.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/ui/window_styles.h"
#include "support/temp_dir.h"

namespace {

std::intptr_t Code(HINSTANCE result) { return reinterpret_cast<std::intptr_t>(result); }

std::string ReadWhenThere(const std::string& path) {
  for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The opener waits for "go" before it answers, so that it is still
    // running when ShellExecuteA has returned.
    opener = dir.Write("opener.sh",
                       "#!/bin/sh\n"
                       "while [ ! -e '" + dir.Path("go") + "' ]; do sleep 0.01; done\n"
                       "sid=$(cut -d' ' -f6 /proc/$$/stat)\n"
                       "printf '%s\\n' \"$sid\" \"$@\" > '" + dir.Path("out.tmp") + "'\n"
                       "mv '" + dir.Path("out.tmp") + "' '" + dir.Path("out") + "'\n");
    ::chmod(opener.c_str(), 0755);
    ::setenv("VEXMIRA_URL_OPENER", opener.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("VEXMIRA_URL_OPENER"); }

  TempDir dir;
  std::string opener;
};

TEST_F(ShellExecuteTest, OpensTheAddressDetachedWithoutWaiting) {
  const HINSTANCE result = ShellExecuteA(nullptr, "open", "https://example.org/help", nullptr, nullptr, SW_SHOWMAXIMIZED);
  EXPECT_GT(Code(result), 32);
  // Returned while the opener still waits: nothing written yet.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("out")));
  dir.Write("go", "");
  const std::string out = ReadWhenThere(dir.Path("out"));
  std::istringstream lines(out);
  std::string session, argument;
  std::getline(lines, session);
  std::getline(lines, argument);
  EXPECT_EQ(argument, "https://example.org/help");
  EXPECT_NE(std::stol(session), static_cast<long>(::getsid(0)));  // a session of its own
}

TEST_F(ShellExecuteTest, RefusesWhatItCannotOpen) {
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "print", "https://example.org", nullptr, nullptr, SW_SHOW)), SE_ERR_NOASSOC);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "", nullptr, nullptr, SW_SHOW)), SE_ERR_FNF);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, SW_SHOW)), SE_ERR_FNF);
  ::setenv("VEXMIRA_URL_OPENER", dir.Path("no-such-opener").c_str(), 1);
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, SW_SHOW)), SE_ERR_FNF);
}

}  // namespace
