// The recipe is a list of steps, each three numbers and some bytes:
//   skip (varint)  new bytes that stand for nothing of the original
//   insert (varint) and as many original bytes
//   copy (varint)  new bytes that are the original's next bytes
// Numbers are 7 bits a byte, low first, the top bit set on all but the last.
#include "replace/OriginalRecipe.h"

#include <cstdint>

void OriginalRecipeRecorder::Varint(std::size_t value) {
  while (value >= 0x80) {
    recipe_ += static_cast<char>(0x80 | (value & 0x7F));
    value >>= 7;
  }
  recipe_ += static_cast<char>(value);
}

void OriginalRecipeRecorder::Step(std::size_t skip, const char* literal, std::size_t literalSize,
                                  std::size_t copy) {
  Varint(skip);
  Varint(literalSize);
  recipe_.append(literal, literalSize);
  Varint(copy);
  if (recipe_.size() > size_) givenUp_ = true;  // a copy is cheaper
}

void OriginalRecipeRecorder::Piece(const char* p, std::size_t n) {
  if (givenUp_ || n == 0) return;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(original_);
  const bool ofOriginal = at >= start && at - start < size_ && n <= size_ - (at - start);
  if (ofOriginal) {
    const std::size_t offset = at - start;
    if (offset < originalAt_) {  // a stretch told already: not a rewrite this can tell
      givenUp_ = true;
      return;
    }
    Step(written_ - toldNew_, original_ + originalAt_, offset - originalAt_, n);
    originalAt_ = offset + n;
    toldNew_ = written_ + n;
  }
  written_ += n;
}

bool OriginalRecipeRecorder::Finish() {
  if (!givenUp_ && (originalAt_ < size_ || toldNew_ < written_))
    Step(written_ - toldNew_, original_ + originalAt_, size_ - originalAt_, 0);
  if (givenUp_) recipe_.clear();
  return !givenUp_;
}

namespace {

// Reads a varint at *p (before end); false when it runs past end or over
// 64 bits.
bool ReadVarint(const char** p, const char* end, std::size_t* value) {
  std::uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (*p == end) return false;
    const unsigned char byte = static_cast<unsigned char>(*(*p)++);
    v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) {
      *value = static_cast<std::size_t>(v);
      return static_cast<std::uint64_t>(*value) == v;
    }
  }
  return false;
}

}  // namespace

bool MakeOriginal(const std::string& recipe, const char* now, std::size_t size, std::string* original) {
  original->clear();
  const char* p = recipe.data();
  const char* const end = p + recipe.size();
  std::size_t at = 0;  // in the new bytes
  while (p != end) {
    std::size_t skip = 0, insert = 0, copy = 0;
    if (!ReadVarint(&p, end, &skip) || skip > size - at) return false;
    at += skip;
    if (!ReadVarint(&p, end, &insert) || insert > static_cast<std::size_t>(end - p)) return false;
    original->append(p, insert);
    p += insert;
    if (!ReadVarint(&p, end, &copy) || copy > size - at) return false;
    original->append(now + at, copy);
    at += copy;
  }
  return at == size;
}

bool ReadRecipeSteps(const std::string& recipe, std::vector<RecipeStep>* steps) {
  steps->clear();
  const char* p = recipe.data();
  const char* const end = p + recipe.size();
  while (p != end) {
    RecipeStep step{};
    if (!ReadVarint(&p, end, &step.skip) || !ReadVarint(&p, end, &step.literalSize) ||
        step.literalSize > static_cast<std::size_t>(end - p))
      return false;
    step.literal = p;
    p += step.literalSize;
    if (!ReadVarint(&p, end, &step.copy)) return false;
    steps->push_back(step);
  }
  return true;
}
