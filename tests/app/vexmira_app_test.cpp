#include "app/vexmira_app.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/module_path.h"
#include "platform/base/named_mutex.h"
#include "platform/base/last_error.h"
#include "support/temp_dir.h"

namespace {

struct DirectoryCase {
  const char* modulePath;
  const char* directory;
  const char* configPath;
};

class AppDirectory : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(AppDirectory, EndsInOneSeparatorAndTheConfigPathKeepsTheDoubledOne) {
  const std::string directory = AppDirectoryFromModulePath(GetParam().modulePath);
  EXPECT_EQ(directory, GetParam().directory);
  EXPECT_EQ(SkinConfigPath(directory), GetParam().configPath);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppDirectory,
                         ::testing::Values(DirectoryCase{"/opt/vexmira/vexmira", "/opt/vexmira/",
                                                         "/opt/vexmira//skin/skin.cfg"},
                                           DirectoryCase{"/vexmira", "/", "//skin/skin.cfg"},
                                           DirectoryCase{"vexmira", "/", "//skin/skin.cfg"}));

// Each test gets its own runtime directory and its own guard scope, so the
// guard it takes is its own and never that of a copy of the program running
// on this desktop or in a parallel test; copies it starts inherit both.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::setenv(kNamedObjectScopeVariable, runtime.Path().c_str(), 1);
  }

  // Forks a process that takes the guard and waits to be killed.
  pid_t StartHolder() {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      HANDLE held = CreateMutexA(nullptr, TRUE, kInstanceMutexName);
      const char status = (held != nullptr && GetLastError() == ERROR_SUCCESS) ? 'y' : 'n';
      (void)!::write(ready[1], &status, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char status = 0;
    EXPECT_EQ(::read(ready[0], &status, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(status, 'y');
    return child;
  }

  static void Kill(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }

  TempDir runtime;
};

// Runs the program and expects a normal, silent end.
void ExpectSilentNormalExit(const std::string& environment = "") {
  TempDir out;
  const std::string command =
      environment + " " + VEXMIRA_BINARY + " >" + out.Path("stdout") + " 2>" + out.Path("stderr");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::filesystem::file_size(out.Path("stdout")), 0u);
  EXPECT_EQ(std::filesystem::file_size(out.Path("stderr")), 0u);
}

TEST_F(SingleInstance, SecondCopyExitsAtOnceSilentlyWithStatusZero) {
  const pid_t holder = StartHolder();
  ExpectSilentNormalExit();
  Kill(holder);
}

// The guard does not move with the runtime directory: a copy that sees
// another one, or none, is refused all the same.
TEST_F(SingleInstance, SecondCopyWithAnotherRuntimeDirectoryIsRefused) {
  const pid_t holder = StartHolder();
  TempDir otherRuntime;
  ExpectSilentNormalExit("XDG_RUNTIME_DIR=" + otherRuntime.Path().string());
  ExpectSilentNormalExit("env -u XDG_RUNTIME_DIR");
  Kill(holder);
}

// Moves this process into a network namespace of its own, whose abstract
// socket names no other process on the machine sees, keeping its user id.
bool EnterPrivateNetworkNamespace() {
  if (::unshare(CLONE_NEWNET) == 0) return true;
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  auto write = [](const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file.flush());
  };
  return write("/proc/self/setgroups", "deny") &&
         write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// A copy started with an empty environment (env -i) has no scope, no runtime
// directory, no display: it is still refused while a copy of the same user
// runs. The holder takes the unscoped guard, which would be the desktop's, so
// holder and copy run in a network namespace of their own.
TEST_F(SingleInstance, SecondCopyWithAnEmptyEnvironmentIsRefused) {
  TempDir out;
  const std::string stdoutPath = out.Path("stdout");
  const std::string stderrPath = out.Path("stderr");
  // The sanitizers' own settings are all the copy gets.
  std::vector<std::string> entries;
  for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = ::getenv(kept)) entries.push_back(std::string(kept) + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  enum : int { kNoNamespace = 40, kNotHeld, kCopyDidNotExit };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!EnterPrivateNetworkNamespace()) _exit(kNoNamespace);
    ::unsetenv(kNamedObjectScopeVariable);
    HANDLE held = CreateMutexA(nullptr, TRUE, kInstanceMutexName);
    if (held == nullptr || GetLastError() != ERROR_SUCCESS) _exit(kNotHeld);
    const pid_t copy = ::fork();
    if (copy == 0) {
      if (!freopen(stdoutPath.c_str(), "w", stdout) || !freopen(stderrPath.c_str(), "w", stderr)) _exit(126);
      char* argv[] = {const_cast<char*>(VEXMIRA_BINARY), nullptr};
      ::execve(VEXMIRA_BINARY, argv, envp.data());
      _exit(127);
    }
    int status = 0;
    if (copy < 0 || ::waitpid(copy, &status, 0) != copy || !WIFEXITED(status)) _exit(kCopyDidNotExit);
    _exit(WEXITSTATUS(status));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no network namespace can be made here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::filesystem::file_size(stdoutPath), 0u);
  EXPECT_EQ(std::filesystem::file_size(stderrPath), 0u);
}

