#include <gtest/gtest.h>

#include "TextEngine.h"

TEST(DbcsStrStr, SecondByteBackslashIsNoSeparator) {
  const char text[] = "\x95\x5C\x8E\xA6";
  EXPECT_EQ(DbcsStrStr(text, "\\"), nullptr);
}
