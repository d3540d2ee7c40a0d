// The window's side of the replacement list's text: UTF-8 to and from the
// pairs' Shift-JIS through code page 932 (never a '?' for a character it
// cannot hold: such a text is refused), and the list's problems in the
// words the window shows.
#pragma once

#include <cstddef>
#include <string>

#include "replace/PairListFile.h"

// UTF-8 to code page 932, for ParsePairList and the stored list; refuses
// a character that code page cannot hold (or bytes that are not UTF-8),
// naming it as U+XXXX in problem.
bool ShiftJisOfUtf8(const std::string& utf8, std::string& shiftJis, std::string& problem);
// Code page 932 bytes as UTF-8.
std::string Utf8OfShiftJis(const std::string& shiftJis);

// A problem of one pair, in Japanese: "検索文字列が空です", "同じ検索文字列が
// 3 行目にあります" (other counts from 0), ... detail is the converter's
// (for NotShiftJis).
std::string PairProblemText(PairListProblem problem, std::size_t other, const std::string& detail);
