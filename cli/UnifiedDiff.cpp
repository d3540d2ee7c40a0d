// The diff is made from the changed lines alone: the lines between changes
// are the same on both sides, so no general comparison of the two texts is
// needed. Changes are gathered first (they hold only changed lines), then
// written hunk by hunk with the context taken from the old text.
#include "cli/UnifiedDiff.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "replace/ChangedLines.h"

namespace {

constexpr std::size_t kContext = 3;

// One change: old lines at oldStart (0-based) replaced by new lines. Each
// line keeps its LF when it has one.
struct Change {
  std::size_t oldStart = 0;
  std::vector<std::string> oldLines, newLines;
  std::size_t OldEnd() const { return oldStart + oldLines.size(); }
};

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t lf = s.find('\n', pos);
    const std::size_t end = lf == std::string::npos ? s.size() : lf + 1;
    lines.push_back(s.substr(pos, end - pos));
    pos = end;
  }
  return lines;
}

// The lines of the old text, found once.
class OldLines {
 public:
  OldLines(const char* text, std::size_t length) : text_(text), length_(length) {
    for (const char* p = text; p < text + length;) {
      starts_.push_back(static_cast<std::size_t>(p - text));
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(text + length - p));
      p = lf ? static_cast<const char*>(lf) + 1 : text + length;
    }
  }
  std::size_t Count() const { return starts_.size(); }
  // Line i (0-based) with its LF when it has one.
  std::string Line(std::size_t i) const {
    const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : length_;
    return std::string(text_ + starts_[i], end - starts_[i]);
  }

 private:
  const char* text_;
  std::size_t length_;
  std::vector<std::size_t> starts_;
};

// Gathers the changed lines (or groups of lines a match spans) into
// changes: adjacent ones form one, and a change whose new text ends inside
// a line (the search took its LF) takes the following lines until its new
// text ends a line again.
class ChangeCollector {
 public:
  explicit ChangeCollector(const OldLines& old) : old_(old) {}

  void Add(const ChangedLine& line) {
    if (open_) {
      while (next_ < line.number && Joined()) Take(old_.Line(next_ - 1), old_.Line(next_ - 1));
      if (next_ != line.number) Close();
    }
    if (!open_) {
      open_ = true;
      first_ = next_ = line.number;
      oldText_.clear();
      newText_.clear();
    }
    Take(line.before, line.after);
  }

  std::vector<Change> Finish() {
    if (open_) Close();
    return std::move(changes_);
  }

 private:
  bool Joined() const { return !newText_.empty() && newText_.back() != '\n'; }

  // before is one or more whole lines of the old text.
  void Take(const std::string& before, const std::string& after) {
    oldText_ += before;
    newText_ += after;
    next_ += SplitLines(before).size();
  }

  // Ends the change; lines it leaves the same at either end become context.
  void Close() {
    while (next_ <= old_.Count() && Joined()) Take(old_.Line(next_ - 1), old_.Line(next_ - 1));
    open_ = false;
    std::vector<std::string> oldLines = SplitLines(oldText_), newLines = SplitLines(newText_);
    std::size_t head = 0;
    while (head < oldLines.size() && head < newLines.size() && oldLines[head] == newLines[head]) ++head;
    std::size_t tail = 0;
    while (tail < oldLines.size() - head && tail < newLines.size() - head &&
           oldLines[oldLines.size() - 1 - tail] == newLines[newLines.size() - 1 - tail])
      ++tail;
    if (head + tail == oldLines.size() && head + tail == newLines.size()) return;
    Change change;
    change.oldStart = first_ - 1 + head;
    change.oldLines.assign(oldLines.begin() + static_cast<std::ptrdiff_t>(head),
                           oldLines.end() - static_cast<std::ptrdiff_t>(tail));
    change.newLines.assign(newLines.begin() + static_cast<std::ptrdiff_t>(head),
                           newLines.end() - static_cast<std::ptrdiff_t>(tail));
    changes_.push_back(std::move(change));
  }

  const OldLines& old_;
  bool open_ = false;
  std::size_t first_ = 0, next_ = 0;  // 1-based: the change's first line, the line after it
  std::string oldText_, newText_;
  std::vector<Change> changes_;
};

