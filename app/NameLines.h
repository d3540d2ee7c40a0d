// The names a box lists (files left alone, folders not read): each on a
// line of its own, at most kNamesShown of them, then how many more.
#pragma once

#include <cstddef>
#include <string>

#include "app/CountText.h"

constexpr std::size_t kNamesShown = 20;  // a longer list is cut in the box

// "\n" + line(i) for the first kNamesShown of count entries, then "\nほか N 個"
// when there are more; "" when count is 0.
template <class Line>
std::string NameLines(std::size_t count, Line&& line) {
  std::string text;
  for (std::size_t i = 0; i < count && i < kNamesShown; ++i) text += "\n" + line(i);
  if (count > kNamesShown) text += "\nほか " + CountText(count - kNamesShown) + " 個";
  return text;
}
