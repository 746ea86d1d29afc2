// Detached start of the desktop's opener: fork twice so that the handler is
// adopted by init and never becomes our zombie, report an exec failure back
// through a close-on-exec pipe, and reap the short-lived middle child.

#include "platform/web/shell_execute.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/unique_fd.h"

namespace {

HINSTANCE Result(std::intptr_t value) { return reinterpret_cast<HINSTANCE>(value); }

constexpr std::intptr_t kStarted = 42;

std::string OpenerProgram() {
  const char* chosen = std::getenv("VEXMIRA_URL_OPENER");
  return chosen != nullptr && *chosen != '\0' ? chosen : "xdg-open";
}

// Runs `argv` detached. True when the program was started.
bool SpawnDetached(const std::vector<std::string>& arguments) {
  // Everything the children use is prepared before fork: after it only
  // async-signal-safe calls are made.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);

  const pid_t middle = ::fork();
  if (middle < 0) return false;
  if (middle == 0) {
    ::setsid();
    const pid_t handler = ::fork();
    if (handler != 0) ::_exit(handler < 0 ? 1 : 0);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing >= 0) {
      ::dup2(nothing, 0);
      ::dup2(nothing, 1);
      ::dup2(nothing, 2);
    }
    ::execvp(argv[0], argv.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(ends[1], &error, sizeof error);
    ::_exit(127);
  }
  writeEnd.Reset();
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // End of file: the exec closed the pipe. Four bytes: it failed.
  int error = 0;
  ssize_t got;
  do {
    got = ::read(readEnd.Get(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == 0;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char* parameters, const char*, int) {
  if (verb != nullptr && std::strcmp(verb, "open") != 0) return Result(SE_ERR_NOASSOC);
  if (file == nullptr || *file == '\0') return Result(SE_ERR_FNF);
  std::vector<std::string> arguments{OpenerProgram(), file};
  if (parameters != nullptr && *parameters != '\0') arguments.emplace_back(parameters);
  return Result(SpawnDetached(arguments) ? kStarted : SE_ERR_FNF);
}
