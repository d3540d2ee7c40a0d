// The window's side of the replacement list's text: the list's problems in
// the words the window shows. The window holds the pairs as UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "replace/PairListFile.h"

// A problem of one pair, in Japanese: "検索文字列が空です", "同じ検索文字列が
// 3 行目にあります" (other counts from 0), ... detail is the list file's
// (for NotShiftJis, in English).
std::string PairProblemText(PairListProblem problem, std::size_t other, const std::string& detail);
