// Random texts for the list search's tests, over a few bytes that make the
// double-byte rule matter.
#pragma once

#include <random>
#include <string>

namespace listtexts {

// A pool where 0x95 0x5C is 表, 0x81 leads and is a second byte too, 0xB1 is
// ｱ (one byte), 0x5C alone is a backslash, LF a line end.
inline const std::string kPool = std::string("ab\\\n") + "\x95\x81\xB1";

// length bytes drawn from pool.
inline std::string Draw(std::mt19937& random, std::size_t length, const std::string& pool = kPool) {
  std::string s(length, ' ');
  for (char& c : s) c = pool[random() % pool.size()];
  return s;
}

}  // namespace listtexts