// Alone, the program takes the guard, shows its window and runs until it is
// told to end; then it ends silently with status 0.
TEST_F(SingleInstance, ProgramAloneRunsUntilEndedThenExitsSilently) {
  TempDir out;
  const pid_t program = ::fork();
  if (program == 0) {
    ::setenv("VEXMIRA_DISPLAY", "headless", 1);
    ::setenv("VEXMIRA_DEVICES", out.Write("devices.json", R"({"realDevices": false, "video": [{"description": "Cam"}]})").c_str(), 1);
    ::setenv("VEXMIRA_VCAM", "none", 1);
    // Sanitizer builds list the leak suppressions they used; that is not the program speaking.
    const char* lsan = ::getenv("LSAN_OPTIONS");
    ::setenv("LSAN_OPTIONS", (std::string(lsan != nullptr ? lsan : "") + ":print_suppressions=0").c_str(), 1);
    if (!freopen(out.Path("stdout").c_str(), "w", stdout) || !freopen(out.Path("stderr").c_str(), "w", stderr)) _exit(126);
    ::execl(VEXMIRA_BINARY, VEXMIRA_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  ::usleep(500 * 1000);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, WNOHANG), 0) << "the program ended by itself";
  ::kill(program, SIGTERM);
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::filesystem::file_size(out.Path("stdout")), 0u);
  EXPECT_EQ(std::filesystem::file_size(out.Path("stderr")), 0u);
}

TEST_F(SingleInstance, RefusedStartLoadsNothing) {
  const pid_t holder = StartHolder();
  CvexmiraApp app;
  EXPECT_EQ(app.InitInstance(), FALSE);
  EXPECT_FALSE(app.m_instanceMutex.IsHeld());
  EXPECT_EQ(app.m_appDirectory, "");
  Kill(holder);
}

TEST_F(SingleInstance, AfterTheFirstCopyIsKilledANewStartTakesTheGuard) {
  Kill(StartHolder());
  CvexmiraApp app;
  EXPECT_TRUE(app.PrepareStartUp());
  EXPECT_TRUE(app.m_instanceMutex.IsHeld());

  // While this copy holds it, the next is refused; once it closes, the name is free.
  CInstanceMutex second;
  EXPECT_TRUE(second.HeldByAnotherInstance(kInstanceMutexName));
  app.m_instanceMutex.Close();
  EXPECT_FALSE(second.HeldByAnotherInstance(kInstanceMutexName));
  EXPECT_TRUE(second.IsHeld());
}

// The part of the next test that runs in a copy of this test program placed
// in a folder of its own: it starts up and prints the skins it loaded.
constexpr const char* kReportSkinsVariable = "VEXMIRA_TEST_REPORT_SKINS";

TEST_F(SingleInstance, ReportLoadedSkins) {
  if (std::getenv(kReportSkinsVariable) == nullptr) GTEST_SKIP() << "run by StartUpLoadsTheSkinConfigurationBesideTheExecutable";
  CvexmiraApp app;
  app.PrepareStartUp();
  std::ofstream report(std::getenv(kReportSkinsVariable));
  report << app.m_appDirectory << "\n";
  for (const auto& item : app.m_skinConfig.Items) report << item.Name << "\n";
}

// A copy of the test program in a folder of its own, with a skin folder
// beside it: nothing is written beside the shared test binary.
TEST_F(SingleInstance, StartUpLoadsTheSkinConfigurationBesideTheExecutable) {
  std::array<char, 4096> self{};
  GetModuleFileNameA(nullptr, self.data(), 4095);
  TempDir folder;
  const std::filesystem::path copy = folder.Path() / "vexmira_app_tests";
  std::filesystem::copy_file(self.data(), copy);
  std::filesystem::create_directories(folder.Path() / "skin");
  {
    std::ofstream cfg(folder.Path() / "skin" / "skin.cfg");
    cfg << "[General]\nTotal=1\nCurrent=0\n[case0]\nName=Classic\nDirectory=classic\niniFile=classic.ini\n";
  }
  const std::string report = folder.Path("report");
  const std::string command = std::string(kReportSkinsVariable) + "=" + report + " " + copy.string() +
                              " --gtest_filter=SingleInstance.ReportLoadedSkins >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::ifstream in(report);
  std::string directory;
  std::string name;
  std::getline(in, directory);
  EXPECT_EQ(directory, folder.Path().string() + "/");
  ASSERT_TRUE(std::getline(in, name));
  EXPECT_EQ(name, "Classic");
  EXPECT_FALSE(std::getline(in, name)) << "one skin only";
}

TEST_F(SingleInstance, MissingSkinConfigurationDoesNotStopStartUp) {
  CvexmiraApp app;
  EXPECT_TRUE(app.PrepareStartUp());
  EXPECT_TRUE(app.m_instanceMutex.IsHeld());
  EXPECT_NE(app.m_appDirectory, "");
}

}  // namespace
