// ConsoleWriter (see ConsoleWriter.h).
#include "cli/ConsoleWriter.h"

#include <windows.h>

#include "charset/Cp932Text.h"
#include "charset/SystemText.h"
#include "charset/Unicode.h"
#include "textfile/PathText.h"
#include "cli/CommandLineText.h"

namespace {

// Length of the whole UTF-8 sequences at the start of text: a sequence cut
// by the end waits (at most 3 bytes are held back).
std::size_t CompleteLength(const std::string& text) {
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char c = static_cast<unsigned char>(text[size - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The lead byte tells how long its sequence is, and back tells how much of it is here. For "a"
    // E3 81, the loop stops at E3 with back 2 and need 3, so 1 is returned and both bytes wait.
    return need > back ? size - back : size;
  }
  // Reached for empty text, and when the last three bytes are all continuation bytes, as in a
  // whole four-byte sequence F0 9F 98 80.
  return size;
}

}  // namespace

std::string ConsoleWriter::InCodePage(const std::string& utf8, unsigned codePage) {
  if (codePage == CP_UTF8) return utf8;
  const std::wstring wide = fileio::PathForDisplay(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < wide.size();) {
    if (wide[i] < 0x80) {
      out += static_cast<char>(wide[i++]);
      continue;
    }
    // Both halves of a surrogate pair must be converted together, as neither is a character alone.
    const bool pair = IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]);
    const int count = pair ? 2 : 1;
    const std::wstring character = wide.substr(i, static_cast<std::size_t>(count));
    std::string bytes = CharacterInCodePage(character.data(), count, codePage);
    if (bytes.empty()) {
      std::string escaped;
      // U+1F600 has no code in 932 either, so it comes out as \xF0\x9F\x98\x80.
      if (!NarrowToCp932(character, escaped)) escaped = fileio::PathFromWide(character);
      bytes = EscapedBytes(escaped.data(), escaped.size());
    }
    out += bytes;
    i += static_cast<std::size_t>(count);
  }
  return out;
}

ConsoleWriter::ConsoleWriter(std::FILE* stream, unsigned long standardHandle)
    : stream_(stream), console_(nullptr), codePage_(0) {
  const HANDLE handle = GetStdHandle(standardHandle);
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so redirected output goes on to the code
  // page below.
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
    console_ = handle;
    return;
  }
  codePage_ = GetConsoleOutputCP();
  if (codePage_ == 0) codePage_ = GetACP();  // no console at all
}

ConsoleWriter::~ConsoleWriter() {
  WritePending();
  // At most three bytes can be left here. Escaped they are ASCII, which the second call no longer
  // holds back.
  if (!pending_.empty()) {  // a sequence cut for good: its bytes, escaped
    pending_ = EscapedBytes(pending_.data(), pending_.size());
    WritePending();
  }
}

ConsoleWriter::int_type ConsoleWriter::overflow(int_type c) {
  if (c != traits_type::eof()) pending_ += traits_type::to_char_type(c);
  return traits_type::not_eof(c);
}

// Takes everything without writing, so a failed write shows only in the result of sync.
std::streamsize ConsoleWriter::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  return n;
}

int ConsoleWriter::sync() { return WritePending(); }

int ConsoleWriter::WritePending() {
  const std::size_t length = CompleteLength(pending_);
  if (length == 0) return 0;
  const std::string text = pending_.substr(0, length);
  // Removed before the write, so text the output refused is not tried again at the next flush.
  pending_.erase(0, length);
  if (console_) {
    const std::wstring wide = fileio::PathForDisplay(text);
    for (std::size_t at = 0; at < wide.size();) {
      DWORD written = 0;
      const DWORD want = static_cast<DWORD>(wide.size() - at > 8192 ? 8192 : wide.size() - at);
      const HANDLE console = static_cast<HANDLE>(console_);
      // A call may take fewer units than asked, so the loop advances by written; zero counts as
      // failure, or it would never end.
      if (!WriteConsoleW(console, wide.data() + at, want, &written, nullptr) || written == 0) return -1;
      at += written;
    }
    return 0;
  }
  const std::string bytes = InCodePage(text, codePage_);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) return -1;
  // Flushing the C stream too brings an error in its buffered bytes out here.
  return std::fflush(stream_) == 0 ? 0 : -1;
}
