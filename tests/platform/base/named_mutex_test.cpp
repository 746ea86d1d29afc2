#include "platform/base/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/last_error.h"

namespace {

// A name of this test process alone, so parallel test runs never meet.
std::string UniqueName(const char* tag) { return std::string("{vexmira-test-") + tag + "-" + std::to_string(::getpid()) + "}"; }

TEST(NamedMutex, FirstCreatorHoldsLaterCreatorIsToldItExists) {
  const std::string name = UniqueName("basic");
  HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  HANDLE second = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(second);

  // Closing the later handle leaves the first holder in place.
  HANDLE third = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(third);

  CloseHandle(first);
  HANDLE again = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(again);
}

TEST(NamedMutex, NamesWithSlashesStayInsideTheDirectory) {
  const std::string path = NamedObjectPath("/run/user/1", "a/../b");
  EXPECT_EQ(path, "/run/user/1/vexmira-mutex-a_.._b");
}

TEST(NamedMutex, AHolderThatIsKilledReleasesTheName) {
  const std::string name = UniqueName("killed");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE held = CreateMutexA(nullptr, TRUE, name.c_str());
    const char status = (held != nullptr && GetLastError() == ERROR_SUCCESS) ? 'y' : 'n';
    (void)!::write(ready[1], &status, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char status = 0;
  ASSERT_EQ(::read(ready[0], &status, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(status, 'y');

  HANDLE whileHeld = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(whileHeld);

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  HANDLE afterDeath = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(afterDeath);
}

TEST(NamedMutex, NullNameFails) {
  EXPECT_EQ(CreateMutexA(nullptr, TRUE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
