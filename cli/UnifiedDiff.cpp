// The diff is made from the changed lines alone: the lines between changes
// are the same on both sides, so no general comparison of the two texts is
// needed. Changes are gathered first (they hold only the new bytes of the
// changed lines; the old ones are found in the text by their line starts,
// found once), then written hunk by hunk with the context taken from the
// old text.
#include "cli/UnifiedDiff.h"

#include <algorithm>
#include <cstring>

#include "replace/ChangedLines.h"

namespace {

constexpr std::size_t kContext = 3;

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

constexpr std::size_t kPieceOfALine = std::size_t{1} << 20;

// Where the piece of text[0, n) that begins at from ends: n, or for a long
// rest just after the last byte below 0x40 within kPieceOfALine (where a
// character begins in Shift-JIS and in UTF-8 alike), else after the first
// one beyond (n when there is none).
std::size_t PieceEnd(const char* text, std::size_t from, std::size_t n) {
  if (n - from <= kPieceOfALine) return n;
  for (std::size_t i = from + kPieceOfALine; i > from; --i)
    if (static_cast<unsigned char>(text[i - 1]) < 0x40) return i;
  for (std::size_t i = from + kPieceOfALine; i < n; ++i)
    if (static_cast<unsigned char>(text[i]) < 0x40) return i + 1;
  return n;
}

// line[0, n): a line with its LF, or the last one without (never empty).
// False when stop said stop (the line then written in part).
bool WriteLine(std::ostream& out, char mark, const char* line, std::size_t n, const LineToOutput& toOutput,
               WorkStop* stop) {
  const bool hasLf = n > 0 && line[n - 1] == '\n';
  const std::size_t length = n - (hasLf ? 1 : 0);
  out << mark;
  for (std::size_t from = 0; from < length;) {
    const std::size_t to = PieceEnd(line, from, length);
    out << toOutput(line + from, to - from);
    if (StopsAfter(stop, to - from)) return false;
    from = to;
  }
  out << '\n';
  if (!hasLf) out << "\\ No newline at end of file\n";
  return true;
}

}  // namespace

// Gathers the changed lines (or groups of lines a match spans) into
// changes: adjacent ones form one, and a change whose new text ends inside
// a line (the search took its LF) takes the following lines until its new
// text ends a line again. The open change's new bytes are the tail of the
// diff's newBytes_, from newFrom_.
class UnifiedDiff::Collector {
 public:
  explicit Collector(UnifiedDiff& diff) : diff_(diff) {}

  void Add(const ChangedLineView& line) {
    if (open_) {
      while (next_ < line.number && Joined()) TakeOldLine();
      if (next_ != line.number) Close();
    }
    if (!open_) {
      open_ = true;
      first_ = next_ = line.number;
      newFrom_ = diff_.newBytes_.size();
    }
    // The first change takes the rewrite's bytes as they are (ForEachChangedLine
    // lets them go): a text that is one long line is not copied again.
    if (diff_.newBytes_.empty())
      diff_.newBytes_.swap(line.after);
    else
      diff_.newBytes_.append(line.after);
    // before is whole lines of the old text from line.number on.
    const std::size_t end = static_cast<std::size_t>(line.before + line.beforeSize - diff_.text_);
    while (next_ <= diff_.OldCount() && diff_.oldStarts_[next_ - 1] < end) ++next_;
  }

  void Finish() {
    if (open_) Close();
  }

 private:
  bool Joined() const {
    const std::string& bytes = diff_.newBytes_;
    return bytes.size() > newFrom_ && bytes.back() != '\n';
  }

  // The old line after the change joins it, the same on both sides.
  void TakeOldLine() {
    const Line line = diff_.OldLine(next_ - 1);
    diff_.newBytes_.append(diff_.text_ + line.start, line.end - line.start);
    ++next_;
  }

  bool SameLines(const Line& oldLine, const Line& newLine) const {
    const std::size_t n = oldLine.end - oldLine.start;
    return newLine.end - newLine.start == n &&
           std::memcmp(diff_.text_ + oldLine.start, diff_.newBytes_.data() + newLine.start, n) == 0;
  }

