// Building a needle of several forms place by place, and counting its forms.
#include "engine/NeedleForms.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Builds the needle place by place, keeping the typed bytes, the list of choices and the two
// lengths in step. A place written one way only adds to the typed bytes; one of several ways also
// records where its first way begins there.
void NeedleForms::Append(const char* bytes, std::size_t n) {
  typed_.append(bytes, n);
  shortest_ += n;
  longest_ += n;
}

void NeedleForms::AppendChoice(const std::vector<std::string>& ways) {
  // Every check comes before the first change, so a refused place leaves the needle as it was.
  if (ways.empty() || ways.size() > kMostWays) throw std::invalid_argument("NeedleForms: 1 to 4 ways to a place");
  for (const std::string& w : ways)
    if (w.empty() || w.size() > kLongestWay) throw std::invalid_argument("NeedleForms: a way of 1 to 4 bytes");
  if (ways.size() == 1) {
    Append(ways[0].data(), ways[0].size());
    return;
  }
  // Equal ways are refused here too, as each begins the other.
  for (std::size_t a = 0; a < ways.size(); ++a)
    for (std::size_t b = 0; b < ways.size(); ++b)
      if (a != b && ways[b].compare(0, ways[a].size(), ways[a]) == 0)
        throw std::invalid_argument("NeedleForms: a way that begins another");
  Choice c;
  // Taken before typed_ grows, so it is where the first way will begin.
  c.at = static_cast<std::uint32_t>(typed_.size());
  c.count = static_cast<std::uint8_t>(ways.size());
  std::size_t shortest = kLongestWay, longest = 0;
  for (std::size_t k = 0; k < ways.size(); ++k) {
    c.length[k] = static_cast<std::uint8_t>(ways[k].size());
    std::memcpy(c.way[k], ways[k].data(), ways[k].size());
    shortest = std::min(shortest, ways[k].size());
    longest = std::max(longest, ways[k].size());
  }
  typed_ += ways[0];
  choices_.push_back(c);
  // CR LF or LF adds 1 here and 2 to longest_.
  shortest_ += shortest;
  longest_ += longest;
}

std::size_t NeedleForms::CountForms(std::size_t most) const {
  std::size_t count = 1;
  for (const Choice& c : choices_) {
    count *= c.count;
    // Stopping here keeps the product small: with most 10 and places of two ways, 2, 4, 8, 16
    // returns 11.
    if (count > most) return most + 1;
  }
  return count;
}

// The order of the ways counts; the lengths follow from what is compared.
bool operator==(const NeedleForms& a, const NeedleForms& b) {
  if (a.typed_ != b.typed_ || a.choices_.size() != b.choices_.size()) return false;
  for (std::size_t i = 0; i < a.choices_.size(); ++i) {
    const NeedleForms::Choice &x = a.choices_[i], &y = b.choices_[i];
    if (x.at != y.at || x.count != y.count) return false;
    for (std::size_t k = 0; k < x.count; ++k)
      if (x.length[k] != y.length[k] || std::memcmp(x.way[k], y.way[k], x.length[k]) != 0) return false;
  }
  return true;
}
