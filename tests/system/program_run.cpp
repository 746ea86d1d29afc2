/*
 * Starts the program binary as a child process inside a private temporary directory and gives a
 * test ways to watch and stop it. The constructor writes three files first: the devices file, a
 * dialog script whose first line names the log, and an empty log. It then forks and execs the
 * binary with an environment that points at those files. WaitFor polls a condition and notices
 * when the child exits, End signals and reaps it, and the destructor kills any child still held in
 * pid_. The message box readers reparse the dialog log on every call.
 */
#include "program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits on tabs and undoes backslash escapes: backslash-t becomes a tab, backslash-n a newline,
// and any other escaped character stays as itself. A lone trailing backslash stays literal, and
// the result always holds at least one field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      fields.push_back(field);
      field.clear();
    } else if (line[i] == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      field += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    } else {
      field += line[i];
    }
  }
  fields.push_back(field);
  return fields;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& devicesJson, const std::string& dialogScript,
                       std::map<std::string, std::string> extraEnvironment) {
  const std::string devices = dir_.Write("devices.json", devicesJson);
  const std::string script = dir_.Write("dialogs.txt", "log " + dir_.Path("dialogs.log") + "\n" + dialogScript);
  dir_.Write("dialogs.log", "");
  std::filesystem::create_directories(dir_.Path("runtime"));

  std::map<std::string, std::string> environment{
      {"VEXMIRA_DISPLAY", "headless"},
      {"VEXMIRA_DEVICES", devices},
      {"VEXMIRA_DIALOGS", script},
      {"VEXMIRA_VCAM", "records:" + CameraPath()},
      {"XDG_RUNTIME_DIR", dir_.Path("runtime")},
      // The single-instance guard of this run alone, so runs in parallel never meet.
      {"VEXMIRA_INSTANCE_SCOPE", dir_.Path().string()},
      {"HOME", dir_.Path("runtime")},
  };
  // Values the test gives replace the defaults above. PATH and the sanitizer options below use
  // emplace, so they never override a value the test gave.
  for (auto& [name, value] : extraEnvironment) environment[name] = value;
  if (const char* path = ::getenv("PATH")) environment.emplace("PATH", path);
  for (const char* kept : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = ::getenv(kept)) environment.emplace(kept, value);
  }

  std::vector<std::string> entries;
  for (auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp points into the strings of entries, so entries must stay alive until execve.
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string stderrPath = dir_.Path("stderr");
  const std::string stdoutPath = dir_.Path("stdout");

  // If fork fails, pid_ is -1, so Running is false and both End and the destructor do nothing.
  pid_ = ::fork();
  if (pid_ == 0) {
    // In the child, output goes to files in the run directory. Status 126 marks a failed redirect
    // and 127 a failed execve; _exit keeps the parent's exit handlers from running in the child.
    if (!freopen(stdoutPath.c_str(), "w", stdout) || !freopen(stderrPath.c_str(), "w", stderr)) _exit(126);
    char* argv[] = {const_cast<char*>(VEXMIRA_BINARY), nullptr};
    ::execve(VEXMIRA_BINARY, argv, envp.data());
    _exit(127);
  }
}

// Kills and reaps a child that is still held, so no process outlives the test.
ProgramRun::~ProgramRun() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool ProgramRun::WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    // Once the child has exited it is reaped, and ready is tried one last time because the log may
    // now be complete.
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return ready();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One more check after the deadline, so a condition that became true during the last sleep still
  // counts.
  return ready();
}

int ProgramRun::End(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls every 10 ms for up to 20 seconds, then falls back to SIGKILL.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  // Returns the raw wait status, to be decoded with WIFEXITED and the like; it is -1 when no child
  // was held.
  return status;
}

std::vector<std::vector<std::string>> ProgramRun::LogFields() const {
  std::vector<std::vector<std::string>> lines;
  std::istringstream log(ReadFile(dir_.Path("dialogs.log")));
  std::string line;
  while (std::getline(log, line)) {
    if (!line.empty()) lines.push_back(SplitTabs(line));
  }
  return lines;
}

std::vector<std::string> ProgramRun::MessageBoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& fields : LogFields()) {
    // A messagebox line needs at least four fields. Field 1 is the caption and field 2 is the
    // text.
    if (fields.size() >= 4 && fields[0] == "messagebox") texts.push_back(fields[2]);
  }
  return texts;
}

std::vector<std::string> ProgramRun::MessageBoxCaptions() const {
  std::vector<std::string> captions;
  for (const auto& fields : LogFields()) {
    if (fields.size() >= 4 && fields[0] == "messagebox") captions.push_back(fields[1]);
  }
  return captions;
}

std::vector<std::uint8_t> ProgramRun::CameraBytes() const { return FileBytes(CameraPath()); }
