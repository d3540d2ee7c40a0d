// A reader of the plain beginning of a pattern: a small recursive descent
// over the forms LiteralPrefixes.h names, which gives up (no prefixes) at
// anything else rather than guess.
#include "pattern/LiteralPrefixes.h"

#include <cctype>
#include <cstring>

namespace {

class Reader {
 public:
  explicit Reader(const std::string& p) : p_(p) {}

  // The prefixes of the alternatives from here up to a ')' or the end, and
  // whether each alternative was read whole (nothing left unread in it).
  bool Alternation(std::vector<std::string>& out, bool* whole) {
    out.clear();
    *whole = true;
    for (;;) {
      std::vector<std::string> branch{""};
      bool branchWhole = true;
      if (!Sequence(branch, &branchWhole)) return false;
      *whole = *whole && branchWhole;
      out.insert(out.end(), branch.begin(), branch.end());
      if (out.size() > kMostLiteralPrefixes) return false;
      if (!branchWhole) SkipBranch();
      if (at_ < p_.size() && p_[at_] == '|') {
        ++at_;
        continue;
      }
      return true;
    }
  }

  std::size_t At() const { return at_; }

 private:
  // Extends each of prefixes by the plain items from here; *whole false when
  // it stopped before the branch's end ('|', ')' or the end).
  bool Sequence(std::vector<std::string>& prefixes, bool* whole) {
    for (;;) {
      if (at_ >= p_.size() || p_[at_] == '|' || p_[at_] == ')') return true;
      const std::size_t itemStart = at_;
      std::vector<std::string> item;
      bool itemWhole = true;
      if (!Item(item, &itemWhole)) {
        *whole = false;
        at_ = itemStart;
        return true;
      }
      if (at_ < p_.size() && std::strchr("*+?{", p_[at_])) {
        // Optional or repeated: what comes from here on is not plain.
        *whole = false;
        at_ = itemStart;
        return true;
      }
      std::vector<std::string> longer;
      for (const std::string& a : prefixes)
        for (const std::string& b : item) longer.push_back(a + b);
      if (longer.size() > kMostLiteralPrefixes) {
        *whole = false;
        at_ = itemStart;
        return true;
      }
      prefixes.swap(longer);
      if (!itemWhole) {
        *whole = false;
        return true;
      }
    }
  }

  // One item: its texts, and whether they are whole (a group all of whose
  // branches were read to their end). False when it is no plain item.
  bool Item(std::vector<std::string>& texts, bool* whole) {
    const unsigned char c = static_cast<unsigned char>(p_[at_]);
    if (c == '(') {
      std::size_t open = at_ + 1;
      if (p_.compare(open, 2, "?:") == 0) {
        open += 2;
      } else if (p_.compare(open, 2, "?<") == 0 && open + 2 < p_.size() && p_[open + 2] != '=' &&
                 p_[open + 2] != '!') {
        const std::size_t close = p_.find('>', open);
        if (close == std::string::npos) return false;
        open = close + 1;
      } else if (open < p_.size() && p_[open] == '?') {
        return false;  // options, a lookaround, a comment, an atomic group...
      }
      at_ = open;
      if (!Alternation(texts, whole)) return false;
      if (at_ >= p_.size() || p_[at_] != ')') return false;
      ++at_;
      for (const std::string& t : texts)
        if (t.empty()) return false;
      return true;
    }
    if (c == '\\') {
      if (at_ + 1 >= p_.size()) return false;
      const unsigned char e = static_cast<unsigned char>(p_[at_ + 1]);
      // Only punctuation stands for itself after a backslash.
      if (e >= 0x80 || !std::strchr("\\.^$|?*+()[]{}/-#&~!\"%',:;<=>@_`", e)) return false;
      texts = {std::string(1, static_cast<char>(e))};
      at_ += 2;
      return true;
    }
    if (std::strchr(".[]^$*+?{}|)", c)) return false;
    // A character as typed (UTF-8: its lead byte and its continuation bytes).
    std::size_t end = at_ + 1;
    while (end < p_.size() && (static_cast<unsigned char>(p_[end]) & 0xC0) == 0x80) ++end;
    texts = {p_.substr(at_, end - at_)};
    at_ = end;
    return true;
  }

  // Steps over the rest of a branch that was not read whole, to its '|' or
  // ')' at this depth (or the end).
  void SkipBranch() {
    int depth = 0;
    bool inClass = false;
    while (at_ < p_.size()) {
      const char c = p_[at_];
      if (c == '\\') {
        at_ += 2;
        continue;
      }
      if (inClass) {
        if (c == ']') inClass = false;
      } else if (c == '[') {
        inClass = true;
        // A ']' right after '[' or '[^' is a member.
        if (at_ + 1 < p_.size() && p_[at_ + 1] == '^') ++at_;
        if (at_ + 1 < p_.size() && p_[at_ + 1] == ']') ++at_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth == 0) return;
        --depth;
      } else if (c == '|' && depth == 0) {
        return;
      }
      ++at_;
    }
  }

  const std::string& p_;
  std::size_t at_ = 0;
};

}  // namespace

bool LiteralPrefixes(const std::string& pattern, std::vector<std::string>& prefixes) {
  // A quoted stretch, a comment or a nested class would need more of the
  // syntax than this reader knows, anywhere in the pattern.
  if (pattern.find("\\Q") != std::string::npos || pattern.find("(?#") != std::string::npos ||
      pattern.find("[[") != std::string::npos)
    return false;
  // Nor does it read the extended form, whose comments may hold anything:
  // no group of options may turn x on.
  for (std::size_t i = pattern.find("(?"); i != std::string::npos; i = pattern.find("(?", i + 2))
    for (std::size_t k = i + 2; k < pattern.size() && (std::isalpha(static_cast<unsigned char>(pattern[k])) || pattern[k] == '-'); ++k)
      if (pattern[k] == 'x') return false;
  Reader read(pattern);
  std::vector<std::string> found;
  bool whole = true;
  if (!read.Alternation(found, &whole) || read.At() != pattern.size() || found.empty()) return false;
  for (const std::string& f : found)
    if (f.empty()) return false;
  prefixes = std::move(found);
  return true;
}
