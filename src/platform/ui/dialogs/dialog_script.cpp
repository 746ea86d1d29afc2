/*
 * Keeps the process's dialog script: the script text is split into a queue of answers per dialog
 * kind, answers are handed out in order, and log lines are appended. Active reads the
 * VEXMIRA_DIALOGS file at most once, under the slot's mutex. Use installs a script and marks the
 * slot loaded, so the variable is not consulted after it. Take and Log lock each script's own
 * mutex, so dialogs on different threads can share it.
 */
#include "platform/ui/dialog_script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vexmira::ui {

namespace {

struct ActiveScript {
  std::mutex mutex;
  // loaded stays true even when no script was found, so an unset variable is looked up only once.
  bool loaded = false;
  std::unique_ptr<DialogScript> script;
};

ActiveScript& Slot() {
  // One script per process, as VEXMIRA_DIALOGS is.
  static ActiveScript slot;
  return slot;
}

}  // namespace

DialogScript* DialogScript::Active() {
  auto& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.loaded) {
    slot.loaded = true;
    const char* path = std::getenv("VEXMIRA_DIALOGS");
    // An empty value counts as unset.
    if (path != nullptr && *path != '\0') {
      std::ifstream in(path);
      if (!in) {
        std::fprintf(stderr, "vexmira: cannot read the dialog script %s; every dialog takes its default answer\n",
                     path);
        slot.script = Parse("");
      } else {
        std::stringstream text;
        text << in.rdbuf();
        slot.script = Parse(text.str());
      }
    }
  }
  return slot.script.get();
}

void DialogScript::Use(std::unique_ptr<DialogScript> script) {
  auto& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.loaded = true;
  slot.script = std::move(script);
}

std::unique_ptr<DialogScript> DialogScript::Parse(std::string_view text) {
  auto script = std::make_unique<DialogScript>();
  size_t pos = 0;
  // Lines are split on '\n' with any '\r' dropped; the break below ends the loop after a last line
  // without a newline. Example: "file a\nmenu 3" yields file ["a"] and menu ["3"]. A keyword
  // without an argument queues an empty argument.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    const size_t gap = line.find_first_of(" \t");
    std::string keyword(line.substr(0, gap));
    std::string argument;
    if (gap != std::string_view::npos) {
      const size_t arg = line.find_first_not_of(" \t", gap);
      if (arg != std::string_view::npos) argument = std::string(line.substr(arg));
    }
    if (keyword == "log") {
      // A later log line replaces an earlier one.
      script->logPath_ = argument;
    } else {
      script->answers_[keyword].push_back(argument);
    }
    if (end == text.size()) break;
  }
  return script;
}

std::optional<std::string> DialogScript::Take(std::string_view kind) {
  std::lock_guard lock(mutex_);
  auto it = answers_.find(kind);
  // An unknown kind and an exhausted queue both give nullopt, which each caller turns into its
  // default answer.
  if (it == answers_.end() || it->second.empty()) return std::nullopt;
  std::string answer = std::move(it->second.front());
  it->second.pop_front();
  return answer;
}

std::string DialogScript::EscapeField(std::string_view field) {
  std::string out;
  for (char c : field) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void DialogScript::Log(std::string_view kind, const std::vector<std::string>& fields, std::string_view answer) {
  // The line is built before the lock is taken; only the writing is serialised.
  std::string line(kind);
  for (const auto& f : fields) {
    line += '\t';
    line += EscapeField(f);
  }
  line += '\t';
  line += EscapeField(answer);
  line += '\n';
  std::lock_guard lock(mutex_);
  if (logPath_.empty() || logPath_ == "-") {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return;
  }
  // The log file is opened in append mode for each line. If it cannot be opened, the line goes to
  // standard error with the message.
  std::ofstream out(logPath_, std::ios::app);
  if (!out) {
    std::fprintf(stderr, "vexmira: cannot write the dialog log %s: %s", logPath_.c_str(), line.c_str());
    return;
  }
  out << line;
}

}  // namespace vexmira::ui
