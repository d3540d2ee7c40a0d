// Oniguruma as this build links it (Debian's library natively, the static
// library built from Debian's source on Windows): initialized once for the
// encodings the tool reads, it matches Shift-JIS, UTF-8 and UTF-16 LE text
// in the text's own bytes, never at the second byte of a character, and
// takes the Perl syntax with named groups.
#include <gtest/gtest.h>

// GoogleTest brings glibc's <regex.h>, which declares a struct re_registers
// of its own: Oniguruma's is renamed here (its functions take it as
// OnigRegion, and C names carry no struct names, so nothing else changes).
#define re_registers onig_re_registers
#include <oniguruma.h>
#undef re_registers

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

namespace {

using namespace std::string_literals;

OnigEncoding kEncodings[] = {ONIG_ENCODING_SJIS, ONIG_ENCODING_UTF8, ONIG_ENCODING_UTF16_LE,
                             ONIG_ENCODING_UTF16_BE};

// onig_initialize once for the whole process, before any search.
class OnigurumaOnce : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(onig_initialize(kEncodings, sizeof kEncodings / sizeof kEncodings[0]), ONIG_NORMAL);
  }
  void TearDown() override { onig_end(); }
};
::testing::Environment* const kOnce = ::testing::AddGlobalTestEnvironment(new OnigurumaOnce);

const OnigUChar* Bytes(const std::string& s) { return reinterpret_cast<const OnigUChar*>(s.data()); }

struct RegexFree {
  void operator()(OnigRegex r) const { onig_free(r); }
};
struct RegionFree {
  void operator()(OnigRegion* r) const { onig_region_free(r, 1); }
};
using Regex = std::unique_ptr<std::remove_pointer_t<OnigRegex>, RegexFree>;
using Region = std::unique_ptr<OnigRegion, RegionFree>;

// Compiles pattern (bytes of the encoding) in the Perl syntax with named
// groups; a pattern that does not compile fails the test with the engine's
// message and gives a null Regex.
Regex Compile(const std::string& pattern, OnigEncoding encoding, OnigOptionType options = ONIG_OPTION_NONE) {
  OnigRegex regex = nullptr;
  OnigErrorInfo info{};
  const int code = onig_new(&regex, Bytes(pattern), Bytes(pattern) + pattern.size(), options, encoding,
                            ONIG_SYNTAX_PERL_NG, &info);
  if (code != ONIG_NORMAL) {
    OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
    onig_error_code_to_str(message, code, &info);
    ADD_FAILURE() << "the pattern does not compile: " << reinterpret_cast<const char*>(message);
    return nullptr;
  }
  return Regex(regex);
}

// The whole subject searched from its start: where the first match begins
// and ends, or {ONIG_MISMATCH, ONIG_MISMATCH}.
struct Span {
  int start;
  int end;
  bool operator==(const Span& o) const { return start == o.start && end == o.end; }
};
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << "[" << s.start << ", " << s.end << ")"; }

constexpr Span kNone{ONIG_MISMATCH, ONIG_MISMATCH};

Span Search(const Regex& regex, const std::string& subject) {
  Region region(onig_region_new());
  const OnigUChar* begin = Bytes(subject);
  const OnigUChar* end = begin + subject.size();
  const int at = onig_search(regex.get(), begin, end, begin, end, region.get(), ONIG_OPTION_NONE);
  if (at < 0) {
    EXPECT_EQ(at, ONIG_MISMATCH) << "the search failed instead of finding or not finding";
    return kNone;
  }
  return {region->beg[0], region->end[0]};
}

struct SearchCase {
  const char* name;
  OnigEncoding encoding;
  std::string pattern;
  std::string subject;
  Span found;
};

TEST(Oniguruma, MatchesOnlyAtCharacterStartsInEachEncoding) {
  const SearchCase cases[] = {
      // Shift-JIS: 表 and ソ end in 0x5C, the backslash's byte; 、 ends in 0x41 (A).
      {"a backslash after 表", ONIG_ENCODING_SJIS, R"(\\)", "\x95\x5C\x5C", {2, 3}},
      {"a backslash after ソ", ONIG_ENCODING_SJIS, R"(\\)", "\x83\x5C\x5C", {2, 3}},
      {"表 alone holds no backslash", ONIG_ENCODING_SJIS, R"(\\)", "\x95\x5C", kNone},
      {"A after half-width ｱ (one byte)", ONIG_ENCODING_SJIS, "A", "\xB1\x41", {1, 2}},
      {"the A byte of 、 is no A", ONIG_ENCODING_SJIS, "A", "\x81\x41", kNone},
      {". takes all of 表", ONIG_ENCODING_SJIS, ".", "\x95\x5C", {0, 2}},
      // UTF-8: あい.
      {"い after あ", ONIG_ENCODING_UTF8, "\xE3\x81\x84", "\xE3\x81\x82\xE3\x81\x84", {3, 6}},
      {". takes all of あ", ONIG_ENCODING_UTF8, ".", "\xE3\x81\x82", {0, 3}},
      // UTF-16 LE: the pattern in the same encoding; あ is 42 30.
      {"い after あ", ONIG_ENCODING_UTF16_LE, "\x44\x30"s, "\x42\x30\x44\x30"s, {2, 4}},
      {"digits after x", ONIG_ENCODING_UTF16_LE, "\\\0d\0+\0"s, "x\0" "1\0" "2\0"s, {2, 6}},
      // U+4200 U+0030 are 00 42 30 00: あ's bytes, but across two units.
      {"no あ across two units", ONIG_ENCODING_UTF16_LE, "\x42\x30"s, "\x00\x42\x30\x00"s, kNone},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Regex regex = Compile(c.pattern, c.encoding);
    if (!regex) continue;
    EXPECT_EQ(Search(regex, c.subject), c.found);
  }
}

TEST(Oniguruma, PerlSyntaxNamesGroupsAndCountsThePlainOnesToo) {
  // (?<year>\d{4})-(\d\d)-(?<day>\d\d) over "日付 2026-01-04。" (UTF-8).
  const std::string subject = "\xE6\x97\xA5\xE4\xBB\x98 2026-01-04\xE3\x80\x82";
  const std::string pattern = R"((?<year>\d{4})-(\d\d)-(?<day>\d\d))";
  const Regex regex = Compile(pattern, ONIG_ENCODING_UTF8, ONIG_OPTION_CAPTURE_GROUP);
  ASSERT_TRUE(regex);
  ASSERT_EQ(onig_number_of_captures(regex.get()), 3);

  Region region(onig_region_new());
  const OnigUChar* begin = Bytes(subject);
  const OnigUChar* end = begin + subject.size();
  ASSERT_EQ(onig_search(regex.get(), begin, end, begin, end, region.get(), ONIG_OPTION_NONE), 7);
  auto group = [&](int n) { return subject.substr(region->beg[n], region->end[n] - region->beg[n]); };
  EXPECT_EQ(group(0), "2026-01-04");
  EXPECT_EQ(group(2), "01");
  const std::string day = "day";
  EXPECT_EQ(onig_name_to_backref_number(regex.get(), Bytes(day), Bytes(day) + day.size(), region.get()), 3);
  EXPECT_EQ(group(3), "04");

  // Without the option this syntax captures only the named groups.
  const Regex namedOnly = Compile(pattern, ONIG_ENCODING_UTF8);
  ASSERT_TRUE(namedOnly);
  EXPECT_EQ(onig_number_of_captures(namedOnly.get()), 2);
}

}  // namespace
