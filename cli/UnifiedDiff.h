// The unified diff of one file's text as a run would rewrite it, for
// solmina-cli --diff: "--- a/PATH", "+++ b/PATH" (each name followed by a
// tab, and quoted as GNU diff quotes it when it holds a space, a quote, a
// backslash or a control byte, so that patch -p1 applies the diff), then
// hunks with three lines of context, numbered by the lines of the text form
// (CR LF and LF alike end a line; nothing after a 0x1A). A last line
// without a line end is followed by "\ No newline at end of file", as
// diff -u writes it.
//
// The changed lines come from the run's replacer (ForEachChangedLine). Each
// run of changed lines, with the line a search that took an LF joined to
// it, is one change; lines that a change leaves the same at its start or
// end are shown as context. The path's bytes are written as given (quoted
// as above); each line's bytes (Shift-JIS, without the line end) go
// through toOutput.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "replace/Replacer.h"

// Turns a line's Shift-JIS bytes into what is written (see TerminalText).
using LineToOutput = std::function<std::string(const char* bytes, std::size_t n)>;

// Writes the diff of text[0, length) to out; nothing when the text stays
// the same. encoding, when not empty, follows the tab of each name ("UTF-8").
void WriteUnifiedDiff(std::ostream& out, const std::string& path, const char* text,
                      std::size_t length, const Replacer& replacer,
                      const LineToOutput& toOutput, const std::string& encoding = std::string());