// A name in a header as GNU diff writes it: as it is, unless it holds a
// space, a quote, a backslash or a control byte; then in double quotes with
// C escapes (\t, \", \\, \ooo for the rarer control bytes), which patch
// reads back. Bytes from 0x80 up stay as they are (GNU diff writes them in
// octal; patch takes them either way, and a Japanese name stays readable).
std::string HeaderName(const std::string& name) {
  bool quote = false;
  for (unsigned char c : name) quote = quote || c <= ' ' || c == 0x7F || c == '"' || c == '\\';
  if (!quote) return name;
  std::string quoted = "\"";
  for (unsigned char c : name) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      default:
        if (c < ' ' || c == 0x7F) {
          const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                                static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7)), 0};
          quoted += octal;
        } else {
          quoted += static_cast<char>(c);
        }
    }
  }
  return quoted + "\"";
}

// A hunk range as diff -u writes it: "5" for one line, "5,3" for three
// from line 5, and "4,0" (the line before) for none.
std::string Range(std::size_t start, std::size_t count) {
  if (count == 0) return std::to_string(start) + ",0";
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(start + 1) + "," + std::to_string(count);
}

void WriteLine(std::ostream& out, char mark, const std::string& line, const LineToOutput& toOutput) {
  const bool hasLf = !line.empty() && line.back() == '\n';
  out << mark << toOutput(line.data(), line.size() - (hasLf ? 1 : 0)) << '\n';
  if (!hasLf) out << "\\ No newline at end of file\n";
}

}  // namespace

void WriteUnifiedDiff(std::ostream& out, const std::string& path, const char* text,
                      std::size_t length, const Replacer& replacer,
                      const LineToOutput& toOutput, const std::string& encoding) {
  const OldLines old(text, length);
  ChangeCollector collector(old);
  ForEachChangedLine(replacer, text, length, [&collector](const ChangedLine& line) { collector.Add(line); });
  const std::vector<Change> changes = collector.Finish();
  if (changes.empty()) return;

  // A tab ends each name, as in diff -u (where the file's date follows;
  // here the encoding of a file not in Shift-JIS, which patch passes over).
  out << "--- " << HeaderName("a/" + path) << "\t" << encoding << "\n+++ " << HeaderName("b/" + path)
      << "\t" << encoding << "\n";
  std::ptrdiff_t delta = 0;  // new line numbers minus old ones, before the hunk
  for (std::size_t i = 0; i < changes.size();) {
    // Changes at most twice the context apart share a hunk.
    std::size_t j = i;
    std::ptrdiff_t grow = static_cast<std::ptrdiff_t>(changes[i].newLines.size()) -
                          static_cast<std::ptrdiff_t>(changes[i].oldLines.size());
    while (j + 1 < changes.size() && changes[j + 1].oldStart - changes[j].OldEnd() <= 2 * kContext) {
      ++j;
      grow += static_cast<std::ptrdiff_t>(changes[j].newLines.size()) -
              static_cast<std::ptrdiff_t>(changes[j].oldLines.size());
    }
    const std::size_t from = changes[i].oldStart > kContext ? changes[i].oldStart - kContext : 0;
    const std::size_t to = std::min(old.Count(), changes[j].OldEnd() + kContext);
    const std::size_t newCount = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to - from) + grow);
    out << "@@ -" << Range(from, to - from) << " +"
        << Range(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(from) + delta), newCount)
        << " @@\n";
    std::size_t pos = from;
    for (std::size_t k = i; k <= j; ++k) {
      for (; pos < changes[k].oldStart; ++pos) WriteLine(out, ' ', old.Line(pos), toOutput);
      for (const std::string& line : changes[k].oldLines) WriteLine(out, '-', line, toOutput);
      for (const std::string& line : changes[k].newLines) WriteLine(out, '+', line, toOutput);
      pos = changes[k].OldEnd();
    }
    for (; pos < to; ++pos) WriteLine(out, ' ', old.Line(pos), toOutput);
    delta += grow;
    i = j + 1;
  }
}
