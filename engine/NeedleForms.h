// A needle given place by place, where a place may be written in more than
// one way: a character that code page 932 holds under two or three codes
// (纊 ED40 and FA5C), a line end that a file holds as CR LF or as LF. Each
// form of the needle (every place in one of its ways) matches as the needle.
//
// The value is the needle as typed (each place in its first way) and the
// list of its places with more than one way, so that it stays the size of
// the needle however many forms it has (nine characters of two codes each
// and eight line ends are 2^17 forms). The ways of one place never begin one
// another, so at a given start at most one form of a needle matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class NeedleForms {
 public:
  static constexpr std::size_t kMostWays = 4;    // of one place
  static constexpr std::size_t kLongestWay = 4;  // bytes of one way

  // A place of more than one way, at Typed()[at, at + length[0]): its ways
  // way[k][0, length[k]), the first as typed.
  struct Choice {
    std::uint32_t at = 0;
    std::uint8_t count = 0;
    std::uint8_t length[kMostWays] = {};
    char way[kMostWays][kLongestWay] = {};
  };

  NeedleForms() = default;
  // A needle of one form. Implicit, so that a list of strings is a list of needles.
  NeedleForms(std::string bytes) : typed_(std::move(bytes)), shortest_(typed_.size()), longest_(typed_.size()) {}

  // Appends n bytes written so only.
  void Append(const char* bytes, std::size_t n);
  // Appends a place written in any of ways (the first as typed): 2 to
  // kMostWays ways of 1 to kLongestWay bytes, none the beginning of another,
  // or one, which is the same as Append. Anything else throws
  // std::invalid_argument.
  void AppendChoice(const std::vector<std::string>& ways);

  // The needle with each place in its first way; empty: a needle that never matches.
  const std::string& Typed() const { return typed_; }
  const std::vector<Choice>& Choices() const { return choices_; }
  bool HasChoices() const { return !choices_.empty(); }
  // The lengths of its shortest and longest forms.
  std::size_t Shortest() const { return shortest_; }
  std::size_t Longest() const { return longest_; }

  // The number of its forms, or most + 1 when there are more.
  std::size_t CountForms(std::size_t most) const;

  // Calls onForm(const std::string&) with each of its forms, the typed one
  // first (as many as CountForms says: call it for needles of few forms).
  template <class OnForm>
  void ForEachForm(OnForm&& onForm) const {
    std::vector<std::uint8_t> pick(choices_.size(), 0);
    std::string form;
    for (;;) {
      form.clear();
      std::size_t from = 0;
      for (std::size_t k = 0; k < choices_.size(); ++k) {
        const Choice& c = choices_[k];
        form.append(typed_, from, c.at - from);
        form.append(c.way[pick[k]], c.length[pick[k]]);
        from = c.at + c.length[0];
      }
      form.append(typed_, from, std::string::npos);
      onForm(static_cast<const std::string&>(form));
      // The next pick, the last place's way first.
      std::size_t k = choices_.size();
      while (k > 0 && ++pick[k - 1] == choices_[k - 1].count) pick[--k] = 0;
      if (k == 0) return;
    }
  }

  friend bool operator==(const NeedleForms& a, const NeedleForms& b);
  friend bool operator!=(const NeedleForms& a, const NeedleForms& b) { return !(a == b); }

 private:
  std::string typed_;
  std::vector<Choice> choices_;
  std::size_t shortest_ = 0, longest_ = 0;
};
