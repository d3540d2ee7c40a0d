// Fuzz target: the whole rewrite of one file, typed search and replacement
// and file bytes in, file bytes out, through the replace run itself
// (RunReplace over a list of one file), against the literal per-line
// procedure of Reference.h: decode both strings, read the text, cut it at
// each LF, replace in each line piece on its own, write with CR LF. A file
// holding a NUL byte is not text and must come out untouched. A dry run
// first must report the same and leave the bytes alone. Each input is also
// run as the file in text form that holds the same text, which the run
// rewrites over its own bytes. The in-memory rewrite (LineReplacer,
// RewriteText, RewriteFileBytes) is held against the same reference. Then
// the rewrite again with its length failing to be set, and with a write
// failing part way: the file must hold its original bytes after either.
// With a pair in ASCII the same bytes also go through the run read as UTF-8
// (matches at any byte) and after a UTF-16 mark (against the reference's
// rewrite over units).
//
// Input: a typed search field, a typed replacement field, a block size byte
// (0: the normal size), then the file's bytes. Typed strings may hold a NUL,
// which ends them as it would in an edit control.
#include <cstdint>
#include <string>
#include <vector>

#include "charset/Cp932Text.h"
#include "tests/common/FaultyFileSystem.h"
#include "tests/fuzz/FuzzSupport.h"
#include "replace/PairSet.h"
#include "tests/common/Reference.h"
#include "replace/ReplaceRun.h"
#include "tests/fuzz/ScratchFiles.h"

namespace {

class OneFileList : public FileList {
 public:
  explicit OneFileList(std::string path) : path_(std::move(path)) {}
  int Count() const override { return 1; }
  std::string Entry(int) const override { return path_; }

