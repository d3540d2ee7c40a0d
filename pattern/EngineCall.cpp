// Oniguruma's calls: initialised once for UTF-8, its patterns compiled with
// the options every pair shares, its searches cut into calls of a bounded
// cost so that a stop is asked between them.
#include "pattern/EngineCall.h"

// Should the C library's <regex.h> be in this translation unit too, its
// struct re_registers and the engine's would clash: the engine's is renamed
// (C names carry no struct names, so nothing else changes).
#define re_registers onig_re_registers
#include <oniguruma.h>
#undef re_registers

#include <algorithm>
#include <mutex>

#include "charset/Unicode.h"
#include "pattern/LiteralPrefixes.h"

namespace {

// Backtracking steps: one place of a call of the engine may take this many
// per byte of the text, at least kRetryFloor and at most kRetryCeiling (some
// 0.1 s of one processor); the whole call twice as many, so that one place
// that runs out is told from many places that together do.
constexpr unsigned long kRetriesPerByte = 32;
constexpr unsigned long kRetryFloor = 1ul << 20;
constexpr unsigned long kRetryCeiling = 1ul << 24;
// The depth of the engine's backtracking stack (entries of a few tens of
// bytes each): a greedy (?s).* over a text of more characters than this is
// too costly, rather than a stack the size of the text, many times over.
constexpr unsigned int kStackLimit = 1u << 22;
// What a call counts for the stop beside the bytes it passed (WorkStop.h):
// a call that ran out of its budget counts as a whole stretch.
constexpr std::size_t kBytesPerCall = 4096;

constexpr OnigOptionType kOptions = ONIG_OPTION_NEGATE_SINGLELINE | ONIG_OPTION_CAPTURE_GROUP;

// Perl's syntax with named groups, and \uHHHH for a code point beside
// \x{H...}, as users of other tools type it.
OnigSyntaxType gSyntax;

void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
    onig_initialize(encodings, 1);
    onig_set_match_stack_limit_size(kStackLimit);
    onig_copy_syntax(&gSyntax, ONIG_SYNTAX_PERL_NG);
    onig_set_syntax_op2(&gSyntax, onig_get_syntax_op2(&gSyntax) | ONIG_SYN_OP2_ESC_U_HEX4);
  });
}

OnigRegex Regex(const EngineRegex& r) { return static_cast<OnigRegex>(r.regex.get()); }

const OnigUChar* Bytes(const std::string& s) { return reinterpret_cast<const OnigUChar*>(s.data()); }

// Compiles pattern; the engine's code (ONIG_NORMAL when it compiled).
int CompileCode(const std::string& pattern, OnigRegex* regex, OnigErrorInfo* info) {
  return onig_new(regex, Bytes(pattern), Bytes(pattern) + pattern.size(), kOptions, ONIG_ENCODING_UTF8,
                  &gSyntax, info);
}

// The engine (6.9.8) takes a pattern that may begin with a (?s) .* (after
// assertions only) as one that can match only where the search starts:
// (?s)(?!い).* finds nothing in いbc, (?s)$.* nothing at the end. As one
// branch of an alternation beside one that never matches, the pattern
// means the same and is searched at every place. Only patterns that turn
// (?s) on are taken so (what the shortcut costs the others is their
// literal prefilter): true when some group of options in pattern sets s.
bool MayLeadWithDotAll(const std::string& pattern) {
  for (std::size_t i = pattern.find("(?"); i != std::string::npos; i = pattern.find("(?", i + 2)) {
    for (std::size_t k = i + 2; k < pattern.size(); ++k) {
      const char c = pattern[k];
      if (c == 's') return true;
      if (c != 'i' && c != 'm' && c != 'x' && c != 'a' && c != 'u' && c != 'd' && c != 'l') break;
    }
  }
  return false;
}

// compiled (of pattern) as the same pattern without the shortcut above; the
// compiled one itself when the other form does not compile alike (a (?x)
// comment running to the end would take its closing parenthesis).
OnigRegex WithoutLeadingDotAllShortcut(const std::string& pattern, OnigRegex compiled) {
  OnigRegex wrapped = nullptr;
  OnigErrorInfo info{};
  if (CompileCode("(?:(?!)|" + pattern + ")", &wrapped, &info) != ONIG_NORMAL) return compiled;
  if (onig_number_of_captures(wrapped) != onig_number_of_captures(compiled)) {
    onig_free(wrapped);
    return compiled;
  }
  onig_free(compiled);
  return wrapped;
}

