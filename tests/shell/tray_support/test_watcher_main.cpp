// The test StatusNotifierWatcher as a program, for scripts. It reports
//   ready
//   registered <item>          (each time the item list grows)
//   gone                       (each time it shrinks)
// and takes commands on standard input, one a line, answering each:
//   activate X Y | contextmenu X Y | secondary X Y   ->  ok | error <text>
//   title | tooltip                                  ->  value <text>
//   pixmaps                                          ->  value <w>x<h> ...
//   items                                            ->  value <names>
// Commands go to the item registered last. It ends at the end of input.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "shell/tray_support/test_watcher.h"

int main() {
  TestStatusNotifierWatcher watcher;
  std::string problem;
  if (!watcher.Start(problem)) {
    std::printf("error %s\n", problem.c_str());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  std::size_t known = 0;
  std::string line;
  for (;;) {
    const auto items = watcher.Items();
    if (items.size() > known) std::printf("registered %s\n", items.back().c_str());
    if (items.size() < known) std::printf("gone\n");
    known = items.size();
    std::fflush(stdout);
    pollfd in{0, POLLIN, 0};
    if (poll(&in, 1, 50) <= 0) continue;
    if (!std::getline(std::cin, line)) break;
    std::istringstream words(line);
    std::string command;
    int x = 0, y = 0;
    words >> command >> x >> y;
    const std::string item = items.empty() ? "" : items.back();
    std::string error;
    if (command == "activate" || command == "contextmenu" || command == "secondary") {
      const char* method = command == "activate" ? "Activate" : command == "contextmenu" ? "ContextMenu" : "SecondaryActivate";
      if (watcher.Call(item, method, x, y, &error)) std::printf("ok\n");
      else std::printf("error %s\n", error.c_str());
    } else if (command == "title") {
      std::printf("value %s\n", watcher.StringProperty(item, "Title").value_or("(none)").c_str());
    } else if (command == "tooltip") {
      std::printf("value %s\n", watcher.ToolTipTitle(item).value_or("(none)").c_str());
    } else if (command == "pixmaps") {
      std::printf("value");
      for (const auto& picture : watcher.IconPixmap(item).value_or(std::vector<TestStatusNotifierWatcher::Picture>{}))
        std::printf(" %dx%d", picture.width, picture.height);
      std::printf("\n");
    } else if (command == "items") {
      std::printf("value");
      for (const auto& name : items) std::printf(" %s", name.c_str());
      std::printf("\n");
    } else {
      std::printf("error unknown command\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
