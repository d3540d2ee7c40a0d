// The run's options kept in the settings: each choice comes back through
// the file's bytes; a missing or bad value gives that option's default
// and leaves the others as stored.
#include <gtest/gtest.h>

#include <string>

#include "settings/RunSetting.h"

namespace {

// Compares field by field. An option added to the stored setting has to be added here too, or the
// round trip below passes without checking it.
bool Same(const StoredRunSetting& a, const StoredRunSetting& b) {
  return a.encoding == b.encoding && a.keepLineEnds == b.keepLineEnds &&
         a.keepModificationTime == b.keepModificationTime && a.keepGoing == b.keepGoing && a.backup == b.backup &&
         a.backupSuffix == b.backupSuffix && a.durable == b.durable && a.regex == b.regex;
}

TEST(RunSetting, EveryChoiceComesBackThroughTheFile) {
  // Three encodings times 64 flag values cover every combination, one bit for each of the six
  // switches: flags 9, for example, is keepLineEnds and backup. An option that wrote or read
  // another's key would show in some combination.
  for (EncodingChoice encoding : {EncodingChoice::Auto, EncodingChoice::ShiftJis, EncodingChoice::Utf8})
    for (int flags = 0; flags < 64; ++flags) {
      StoredRunSetting run;
      run.encoding = encoding;
      run.keepLineEnds = flags & 1;
      run.keepModificationTime = flags & 2;
      run.keepGoing = flags & 4;
      run.backup = flags & 8;
      // The suffix changes along with the backup bit, so both the default and one with a space and
      // a non-ASCII character go through the file's bytes.
      run.backupSuffix = flags & 8 ? "~ 元.orig" : ".bak";
      run.durable = flags & 16;
      run.regex = flags & 32;
      Settings settings;
      settings.Set("pairs.count", "0");
      StoreRunSetting(settings, run);
      const Settings read = ParseSettings(FormatSettings(settings));
      EXPECT_TRUE(Same(RestoreRunSetting(read), run)) << static_cast<int>(encoding) << " " << flags;
      EXPECT_EQ(read.Get("pairs.count"), "0") << "other keys are left alone";
    }
}

// The round trip would still pass if writer and reader changed a word together. Here the keys and
// words themselves are fixed, since files already written depend on them. Options left at their
// default are written out as well, as "0" or ".bak".
TEST(RunSetting, TheWordsOfTheFile) {
  StoredRunSetting run;
  run.encoding = EncodingChoice::Utf8;
  run.keepModificationTime = true;
  Settings settings;
  StoreRunSetting(settings, run);
  EXPECT_EQ(settings.Get("encoding"), "utf-8");
  EXPECT_EQ(settings.Get("keepLineEnds"), "0");
  EXPECT_EQ(settings.Get("keepModificationTime"), "1");
  EXPECT_EQ(settings.Get("durable"), "0");
  EXPECT_EQ(settings.Get("regex"), "0");
  EXPECT_EQ(settings.Get("keepGoing"), "0");
  EXPECT_EQ(settings.Get("backup"), "0");
  EXPECT_EQ(settings.Get("backupSuffix"), ".bak");
}

// Going on and backups: off by default, .bak the default suffix; an empty
// suffix, which the command line refuses too, is a bad one.
TEST(RunSetting, KeepGoingAndBackupsWithTheirSuffix) {
  // Each value is judged apart from the others: in the third row the empty suffix becomes .bak
  // while backup stays on, and in the last one "~" is kept although backup is off and "on" does
  // not count as 1.
  const struct {
    const char* file;
    bool keepGoing, backup;
    const char* suffix;
  } cases[] = {
      {"", false, false, ".bak"},
      {"keepGoing=1\nbackup=1\nbackupSuffix=.orig\n", true, true, ".orig"},
      {"backup=1\nbackupSuffix=\n", false, true, ".bak"},
      {"keepGoing=on\nbackupSuffix=~\n", false, false, "~"},
  };
  for (const auto& c : cases) {
    const StoredRunSetting run = RestoreRunSetting(ParseSettings(c.file));
    EXPECT_EQ(run.keepGoing, c.keepGoing) << c.file;
    EXPECT_EQ(run.backup, c.backup) << c.file;
    EXPECT_EQ(run.backupSuffix, c.suffix) << c.file;
  }
  EXPECT_FALSE(IsBackupSuffix(""));
  EXPECT_TRUE(IsBackupSuffix(".bak"));
}

TEST(RunSetting, AMissingOrBadValueGivesItsDefaultAlone) {
  // durable comes last and has a default, so the rows that are not about it can leave it out.
  struct Case {
    const char* file;
    EncodingChoice encoding;
    bool keepLineEnds, keepTime;
    bool durable = false;
  };
  // Words match exactly: capitals, a missing hyphen, or a space before or after the value make it
  // bad, so "1 " gives false. With a key given twice the last one decides even when it is bad:
  // sjis followed by bad gives Auto and does not fall back to sjis.
  const Case cases[] = {
      {"", EncodingChoice::Auto, false, false},
      {"encoding=sjis\nkeepLineEnds=1\nkeepModificationTime=1\n", EncodingChoice::ShiftJis, true, true},
      {"encoding=SJIS\nkeepLineEnds=1\n", EncodingChoice::Auto, true, false},
      {"encoding=utf8\nkeepModificationTime=1\n", EncodingChoice::Auto, false, true},
      {"encoding= utf-8\nkeepLineEnds=yes\nkeepModificationTime=2\n", EncodingChoice::Auto, false, false},
      {"encoding=utf-8\nkeepLineEnds=\nkeepModificationTime=1 \n", EncodingChoice::Utf8, false, false},
      {"encoding=sjis\nencoding=bad\n", EncodingChoice::Auto, false, false},  // the last value holds
      {"durable=1\n", EncodingChoice::Auto, false, false, true},
      {"durable=on\nkeepLineEnds=1\n", EncodingChoice::Auto, true, false, false},
  };
  for (const Case& c : cases) {
    const StoredRunSetting run = RestoreRunSetting(ParseSettings(c.file));
    EXPECT_EQ(run.encoding, c.encoding) << c.file;
    EXPECT_EQ(run.keepLineEnds, c.keepLineEnds) << c.file;
    EXPECT_EQ(run.keepModificationTime, c.keepTime) << c.file;
    EXPECT_EQ(run.durable, c.durable) << c.file;
  }
}

}  // namespace
