// The unified diff of --diff made the plain way, for the tests to compare
// the tool's diff with: every line copied out of the text, the line of
// every byte counted out beforehand, each change held as copies of its old
// and new lines. Slow, and plainly the rules of cli/UnifiedDiff.h: the
// tool's diff must give the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "replace/Matcher.h"

namespace diffmodel {

// The lines of s, each with its LF (the last one without, when s does not end in one).
inline std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t lf = s.find('\n', pos);
    const std::size_t end = lf == std::string::npos ? s.size() : lf + 1;
    lines.push_back(s.substr(pos, end - pos));
    pos = end;
  }
  return lines;
}

// The 0-based line of each byte of text.
inline std::vector<std::size_t> LineOfEachByte(const std::string& text) {
  std::vector<std::size_t> lines(text.size());
  std::size_t line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines[i] = line;
    if (text[i] == '\n') ++line;
  }
  return lines;
}

struct Change {
  std::size_t oldStart = 0;
  std::vector<std::string> oldLines, newLines;
};

inline std::string Range(std::size_t start, std::size_t count) {
  if (count == 0) return std::to_string(start) + ",0";
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(start + 1) + "," + std::to_string(count);
}

inline std::string Line(char mark, const std::string& line) {
  const bool hasLf = !line.empty() && line.back() == '\n';
  return mark + line.substr(0, line.size() - (hasLf ? 1 : 0)) + "\n" + (hasLf ? "" : "\\ No newline at end of file\n");
}

// The diff of text as replacer rewrites it, the name d/f.txt given as it is
// (no quoting), each line written as its bytes.
inline std::string Diff(const std::string& text, const Matcher& replacer) {
  const std::vector<std::string> old = Lines(text);
  // Groups of lines [first, last]: a match's lines, joined with the group
  // whose last line it begins in.
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  const std::vector<std::size_t> lineOf = LineOfEachByte(text);
  if (replacer.CanMatch())
    replacer.ForEachMatch(text.data(), text.size(), [&](const char* hit, std::size_t n) {
      const std::size_t at = static_cast<std::size_t>(hit - text.data());
      const std::size_t first = lineOf[at], last = n > 0 ? lineOf[at + n - 1] : first;  // n is never 0
      if (!groups.empty() && first <= groups.back().second)
        groups.back().second = std::max(groups.back().second, last);
      else
        groups.emplace_back(first, last);
    });
  // The changes: changed groups, adjacent ones together, each taking the
  // old lines after it while its new text ends inside a line.
  std::vector<Change> changes;
  std::size_t next = 0;  // the old line after the open change
  bool open = false;
  std::string oldText, newText;
  auto joined = [&] { return !newText.empty() && newText.back() != '\n'; };
  auto close = [&] {
    while (next < old.size() && joined()) oldText += old[next], newText += old[next], ++next;
    const std::vector<std::string> o = Lines(oldText), n = Lines(newText);
    std::size_t head = 0, tail = 0;
    while (head < o.size() && head < n.size() && o[head] == n[head]) ++head;
    while (tail < o.size() - head && tail < n.size() - head && o[o.size() - 1 - tail] == n[n.size() - 1 - tail]) ++tail;
    if (head + tail < o.size() || head + tail < n.size()) {
      Change change;
      change.oldStart = next - o.size() + head;
      change.oldLines.assign(o.begin() + static_cast<std::ptrdiff_t>(head), o.end() - static_cast<std::ptrdiff_t>(tail));
      change.newLines.assign(n.begin() + static_cast<std::ptrdiff_t>(head), n.end() - static_cast<std::ptrdiff_t>(tail));
      changes.push_back(change);
    }
    open = false;
  };
  for (const auto& group : groups) {
    std::string before;
    for (std::size_t i = group.first; i <= group.second; ++i) before += old[i];
    const std::string after = RewriteText(replacer, before.data(), before.size());
    if (after == before) continue;
    if (open) {
      while (next < group.first && joined()) oldText += old[next], newText += old[next], ++next;
      if (next != group.first) close();
    }
    if (!open) {
      open = true;
      next = group.first;
      oldText.clear();
      newText.clear();
    }
    oldText += before;
    newText += after;
    next = group.second + 1;
  }
  if (open) close();
  if (changes.empty()) return "";
  std::string out = "--- a/d/f.txt\t\n+++ b/d/f.txt\t\n";
  std::ptrdiff_t delta = 0;
  for (std::size_t i = 0; i < changes.size();) {
    std::size_t j = i;
    auto grown = [&](std::size_t k) {
      return static_cast<std::ptrdiff_t>(changes[k].newLines.size()) - static_cast<std::ptrdiff_t>(changes[k].oldLines.size());
    };
    auto oldEnd = [&](std::size_t k) { return changes[k].oldStart + changes[k].oldLines.size(); };
    std::ptrdiff_t grow = grown(i);
    while (j + 1 < changes.size() && changes[j + 1].oldStart - oldEnd(j) <= 6) grow += grown(++j);
    const std::size_t from = changes[i].oldStart > 3 ? changes[i].oldStart - 3 : 0;
    const std::size_t to = std::min(old.size(), oldEnd(j) + 3);
    out += "@@ -" + Range(from, to - from) + " +" +
           Range(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(from) + delta),
                 static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to - from) + grow)) +
           " @@\n";
    std::size_t pos = from;
    for (std::size_t k = i; k <= j; ++k) {
      for (; pos < changes[k].oldStart; ++pos) out += Line(' ', old[pos]);
      for (const std::string& line : changes[k].oldLines) out += Line('-', line);
      for (const std::string& line : changes[k].newLines) out += Line('+', line);
      pos = oldEnd(k);
    }
    for (; pos < to; ++pos) out += Line(' ', old[pos]);
    delta += grow;
    i = j + 1;
  }
  return out;
}

}  // namespace diffmodel
