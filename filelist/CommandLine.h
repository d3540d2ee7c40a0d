// Splitting of the process's command line into its arguments.
//
// The command line is 8-bit text (on Windows GetCommandLineW in the path
// form, UTF-8: every byte the rules below look at is ASCII, which no byte
// of a UTF-8 multi-byte character is, so the split is the one the same
// rules give on the UTF-16 line). Arguments are cut out of it in full,
// whatever their length; bytes of 0x80 and above are ordinary argument
// bytes. No byte is an escape character.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's own path, in the order of the line.
//
// - Runs of bytes 1..32 (space, tab, the other control characters) separate
//   arguments.
// - A double quote opens a quoted run that ends at the next double quote or
//   at the end of the line; inside it every byte but the quote belongs to the
//   argument. The quotes are dropped, and quoted and unquoted pieces that
//   touch form one argument: a"b c"d gives ab cd.
// - Two double quotes in a row where an argument would begin are skipped, so
//   they never make an empty argument ("" a gives a); elsewhere they are an
//   empty quoted run and add nothing (a""b gives ab).
// - A backslash is an ordinary byte, also before a quote: "a\" b gives a\ b
//   (the quote after the backslash closes the run).
// - Taking arguments stops at the first one that comes out empty, which
//   happens only at the end of the line (a lone quote there included).
// - The program's path is the first argument taken by these same rules and
//   is dropped: "C:\Program Files\x.exe" a gives a. When the line starts
//   with two quotes they are skipped as above and the next word is taken as
//   the program's path. A null or empty line, or one holding only the
//   program's path, gives no arguments.
std::vector<std::string> SplitCommandLine(const char* commandLine);
