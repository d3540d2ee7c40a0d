// What a pasted or typed folder path becomes: Explorer's quoted form, white
// space around it, and what stays as it is.
#include <gtest/gtest.h>

#include "filelist/PastedPath.h"

namespace {

TEST(PastedPath, TakesThePathOutOfQuotesAndWhiteSpace) {
  const struct {
    const char* typed;
    const char* meant;
  } cases[] = {
      {"C:\\data\\tree", "C:\\data\\tree"},
      {"\"C:\\data\\tree\"", "C:\\data\\tree"},           // パスのコピー
      {"  \"C:\\my data\\tree\" \r\n", "C:\\my data\\tree"},  // pasted with a line end
      {" C:\\data", "C:\\data"},
      {"C:\\data\t", "C:\\data"},
      {"\xE3\x80\x80" "C:\\データ" "\xE3\x80\x80", "C:\\データ"},  // full-width spaces
      {"\" C:\\data \"", "C:\\data"},
      {"\"\\\\server\\share\\a b\"", "\\\\server\\share\\a b"},
      {"C:\\a  b\\c", "C:\\a  b\\c"},  // spaces inside stay
      {"\"C:\\data", "\"C:\\data"},    // a lone quote is no pair
      {"C:\\data\"", "C:\\data\""},
      {"\"\"", ""},
      {"\"", "\""},
      {"   ", ""},
      {"", ""},
      {"\"\"C:\\x\"\"", "\"C:\\x\""},  // one pair only
  };
  for (const auto& c : cases) EXPECT_EQ(PastedPath(c.typed), c.meant) << "[" << c.typed << "]";
}

}  // namespace
