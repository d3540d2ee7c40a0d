// A file's original bytes told by the bytes a rewrite wrote in their place:
// the stretches to take from the new bytes and, between them, the original
// bytes that are no longer there (the matched text). For a rewrite that
// keeps most of its file (a replacement here and there) this is a few
// bytes a replacement instead of a copy of the file, so an undo of a run
// over many files keeps little memory.
//
// The recipe is recorded from the pieces of the new bytes as the rewrite
// hands them on: a piece that points into the original bytes is a stretch
// of them, any other piece is new. It is given up (Recorded() false) when a
// stretch comes out of order or the recipe would grow past the size of the
// original, so it never costs more than a copy. It knows nothing of
// encodings or line ends: bytes are bytes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Records the recipe of one rewrite.
class OriginalRecipeRecorder {
 public:
  // original: the original bytes, which stay in place until Finish.
  OriginalRecipeRecorder(const char* original, std::size_t size) : original_(original), size_(size) {}

  // The next piece of the new bytes, in order.
  void Piece(const char* p, std::size_t n);

  // After the last piece: true when the recipe, taken with Take, makes the
  // original again.
  bool Finish();
  std::string Take() { return std::move(recipe_); }

 private:
  // One step: skip new bytes, insert original ones, copy new ones.
  void Step(std::size_t skip, const char* literal, std::size_t literalSize, std::size_t copy);
  void Varint(std::size_t value);

  const char* original_;
  std::size_t size_;
  std::size_t originalAt_ = 0;  // the original bytes before this are told
  std::size_t written_ = 0;     // the new bytes so far
  std::size_t toldNew_ = 0;     // the new bytes before this are told (skipped or copied)
  std::string recipe_;
  bool givenUp_ = false;
};

// One step of a recipe: skip new bytes, insert original ones (pointing into
// the recipe), copy new ones.
struct RecipeStep {
  std::size_t skip;
  const char* literal;
  std::size_t literalSize;
  std::size_t copy;
};
// The steps of recipe, valid while it lives. False when it is garbled.
bool ReadRecipeSteps(const std::string& recipe, std::vector<RecipeStep>* steps);

// Makes the original bytes from the new ones and a recipe recorded from
// them into *original. False (and *original unspecified) when the recipe
// does not fit the new bytes: it was recorded from other ones.
bool MakeOriginal(const std::string& recipe, const char* now, std::size_t size, std::string* original);
