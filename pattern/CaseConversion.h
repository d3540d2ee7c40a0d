// The case of a letter, for the replacement's \U \L \u \l: the simple
// one-to-one mappings of the alphabets a Japanese text meets, the same on
// every system (no locale is asked): ASCII, Latin-1's letters, full-width
// Latin (Ａ..Ｚ, ａ..ｚ), Greek (Α..Ω, α..ω) and Cyrillic (А..Я, а..я,
// Ѐ..Џ, ѐ..џ). Every other code point, and a letter whose other case would
// take more than one letter (ß), is its own case.
#pragma once

char32_t ToUpperCase(char32_t c);
char32_t ToLowerCase(char32_t c);
