// A list of literal pairs compiled for one kind of file: a needle per pair
// in one ListSearcher (leftmost, then longest, then the earlier pair; no
// replacement searched again), for the text and for the file's bytes, with
// the replacements of each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ListSearch.h"
#include "engine/NeedleForms.h"

struct LiteralList {
  // searches and fileSearches hold a needle per pair: the text's, and that
  // of a file's bytes (the same one unless a search holds an LF, which the
  // file's bytes hold as CR LF).
  LiteralList(const std::vector<NeedleForms>& searches, const std::vector<NeedleForms>& fileSearches,
              CharacterStarts starts)
      : text(searches, starts),
        ownFile(fileSearches == searches ? nullptr : std::make_unique<const ListSearcher>(fileSearches, starts)) {}

  const ListSearcher& File() const { return ownFile ? *ownFile : text; }

  ListSearcher text;
  std::vector<std::string> replacements;
  std::unique_ptr<const ListSearcher> ownFile;  // null: File() is text
  std::vector<std::string> fileReplacements;
};
