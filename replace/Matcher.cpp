// See Matcher.h.
#include "replace/Matcher.h"

#include <utility>

// Builds an immutable matcher from replacement pairs and runs it over a text or over a file's own
// bytes. Literal pairs end up in a single LineReplacer or, for several needles or one with
// choices, in a LiteralList; Patterns keeps compiled pattern sets instead. Survey and
// UnwritableMatchIn then work on whichever engine was set, and StartFileBytesWalk serves the list
// alone. Needles, file replacements and unwritable characters are matched to their pairs by index,
// so their order must agree.
std::shared_ptr<const Matcher> Matcher::Literal(std::vector<ReplacePair> pairs, std::vector<Needle> needles,
                                                const std::vector<std::string>& fileReplacements,
                                                CharacterStarts starts, std::vector<char32_t> unwritable) {
  auto m = std::shared_ptr<Matcher>(new Matcher);
  m->pairs_ = std::move(pairs);
  // A list of zeros only is not kept. The break must follow the move at once, since the move takes
  // the storage this loop walks over.
  for (const char32_t c : unwritable)
    if (c != 0) {
      m->unwritable_ = std::move(unwritable);
      break;
    }
  // Identical strings do not count: "a" to "a" alone leaves this false, one further pair "a" to
  // "b" makes it true.
  for (const ReplacePair& p : m->pairs_) m->differs_ = m->differs_ || p.search != p.replacement;
  if (needles.empty() ||
      (needles.size() == 1 && !needles[0].search.HasChoices() && !needles[0].fileSearch.HasChoices())) {
    // Without needles, the empty search makes CanMatch false, and a rewrite hands the input on as
    // it is.
    m->single_ = needles.empty()
                     ? std::make_shared<LineReplacer>("", "")
                     : std::make_shared<LineReplacer>(needles[0].search.Typed(), m->pairs_[0].replacement,
                                                      needles[0].fileSearch.Typed(), fileReplacements[0],
                                                      starts);
    m->canMatch_ = m->single_->CanMatch();
    return m;
  }
  std::vector<NeedleForms> searches, fileSearches;
  for (Needle& n : needles) {
    m->canMatch_ = m->canMatch_ || !n.search.Typed().empty();
    searches.push_back(std::move(n.search));
    fileSearches.push_back(std::move(n.fileSearch));
  }
  auto list = std::make_shared<LiteralList>(searches, fileSearches, starts);
  for (std::size_t i = 0; i < searches.size(); ++i) {
    list->replacements.push_back(m->pairs_[i].replacement);
    list->fileReplacements.push_back(fileReplacements[i]);
  }
  m->list_ = std::move(list);
  return m;
}

std::shared_ptr<const Matcher> Matcher::Patterns(std::vector<ReplacePair> pairs,
                                                 std::shared_ptr<const PatternSet> text,
                                                 std::shared_ptr<const PatternSet> file) {
  auto m = std::shared_ptr<Matcher>(new Matcher);
  m->pairs_ = std::move(pairs);
  m->filePattern_ = std::move(file);
  // Reads the member, not file, which the line above has moved from.
  m->textPattern_ = text ? std::move(text) : m->filePattern_;
  m->canMatch_ = !m->pairs_.empty();
  m->differs_ = m->canMatch_;  // a replacement may give back what it matched: only the new text tells
  return m;
}

SearchOutcome Matcher::Survey(const char* data, std::size_t n, bool fileBytes, PatternSet::Emit emit,
                              std::size_t* counts, WorkStop* stop) const {
  // Only pattern sets get stop and report their own outcome; a literal rewrite runs to its end.
  if (filePattern_) return (fileBytes ? filePattern_ : textPattern_)->Rewrite(data, n, emit, counts, stop).outcome;
  auto each = [&emit](const char* p, std::size_t k) { emit(p, k); };
  if (fileBytes) RewriteFileBytes(data, n, each, counts);
  else Rewrite(data, n, each, counts);
  return SearchOutcome::Done;
}

// Does a full rewrite with the output thrown away, so a pair counts only where it wins the match.
// The answer follows pair order, not position: counts {3, 1} with unwritable_ {0, c} give c.
char32_t Matcher::UnwritableMatchIn(const char* data, std::size_t n, bool fileBytes) const {
  if (!HasUnwritable()) return 0;
  std::vector<std::size_t> counts(PairCount());
  auto none = [](const char*, std::size_t) {};
  if (fileBytes) RewriteFileBytes(data, n, none, counts.data());
  else Rewrite(data, n, none, counts.data());
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0 && unwritable_[i] != 0) return unwritable_[i];
  return 0;
}

std::unique_ptr<ParallelListWalk> Matcher::StartFileBytesWalk(const char* bytes, std::size_t size) const {
  if (!list_) return nullptr;
  ParallelListWalk::Plan plan;
  // The plan holds a pointer into list_, not a copy of the strings.
  plan.replacements = &list_->fileReplacements;
  plan.arriving = true;
  if (!ParallelListWalk::Worthwhile(size, plan)) return nullptr;
  return std::make_unique<ParallelListWalk>(list_->File(), bytes, size, plan);
}
