#pragma once
// The items of a list box or of a combo box and its drop-down list.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_handles.h"

namespace vexmira::ui {

struct ListItem {
  std::string text;
  LPARAM data = 0;
};

struct ListModel {
  std::vector<ListItem> items;
  int selection = -1;
  int topIndex = 0;
  int itemHeight = 16;
  bool sorted = false;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(WPARAM index) const { return static_cast<long long>(index) >= 0 && static_cast<long long>(index) < Count(); }
  // Adds in sorted place (case-insensitive) when sorted, else at the end.
  int Add(std::string text);
  // Inserts at `index`; -1 appends. -1 for an index past the end.
  int Insert(long long index, std::string text);
  // Removes an item; the count left, or -1.
  int Remove(long long index);
  void Clear();
  // The first item after `start` (-1: from the top) whose text starts with
  // `prefix` (or equals it with `exact`), ignoring case, wrapping round to
  // the top; -1 when none.
  int Find(long long start, std::string_view text, bool exact) const;
};

}  // namespace vexmira::ui
