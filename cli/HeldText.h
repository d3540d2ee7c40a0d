// Text held back in memory until it is whole, then written out at once (the
// command line's diff of a file, which a stop may still drop). A stream
// buffer: what it is given is kept in blocks of a megabyte, so that holding
// a large text never copies it to grow.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

class HeldText final : public std::streambuf {
 public:
  bool Empty() const { return blocks_.empty(); }

  // Writes everything held to out, in order, and forgets it.
  void WriteTo(std::ostream& out) {
    for (const std::string& block : blocks_) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    Clear();
  }

  // Forgets everything held (and gives its memory back).
  void Clear() { std::vector<std::string>().swap(blocks_); }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
      if (blocks_.empty() || blocks_.back().size() == kBlock) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlock);
      }
      std::string& block = blocks_.back();
      const std::size_t k = std::min(left, kBlock - block.size());
      block.append(s, k);
      s += k;
      left -= k;
    }
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<std::string> blocks_;
};
