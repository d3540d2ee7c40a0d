// The code page 932 conversions, character by character over the
// platform's primitives, and the table of characters with more than one
// code, built once by decoding every two-byte code.
#include "charset/Cp932Text.h"

#include <map>

#include "charset/Cp932Character.h"
#include "charset/Unicode.h"
#include "engine/CharacterRule.h"

namespace {

// The characters with more than one two-byte code, each with its codes in
// the order of their bytes.
const std::map<char32_t, std::vector<std::string>>& Duplicates() {
  static const std::map<char32_t, std::vector<std::string>> table = [] {
    std::map<char32_t, std::vector<std::string>> all;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t c;
        if (cp932char::Decode(code, 2, c)) all[c].emplace_back(code, 2);
      }
    }
    std::map<char32_t, std::vector<std::string>> shared;
    for (auto& entry : all)
      if (entry.second.size() > 1) shared.emplace(entry.first, std::move(entry.second));
    return shared;
  }();
  return table;
}

}  // namespace

bool Cp932ToUtf8(const std::string& cp932, std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = IsLeadByte(cp932[i]) ? 2 : 1;
    char32_t c;
    if (i + n > cp932.size() || !cp932char::Decode(cp932.data() + i, n, c)) return false;
    AppendUtf8(c, out);
    i += n;
  }
  utf8 = std::move(out);
  return true;
}

bool Utf8ToCp932(const std::string& utf8, std::string& out, char32_t* refused) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    if (!NextCodePoint(utf8, i, c)) {
      if (refused) *refused = 0xFFFD;
      return false;
    }
    if (!cp932char::Encode(c, bytes)) {
      if (refused) *refused = c;
      return false;
    }
  }
  out = std::move(bytes);
  return true;
}

std::vector<std::string> Cp932Codes(unsigned char lead, unsigned char trail) {
  const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
  std::vector<std::string> codes{code};
  char32_t c;
  if (!cp932char::Decode(code.data(), 2, c)) return codes;
  const auto found = Duplicates().find(c);
  if (found == Duplicates().end()) return codes;
  for (const std::string& other : found->second)
    if (other != code) codes.push_back(other);
  return codes;
}
