// The fingerprint of written bytes: the same whatever pieces the bytes come
// in, and different after the changes that matter (one byte, a swap of two
// words, a byte more or less, trailing NULs).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "replace/Fingerprint.h"
#include "tests/common/RunTestSupport.h"

namespace {

// Compares fingerprints of random and chosen byte strings. One test feeds the same bytes to
// FingerprintBuilder in random pieces and expects the result of FingerprintOf over the whole; the
// others go through Differ, which passes only when two strings get different fingerprints. The
// fixed seeds make a failing trial repeatable.
std::string RandomBytes(std::mt19937& rng, std::size_t maxLength, const std::string& alphabet) {
  std::string s(rng() % (maxLength + 1), '\0');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// Cut points of s at random, in order.
std::vector<std::size_t> RandomCuts(std::mt19937& rng, std::size_t length) {
  std::vector<std::size_t> cuts = {0};
  while (cuts.back() < length) cuts.push_back(cuts.back() + rng() % 20);
  // The last step may overshoot and is pulled back: for length 30, cuts 0, 12, 12, 29, 41 end in
  // 30. Equal neighbours give empty pieces, and length 0 leaves the single cut 0.
  cuts.back() = length;
  return cuts;
}

const std::string kAllBytes = [] {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}();

TEST(Fingerprint, PiecesOfAnySizeGiveTheSameFingerprint) {
  std::mt19937 rng(12);
  for (int trial = 0; trial < 2000; ++trial) {
    const std::string bytes = RandomBytes(rng, 100, kAllBytes);
    const std::vector<std::size_t> cuts = RandomCuts(rng, bytes.size());
    FingerprintBuilder builder;
    // Empty pieces, here before any data and below after each piece, must leave the result as it
    // is.
    builder.Add("", 0);
    for (std::size_t i = 1; i < cuts.size(); ++i) {
      builder.Add(bytes.data() + cuts[i - 1], cuts[i] - cuts[i - 1]);
      builder.Add(bytes.data(), 0);
    }
    const Fingerprint whole = FingerprintOf(bytes.data(), bytes.size());
    ASSERT_EQ(builder.Result(), whole) << "trial " << trial;
    EXPECT_EQ(whole.size, bytes.size());
  }
}

::testing::AssertionResult Differ(const std::string& a, const std::string& b) {
  if (FingerprintOf(a.data(), a.size()) != FingerprintOf(b.data(), b.size()))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "same fingerprint for two byte strings of sizes "
                                       << a.size() << " and " << b.size();
}

TEST(Fingerprint, ChangesThatKeepTheSizeAreSeen) {
  std::mt19937 rng(56);
  for (int trial = 0; trial < 300; ++trial) {
    const std::string bytes = RandomBytes(rng, 64, kAllBytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      std::string flipped = bytes;
      // Flipping one bit with XOR changes the byte whatever its value, so the two strings are sure
      // to differ.
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << (rng() % 8)));
      ASSERT_TRUE(Differ(bytes, flipped)) << "one bit at " << at;
    }
    // Written as a sum because size() - 16 would wrap around for strings under 16 bytes.
    for (std::size_t a = 0; a + 16 <= bytes.size(); a += 8) {
      std::string swapped = bytes;
      std::swap_ranges(swapped.begin() + static_cast<std::ptrdiff_t>(a),
                       swapped.begin() + static_cast<std::ptrdiff_t>(a + 8),
                       swapped.begin() + static_cast<std::ptrdiff_t>(a + 8));
      // Two equal words swap into the same string, whose fingerprint is rightly the same.
      if (swapped == bytes) continue;
      ASSERT_TRUE(Differ(bytes, swapped)) << "words swapped at " << a;
    }
  }
}

TEST(Fingerprint, AByteMoreOrLessIsSeen) {
  using namespace std::string_literals;
  // Lengths 7, 8 and 9 surround one eight-byte word. If a short last word were just filled with
  // zeros, "abcdefg" and the same text with a NUL added would look alike.
  const std::string seeds[] = {"", "a", "abcdefg", "abcdefgh", "abcdefghi", "a\r\nb\r\n"};
  for (const std::string& s : seeds) {
    EXPECT_TRUE(Differ(s, s + '\0')) << s;
    EXPECT_TRUE(Differ(s, s + "\0\0\0\0\0\0\0\0"s)) << s;
    // An empty string has no byte to take away, and size() - 1 would wrap.
    if (!s.empty()) {
      EXPECT_TRUE(Differ(s, s.substr(0, s.size() - 1))) << s;
    }
  }
  EXPECT_TRUE(Differ("a\r\n", "a\n"));
}

}  // namespace
