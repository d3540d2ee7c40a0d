// Literal pairs compiled for one kind of file (FileKind.h): each search as
// the needle of all its forms in the file's bytes, each replacement in the
// file's encoding and line ends.
//  - Shift-JIS matches by the double-byte rule, and a character that code
//    page 932 holds under two or three codes (纊 ED40 and FA5C) matches in
//    each; UTF-8 matches anywhere a well-formed search begins, UTF-16 at
//    even offsets.
//  - As text, a search's LF matches the text's LF, and CR LF in the file's
//    bytes; kept, it matches CR LF or LF, and a replacement's LF is written
//    as the file's own line end. Either way a search holding a CR never
//    matches a file's bytes (HoldsCr): the text has none.
#pragma once

#include <memory>
#include <vector>

#include "replace/FileKind.h"
#include "replace/Matcher.h"
#include "replace/ReplacePair.h"

// pairs: code page 932 bytes for a Shift-JIS kind (any bytes: those that are
// no characters are searched as they are), else UTF-8 (well-formed).
// unwritable: as Matcher::Literal's (the pairs' replacement then empty).
std::shared_ptr<const Matcher> CompileLiterals(const std::vector<ReplacePair>& pairs, FileKind kind,
                                               std::vector<char32_t> unwritable = {});
