#include "platform/base/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/base/last_error.h"

namespace {

// A name of this test process alone, so parallel test runs never meet.
std::string UniqueName(const char* tag) { return std::string("{vexmira-test-") + tag + "-" + std::to_string(::getpid()) + "}"; }

// What CreateMutexA reported, as a child process's exit status.
enum Outcome : int { kHeld = 10, kExists = 11, kDenied = 12, kOther = 13 };

int OutcomeOf(HANDLE handle) {
  const DWORD error = GetLastError();
  if (handle != nullptr && error == ERROR_SUCCESS) return kHeld;
  if (handle != nullptr && error == ERROR_ALREADY_EXISTS) return kExists;
  if (handle == nullptr && error == ERROR_ACCESS_DENIED) return kDenied;
  return kOther;
}

// Runs `body` in a child process and returns its exit status.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A child that runs `setUp` (which returns false on failure), reports, and
// waits to be killed; the fixture kills it at the end.
class NamedMutexTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv(kNamedObjectScopeVariable); }
  void TearDown() override {
    if (m_child > 0) {
      ::kill(m_child, SIGKILL);
      ::waitpid(m_child, nullptr, 0);
    }
  }

  bool StartChild(const std::function<bool()>& setUp) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    m_child = ::fork();
    if (m_child == 0) {
      const char status = setUp() ? 'y' : 'n';
      (void)!::write(ready[1], &status, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char status = 0;
    const bool reported = ::read(ready[0], &status, 1) == 1;
    ::close(ready[0]);
    return reported && status == 'y';
  }

  void KillChild() {
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
    m_child = -1;
  }

  pid_t m_child = -1;
};

TEST_F(NamedMutexTest, FirstCreatorHoldsLaterCreatorIsToldItExists) {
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

// A copy that sees another environment still meets the holder: the name
// depends on the user alone.
struct EnvironmentCase {
  const char* label;
  std::function<void()> change;
};

TEST_F(NamedMutexTest, ACopyWithAnotherEnvironmentIsToldItExists) {
  const std::string name = UniqueName("environment");
  HANDLE held = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_EQ(OutcomeOf(held), kHeld);

  const EnvironmentCase cases[] = {
      {"another XDG_RUNTIME_DIR", [] { ::setenv("XDG_RUNTIME_DIR", "/proc", 1); }},
      {"no XDG_RUNTIME_DIR", [] { ::unsetenv("XDG_RUNTIME_DIR"); }},
      {"another HOME and TMPDIR", [] {
         ::setenv("HOME", "/", 1);
         ::setenv("TMPDIR", "/proc", 1);
       }},
      {"an empty environment", [] { ::clearenv(); }},
  };
  for (const auto& testCase : cases) {
    const int outcome = InChild([&] {
      testCase.change();
      return OutcomeOf(CreateMutexA(nullptr, TRUE, name.c_str()));
    });
    EXPECT_EQ(outcome, kExists) << testCase.label;
  }
  CloseHandle(held);
}

TEST_F(NamedMutexTest, AHolderThatIsKilledReleasesTheName) {
  const std::string name = UniqueName("killed");
  ASSERT_TRUE(StartChild([&] { return OutcomeOf(CreateMutexA(nullptr, TRUE, name.c_str())) == kHeld; }));

  HANDLE whileHeld = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(OutcomeOf(whileHeld), kExists);
  CloseHandle(whileHeld);

  KillChild();
  HANDLE afterDeath = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(OutcomeOf(afterDeath), kHeld);
  CloseHandle(afterDeath);
}

// A scope (for test suites and side-by-side sessions) has names of its own.
TEST_F(NamedMutexTest, EachScopeHasItsOwnNames) {
  const std::string name = UniqueName("scope");
  HANDLE unscoped = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_EQ(OutcomeOf(unscoped), kHeld);

  ::setenv(kNamedObjectScopeVariable, "suite-a", 1);
  HANDLE scopeA = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(OutcomeOf(scopeA), kHeld);
  HANDLE scopeAAgain = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(OutcomeOf(scopeAAgain), kExists);
  ::setenv(kNamedObjectScopeVariable, "suite-b", 1);
  HANDLE scopeB = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(OutcomeOf(scopeB), kHeld);

  // An empty scope is no scope.
  ::setenv(kNamedObjectScopeVariable, "", 1);
  HANDLE empty = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(OutcomeOf(empty), kExists);

  for (HANDLE handle : {unscoped, scopeA, scopeAAgain, scopeB, empty}) CloseHandle(handle);
}

TEST(NamedObjectAddress, HoldsTheUserScopeAndNameAndAlwaysFits) {
  EXPECT_EQ(NamedObjectAddress(1000, "", "{G}"), "vexmira-mutex/1000/{G}");
  EXPECT_EQ(NamedObjectAddress(1000, "t1", "{G}"), "vexmira-mutex/1000:2:t1/{G}");
  EXPECT_NE(NamedObjectAddress(1000, "", "{G}"), NamedObjectAddress(1001, "", "{G}"));
  // A scope with a slash does not read as another scope and name.
  EXPECT_NE(NamedObjectAddress(1000, "a/b", "c"), NamedObjectAddress(1000, "a", "b/c"));

  const std::string longScope(200, 's');
  const std::string hashed = NamedObjectAddress(1000, longScope, "{G}");
  EXPECT_LE(hashed.size(), sizeof(sockaddr_un{}.sun_path) - 1);
  EXPECT_EQ(hashed.rfind("vexmira-mutex/1000#", 0), 0u) << hashed;
  EXPECT_NE(hashed, NamedObjectAddress(1000, longScope, "{H}"));
  EXPECT_NE(hashed, NamedObjectAddress(1000, longScope + "t", "{G}"));
}

// Binds this user's address for `name` as a process of another user would,
// listening or not.
bool SquatAs(uid_t squatter, uid_t victim, const std::string& name, bool listening) {
  if (::setgid(squatter) != 0 || ::setuid(squatter) != 0) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const std::string abstractName = NamedObjectAddress(victim, "", name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, abstractName.data(), abstractName.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
  return !listening || ::listen(fd, 1) == 0;
}

// Another user who took the address first neither holds the name for us nor
// makes us believe it is held: the call fails as denied.
TEST_F(NamedMutexTest, AnAddressTakenByAnotherUserIsNotTakenForAHolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  for (const bool listening : {true, false}) {
    const std::string name = UniqueName(listening ? "squat-listening" : "squat-bound");
    ASSERT_TRUE(StartChild([&] { return SquatAs(65534, ::getuid(), name, listening); }));
    HANDLE handle = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(OutcomeOf(handle), kDenied) << (listening ? "listening" : "bound only");
    CloseHandle(handle);
    KillChild();
  }
}

TEST_F(NamedMutexTest, NullNameFails) {
  EXPECT_EQ(CreateMutexA(nullptr, TRUE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