bool IsCost(int code) {
  return code == ONIGERR_RETRY_LIMIT_IN_MATCH_OVER || code == ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER ||
         code == ONIGERR_MATCH_STACK_LIMIT_OVER;
}

}  // namespace

bool CompileEngineRegex(const std::string& pattern, EngineRegex& regex, EngineFault* fault) {
  InitialiseOnce();
  // The character starts of the pattern, to say where a fault stands.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < pattern.size();) {
    starts.push_back(i);
    char32_t c;
    if (!NextCodePoint(pattern, i, c)) {
      if (fault) *fault = {starts.size() - 1, "the pattern is no UTF-8"};
      return false;
    }
  }
  OnigRegex compiled = nullptr;
  OnigErrorInfo info{};
  const int code = CompileCode(pattern, &compiled, &info);
  if (code == ONIG_NORMAL) {
    if (MayLeadWithDotAll(pattern)) compiled = WithoutLeadingDotAllShortcut(pattern, compiled);
    regex.regex = std::shared_ptr<void>(compiled, [](void* r) { onig_free(static_cast<OnigRegex>(r)); });
    std::vector<std::string> prefixes;
    regex.prefixes = LiteralPrefixes(pattern, prefixes)
                         ? std::make_shared<const ListSearcher>(prefixes, CharacterStarts::EveryByte)
                         : nullptr;
    return true;
  }
  if (!fault) return false;
  OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
  onig_error_code_to_str(message, code, &info);
  fault->message = reinterpret_cast<const char*>(message);
  // The parser reads from the left: the fault stands where the starts of the
  // pattern begin to fail as the whole does, and go on failing so.
  std::size_t at = starts.size();
  while (at > 0) {
    const std::string prefix = pattern.substr(0, starts[at - 1]);
    OnigRegex shorter = nullptr;
    OnigErrorInfo ignored{};
    const int c = CompileCode(prefix, &shorter, &ignored);
    if (c == ONIG_NORMAL) onig_free(shorter);
    if (c != code) break;
    --at;
  }
  fault->at = at > 0 ? at - 1 : 0;
  return false;
}

int GroupCount(const EngineRegex& regex) { return onig_number_of_captures(Regex(regex)); }

std::vector<int> GroupNumbersOfName(const EngineRegex& regex, const std::string& name) {
  int* numbers = nullptr;
  const int n = onig_name_to_group_numbers(Regex(regex), Bytes(name), Bytes(name) + name.size(), &numbers);
  if (n <= 0) return {};
  return std::vector<int>(numbers, numbers + n);
}

struct EngineSearch::State {
  const OnigUChar* begin;
  const OnigUChar* end;
  WorkStop* stop;
  OnigRegion* region = onig_region_new();
  OnigMatchParam* param = onig_new_match_param();
  int runsOut = 0;
  int carefulCalls = 0;
  // How many start places a call takes: fewer after a call ran out, more
  // after each that did not (kept from one search of the text to the next).
  std::size_t window = ~std::size_t{0};
  ~State() {
    onig_region_free(region, 1);
    onig_free_match_param(param);
  }

  // The character start at or after p.
  const OnigUChar* CharacterStart(const OnigUChar* p) const {
    while (p < end && (*p & 0xC0) == 0x80) ++p;
    return p;
  }
  // False when the stop says to stop after a call that passed bytes.
  bool GoOn(std::size_t bytes, bool ranOut) {
    return !StopsAfter(stop, bytes + (ranOut ? WorkStop::kBytesBetweenQuestions : kBytesPerCall));
  }
  void Take(EngineRegion* into, EngineMatch* match) {
    std::size_t* spans = into->Resize(region->num_regs);
    for (std::size_t g = 0; g < static_cast<std::size_t>(region->num_regs); ++g) {
      const bool took = region->beg[g] >= 0;
      spans[2 * g] = took ? static_cast<std::size_t>(region->beg[g]) : EngineRegion::kNone;
      spans[2 * g + 1] = took ? static_cast<std::size_t>(region->end[g]) : EngineRegion::kNone;
    }
    match->found = true;
    match->start = static_cast<std::size_t>(region->beg[0]);
    match->end = static_cast<std::size_t>(region->end[0]);
  }
};

