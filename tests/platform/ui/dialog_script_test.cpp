// The dialog script: answers per kind in order, and the log's escaping.

#include <fstream>

#include "platform/ui/dialog_script.h"
#include "platform/ui/file_dialog.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

namespace {

using vexmira::ui::DialogScript;

TEST(DialogScriptTest, EachKindTakesItsAnswersInOrder) {
  // Comment lines and blank lines are skipped, and the CRLF line ending is trimmed. The answer is
  // the rest of the line after the kind, spaces included. An unknown kind such as "future" is
  // kept. Each Take returns the next answer of its kind, and std::nullopt once that kind is used
  // up.
  auto script = DialogScript::Parse(
      "# a comment\n\nmessagebox ok\nfile /tmp/a file.avi\nmessagebox cancel\r\nframe close\nfuture thing\n");
  EXPECT_EQ(script->Take("messagebox"), "ok");
  EXPECT_EQ(script->Take("file"), "/tmp/a file.avi");
  EXPECT_EQ(script->Take("messagebox"), "cancel");
  EXPECT_EQ(script->Take("messagebox"), std::nullopt);
  EXPECT_EQ(script->Take("frame"), "close");
  EXPECT_EQ(script->Take("future"), "thing");
  EXPECT_EQ(script->Take("menu"), std::nullopt);
}

TEST(DialogScriptTest, LogEscapesTabsNewlinesAndBackslashesAndKeepsTrailingBlanks) {
  // Tab, newline and backslash become two-character escapes; the trailing spaces stay as they are.
  EXPECT_EQ(DialogScript::EscapeField("a\tb\nc\\d  "), "a\\tb\\nc\\\\d  ");
}

TEST(DialogScriptTest, FileDialogTakesTheScriptedPathOrCancels) {
  TempDir dir;
  DialogScript::Use(DialogScript::Parse("log " + dir.Path("log") + "\nfile /media/clip.avi\nfile cancel\n"));
  char path[260] = "";
  OPENFILENAMEA request;
  request.lpstrFile = path;
  request.nMaxFile = sizeof path;
  request.lpstrTitle = "Open video";
  EXPECT_TRUE(GetOpenFileNameA(&request));
  EXPECT_STREQ(path, "/media/clip.avi");
  // nFileOffset is the index just after the last '/': "/media/" has 7 characters.
  EXPECT_EQ(request.nFileOffset, 7);
  EXPECT_FALSE(GetOpenFileNameA(&request));
  EXPECT_FALSE(GetSaveFileNameA(&request));  // no answer left: cancelled
  DialogScript::Use(nullptr);
  std::ifstream in(dir.Path("log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Each dialog writes one tab-separated log line: the kind, open or save, the title, then the
  // path or CANCEL. The save request reuses the same title, so its line shows "Open video" too.
  EXPECT_EQ(lines, (std::vector<std::string>{"file\topen\tOpen video\t/media/clip.avi", "file\topen\tOpen video\tCANCEL",
                                             "file\tsave\tOpen video\tCANCEL"}));
}

}  // namespace
