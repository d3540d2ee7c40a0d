// A path as a person types or pastes it into a field: Explorer's パスのコピー
// gives it in double quotes, and a paste often brings a space or a line
// end along. PastedPath takes what is meant, as Explorer's own address bar
// does; the path form (UTF-8) in and out.
#pragma once

#include <string>

// typed without the white space around it (spaces, tabs, CR, LF and the
// full-width space U+3000), then without one pair of double quotes around
// it, then without the white space inside them: a full path never starts
// with a space, and Windows drops a name's trailing spaces anyway. A lone
// quote at one end stays (no path is made of a guess), and so does every
// character inside the path. "" and "\"\"" give "".
std::string PastedPath(const std::string& typed);