EngineSearch::EngineSearch(const char* text, std::size_t size, WorkStop* stop) : state_(new State) {
  InitialiseOnce();
  state_->begin = reinterpret_cast<const OnigUChar*>(text);
  state_->end = state_->begin + size;
  state_->stop = stop;
  onig_initialize_match_param(state_->param);
  const unsigned long limit = RetryLimit(size);
  onig_set_retry_limit_in_match_of_match_param(state_->param, limit);
  onig_set_retry_limit_in_search_of_match_param(state_->param, 2 * limit);
}

EngineSearch::~EngineSearch() = default;

unsigned long EngineSearch::RetryLimit(std::size_t size) {
  const unsigned long scaled = size > kRetryCeiling / kRetriesPerByte ? kRetryCeiling : kRetriesPerByte * size;
  return std::clamp(scaled, kRetryFloor, kRetryCeiling);
}

// The first place at or after at where one of prefixes stands, or null.
const unsigned char* EngineSearch::FirstPrefix(const ListSearcher& prefixes, const unsigned char* at) const {
  const OnigUChar* candidate = nullptr;
  prefixes.ForEachMatch(reinterpret_cast<const char*>(at), static_cast<std::size_t>(state_->end - at),
                        [&candidate](const char* hit, std::size_t) {
                          candidate = reinterpret_cast<const OnigUChar*>(hit);
                          return false;
                        });
  return candidate;
}

SearchOutcome EngineSearch::Find(const EngineRegex& engineRegex, std::size_t at, bool notEmpty,
                                 EngineRegion* region, EngineMatch* match) {
  State& s = *state_;
  OnigRegex regex = Regex(engineRegex);
  *match = EngineMatch();
  const bool endsWithLf = s.end > s.begin && s.end[-1] == '\n';
  auto acceptable = [&]() { return !(endsWithLf && s.region->beg[0] == s.end - s.begin); };
  const OnigUChar* from = s.begin + at;
  if (notEmpty) {
    const int r = onig_match_with_param(regex, s.begin, s.end, from, s.region, ONIG_OPTION_FIND_NOT_EMPTY, s.param);
    if (r >= 0 && acceptable()) {
      s.Take(region, match);
      return s.GoOn(0, false) ? SearchOutcome::Done : SearchOutcome::Stopped;
    }
    if (IsCost(r)) return SearchOutcome::TooCostly;  // one place ran out
    if (from >= s.end) return SearchOutcome::Done;
    from = s.CharacterStart(from + 1);
  }
  if (engineRegex.prefixes) {
    // No match begins before the first place where a prefix stands: the
    // engine's search starts there (its own budget and steps unchanged).
    const OnigUChar* first = FirstPrefix(*engineRegex.prefixes, from);
    const std::size_t skipped = static_cast<std::size_t>((first ? first : s.end) - from);
    if (!s.GoOn(skipped, false)) return SearchOutcome::Stopped;
    if (!first) return SearchOutcome::Done;
    from = first;
  }
  for (;;) {
    const std::size_t left = static_cast<std::size_t>(s.end - from);
    const bool careful = s.window <= left;
    if (careful && ++s.carefulCalls > kMaxCarefulCalls) return SearchOutcome::TooCostly;
    const OnigUChar* range = s.CharacterStart(from + std::min(s.window, left));
    const int r = onig_search_with_param(regex, s.begin, s.end, from, range, s.region, ONIG_OPTION_NONE, s.param);
    if (r >= 0 || r == ONIG_MISMATCH) s.window = s.window > ~std::size_t{0} / 2 ? s.window : 2 * s.window;
    if (r >= 0) {
      const std::size_t passed = static_cast<std::size_t>(s.begin + r - from);
      if (acceptable()) s.Take(region, match);
      return s.GoOn(passed, false) ? SearchOutcome::Done : SearchOutcome::Stopped;
    }
    if (r == ONIG_MISMATCH) {
      const std::size_t passed = static_cast<std::size_t>(range - from);
      if (range >= s.end) return s.GoOn(passed, false) ? SearchOutcome::Done : SearchOutcome::Stopped;
      if (!s.GoOn(passed, false)) return SearchOutcome::Stopped;
      from = range;
      continue;
    }
    if (!IsCost(r)) return SearchOutcome::TooCostly;  // the engine failed otherwise (memory): no match taken
    // A single place that ran out, or too many calls that did: too costly.
    if (r != ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER || ++s.runsOut >= kMaxRunsOut ||
        s.CharacterStart(from + 1) >= range)
      return SearchOutcome::TooCostly;
    if (!s.GoOn(0, true)) return SearchOutcome::Stopped;
    s.window = std::max<std::size_t>(1, static_cast<std::size_t>(range - from) / 2);
  }
}