  // Ends the change; lines it leaves the same at either end become context.
  void Close() {
    while (next_ <= diff_.OldCount() && Joined()) TakeOldLine();
    open_ = false;
    std::string& bytes = diff_.newBytes_;
    std::vector<Line>& newLines = diff_.newLines_;
    const std::size_t newFirst = newLines.size();
    for (std::size_t pos = newFrom_; pos < bytes.size();) {
      const std::size_t lf = bytes.find('\n', pos);
      const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
      newLines.push_back(Line{pos, end});
      pos = end;
    }
    const std::size_t oldFirst = first_ - 1, oldCount = next_ - first_, newCount = newLines.size() - newFirst;
    std::size_t head = 0;
    while (head < oldCount && head < newCount &&
           SameLines(diff_.OldLine(oldFirst + head), newLines[newFirst + head]))
      ++head;
    std::size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           SameLines(diff_.OldLine(oldFirst + oldCount - 1 - tail), newLines[newFirst + newCount - 1 - tail]))
      ++tail;
    if (head + tail == oldCount && head + tail == newCount) {  // no change after all
      newLines.resize(newFirst);
      bytes.resize(newFrom_);
      return;
    }
    // The new lines left the same at the end are context: not kept.
    newLines.resize(newFirst + newCount - tail);
    bytes.resize(newLines.size() > newFirst ? newLines.back().end : newFrom_);
    diff_.changes_.push_back(Change{oldFirst + head, oldCount - head - tail, newFirst + head, newCount - head - tail});
  }

  UnifiedDiff& diff_;
  bool open_ = false;
  std::size_t first_ = 0, next_ = 0;  // 1-based: the change's first line, the line after it
  std::size_t newFrom_ = 0;           // where the open change's new bytes begin
};

bool UnifiedDiff::Make(const char* text, std::size_t length, const Matcher& matcher, WorkStop* stop) {
  Clear();
  text_ = text;
  for (const char* p = text; p < text + length;) {
    oldStarts_.push_back(static_cast<std::size_t>(p - text));
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(text + length - p));
    const char* const next = lf ? static_cast<const char*>(lf) + 1 : text + length;
    if (StopsAfter(stop, static_cast<std::size_t>(next - p))) return Clear();
    p = next;
  }
  oldStarts_.push_back(length);
  Collector collector(*this);
  if (!ForEachChangedLine(matcher, text, length, [&collector](const ChangedLineView& line) { collector.Add(line); },
                          stop))
    return Clear();
  collector.Finish();
  return true;
}

bool UnifiedDiff::Clear() {
  oldStarts_.clear();
  newBytes_.clear();
  newLines_.clear();
  changes_.clear();
  return false;
}

bool UnifiedDiff::Write(std::ostream& out, const std::string& path, const LineToOutput& toOutput,
                        const std::string& encoding, WorkStop* stop) const {
  if (changes_.empty()) return true;
  auto writeOld = [&](char mark, std::size_t i) {
    const Line line = OldLine(i);
    return WriteLine(out, mark, text_ + line.start, line.end - line.start, toOutput, stop);
  };
  // A tab ends each name, as in diff -u (where the file's date follows;
  // here the encoding of a file not in Shift-JIS, which patch passes over).
  out << "--- " << HeaderName("a/" + path) << "\t" << encoding << "\n+++ " << HeaderName("b/" + path)
      << "\t" << encoding << "\n";
  std::ptrdiff_t delta = 0;  // new line numbers minus old ones, before the hunk
  for (std::size_t i = 0; i < changes_.size();) {
    // Changes at most twice the context apart share a hunk.
    std::size_t j = i;
    std::ptrdiff_t grow = static_cast<std::ptrdiff_t>(changes_[i].newCount) -
                          static_cast<std::ptrdiff_t>(changes_[i].oldCount);
    while (j + 1 < changes_.size() && changes_[j + 1].oldStart - changes_[j].OldEnd() <= 2 * kContext) {
      ++j;
      grow += static_cast<std::ptrdiff_t>(changes_[j].newCount) - static_cast<std::ptrdiff_t>(changes_[j].oldCount);
    }
    const std::size_t from = changes_[i].oldStart > kContext ? changes_[i].oldStart - kContext : 0;
    const std::size_t to = std::min(OldCount(), changes_[j].OldEnd() + kContext);
    const std::size_t newCount = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to - from) + grow);
    out << "@@ -" << Range(from, to - from) << " +"
        << Range(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(from) + delta), newCount)
        << " @@\n";
    std::size_t pos = from;
    for (std::size_t k = i; k <= j; ++k) {
      const Change& change = changes_[k];
      for (; pos < change.oldStart; ++pos)
        if (!writeOld(' ', pos)) return false;
      for (std::size_t n = 0; n < change.oldCount; ++n)
        if (!writeOld('-', change.oldStart + n)) return false;
      for (std::size_t n = 0; n < change.newCount; ++n) {
        const Line& line = newLines_[change.newFirst + n];
        if (!WriteLine(out, '+', newBytes_.data() + line.start, line.end - line.start, toOutput, stop)) return false;
      }
      pos = change.OldEnd();
    }
    for (; pos < to; ++pos)
      if (!writeOld(' ', pos)) return false;
    delta += grow;
    i = j + 1;
  }
  return true;
}

void WriteUnifiedDiff(std::ostream& out, const std::string& path, const char* text,
                      std::size_t length, const Matcher& matcher,
                      const LineToOutput& toOutput, const std::string& encoding) {
  UnifiedDiff diff;
  diff.Make(text, length, matcher);
  diff.Write(out, path, toOutput, encoding);
}