 private:
  std::string path_;
};

class RecordingSink : public RunSink {
 public:
  void FileDone(const FileReport& report) override { done.push_back(report); }
  void FileFailed(const RunFailure&) override { ++failures; }
  std::vector<FileReport> done;
  int failures = 0;
};

struct Expected {
  std::string bytes;
  std::size_t replacements = 0;
  bool skippedNotText = false;
};

Expected ExpectedRewrite(const std::string& bytes, const std::string& search,
                         const std::string& replacement) {
  if (bytes.find('\0') != std::string::npos) return {bytes, 0, true};
  const reference::Rewritten text =
      reference::RewriteText(reference::TextOfFileBytes(bytes), search, replacement);
  return {reference::FileBytesOfText(text.text), text.replacements, false};
}

// The same read as UTF-8: the text rules as for Shift-JIS, every match of
// the search in the whole text, at any byte.
Expected ExpectedUtf8Rewrite(const std::string& bytes, const std::string& search,
                             const std::string& replacement) {
  if (bytes.find('\0') != std::string::npos) return {bytes, 0, true};
  const std::string text = reference::TextOfFileBytes(bytes);
  std::string out;
  std::size_t count = 0, pos = 0;
  for (std::size_t hit; !search.empty() && (hit = text.find(search, pos)) != std::string::npos;
       pos = hit + search.size(), ++count)
    out.append(text, pos, hit - pos).append(replacement);
  out.append(text, pos, std::string::npos);
  return {reference::FileBytesOfText(out), count, false};
}

void CheckRun(FaultyFileSystem& files, const std::string& path, const std::string& typedSearch,
              const std::string& typedReplacement, const std::string& original,
              const Expected& want, bool dryRun, EncodingChoice encoding) {
  RecordingSink sink;
  RunOptions options(files);
  options.dryRun = dryRun;
  options.encoding = encoding;
  RunReplace(OneFileList(path), PairSet::FromTyped(typedSearch, typedReplacement), sink, options);
  fuzz::Expect(sink.failures == 0 && sink.done.size() == 1, "the run did not report one file done");
  const FileReport& report = sink.done[0];
  fuzz::ExpectSame(fuzz::GetBytes(path), dryRun ? original : want.bytes,
                   dryRun ? "a dry run changed the file" : "the rewritten file differs from the reference");
  fuzz::Expect(report.replacements == want.replacements, "wrong number of replacements reported");
  fuzz::Expect(report.skippedNotText == want.skippedNotText, "wrong not-text report");
  fuzz::Expect(report.changed == (want.bytes != original), "wrong changed report");
}

// The run over original with the length failing to be set, then with the
// writes failing after failAfter bytes: either it fails and the file holds
// its original bytes again, or it is done without reaching the fault and
// the file holds the new bytes.
void CheckFailedRuns(FaultyFileSystem& files, const std::string& path,
                     const std::string& typedSearch, const std::string& typedReplacement,
                     const std::string& original, const Expected& want, std::size_t failAfter,
                     EncodingChoice encoding) {
  for (const bool lengthFails : {true, false}) {
    fuzz::PutBytes(path, original);
    if (lengthFails) files.FailSetLengthAfter(0);
    else files.FailWritesAfter(static_cast<std::int64_t>(failAfter), 1);
    RecordingSink sink;
    RunOptions options(files);
    options.encoding = encoding;
    RunReplace(OneFileList(path), PairSet::FromTyped(typedSearch, typedReplacement), sink, options);
    files.FailSetLengthAfter(-1);
    files.StopFailingWrites();
    const std::string now = fuzz::GetBytes(path);
    if (sink.failures == 1) {
      fuzz::ExpectSame(now, original, "a failed rewrite did not put the original back");
    } else {
      fuzz::Expect(sink.done.size() == 1, "the run did not report one file");
      fuzz::ExpectSame(now, want.bytes, "a rewrite past its fault differs from the reference");
      // Done without reaching the fault: the file is not text, its bytes
      // would not change (where such a file is not written), or every
      // write went through before the fault.
      const bool reachesNoFault = want.skippedNotText || want.bytes == original ||
                                  (!lengthFails && want.bytes.size() <= failAfter);
      fuzz::Expect(reachesNoFault, "a rewrite whose fault was reached was reported done");
    }
  }
}

// The file written at path, a dry run, a run, then the runs that fail (a
// write failing after a number of bytes the block byte chooses).
void CheckEveryRun(FaultyFileSystem& files, const std::string& path, const std::string& typedSearch,
                   const std::string& typedReplacement, const std::string& file, const Expected& want,
                   std::uint8_t block, EncodingChoice encoding) {
  fuzz::PutBytes(path, file);
  CheckRun(files, path, typedSearch, typedReplacement, file, want, /*dryRun=*/true, encoding);
  CheckRun(files, path, typedSearch, typedReplacement, file, want, /*dryRun=*/false, encoding);
  CheckFailedRuns(files, path, typedSearch, typedReplacement, file, want,
                  static_cast<std::size_t>(block) * 7 % (want.bytes.size() + 1), encoding);
}

// A two-byte character of the search that code page 932 holds under more
// than one code (驎 EEDF and FBFB): the run matches it in every form, the
// literal reference in the form given only, so such searches are left out
// of the comparison (the code table narrows the inputs, it is no oracle).
bool HoldsCharacterOfManyCodes(const std::string& search) {
  for (std::size_t i = 0; i < search.size(); ++i) {
    if (!reference::IsLeadByte(search[i]) || i + 1 == search.size()) continue;
    if (Cp932Codes(static_cast<unsigned char>(search[i]), static_cast<unsigned char>(search[i + 1])).size() > 1)
      return true;
    ++i;
  }
  return false;
}

bool IsAscii(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::u16string UnitsOf(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A unit 0 among the whole units of bytes (the order does not matter).
bool HoldsNulUnit(const std::string& bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    if (bytes[i] == 0 && bytes[i + 1] == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FieldReader input(data, size);
  const std::string typedSearch = input.Field();
  const std::string typedReplacement = input.Field();
  const std::uint8_t block = input.Byte();
  const std::string bytes = input.Rest();

  const std::string search = reference::DecodeEscapes(fuzz::UpToNul(typedSearch));
  const std::string replacement = reference::DecodeEscapes(fuzz::UpToNul(typedReplacement));

  // The file's text, and the same text as a file in text form (no CR but
  // those of its CR LFs, no 0x1A), which the run rewrites over its own bytes.
  const std::string text = reference::TextOfFileBytes(bytes);
  const std::string textForm = reference::FileBytesOfText(text);
  if (text.find('\0') == std::string::npos) {
    const LineReplacer replacer(search, replacement);
    const reference::Rewritten want = reference::RewriteText(text, search, replacement);
    std::size_t count = 0;
    fuzz::ExpectSame(RewriteText(replacer, text.data(), text.size(), &count), want.text,
                     "RewriteText differs from the reference");
    fuzz::Expect(count == want.replacements, "RewriteText counted wrong");
    std::string overOwnBytes;
    count = replacer.RewriteFileBytes(textForm.data(), textForm.size(),
                                      [&](const char* p, std::size_t n) { overOwnBytes.append(p, n); });
    fuzz::ExpectSame(overOwnBytes, reference::FileBytesOfText(want.text),
                     "RewriteFileBytes differs from the reference");
    fuzz::Expect(count == want.replacements, "RewriteFileBytes counted wrong");
  }

  static const std::string path = fuzz::ScratchFolder::Get().Path("rewrite.txt");
  FaultyFileSystem files;
  files.SetBlockSize(block % 4 == 0 ? 0 : 1 + block % 61);
  for (const std::string& file : {bytes, textForm}) {
    if (HoldsCharacterOfManyCodes(search)) break;
    const Expected want = ExpectedRewrite(file, search, replacement);
    CheckEveryRun(files, path, typedSearch, typedReplacement, file, want, block, EncodingChoice::ShiftJis);
    if (file == textForm) break;  // the input was in text form already
  }

  // With a pair in ASCII: the bytes read as UTF-8 (where such a pair
  // matches at any byte: it never begins on a continuation byte), then
  // after a UTF-16 mark (its units are its bytes): the text made in the
  // file's own buffer, over bytes or units, written back, and put back
  // after a failed write.
  if (IsAscii(search) && IsAscii(replacement)) {
    const Expected want = ExpectedUtf8Rewrite(bytes, search, replacement);
    CheckEveryRun(files, path, typedSearch, typedReplacement, bytes, want, block, EncodingChoice::Utf8);

    const bool bigEndian = (block & 0x80) != 0;
    const std::string file = (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + bytes;
    const reference::Rewritten text = reference::Utf16FileAfterRun(file, UnitsOf(search), UnitsOf(replacement));
    const bool notText = text.text == file && (bytes.size() % 2 != 0 || HoldsNulUnit(bytes));
    CheckEveryRun(files, path, typedSearch, typedReplacement, file, {text.text, text.replacements, notText},
                  block, EncodingChoice::Auto);
  }
  return 0;
}
