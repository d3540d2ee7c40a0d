// The run's keys: fixed words written, exactly those words read back.
#include "settings/RunSetting.h"

namespace {

const char kEncodingKey[] = "encoding";
const char kKeepLineEndsKey[] = "keepLineEnds";
const char kKeepTimeKey[] = "keepModificationTime";
const char kKeepGoingKey[] = "keepGoing";
const char kBackupKey[] = "backup";
const char kBackupSuffixKey[] = "backupSuffix";
const char kDurableKey[] = "durable";
const char kRegexKey[] = "regex";

struct EncodingWord {
  EncodingChoice choice;
  const char* word;
};
// Storing and restoring both go through this table, so the two directions cannot disagree.
// Changing a word here makes settings already stored with the old one fall back to the default
// encoding.
const EncodingWord kEncodingWords[] = {
    {EncodingChoice::Auto, "auto"}, {EncodingChoice::ShiftJis, "sjis"}, {EncodingChoice::Utf8, "utf-8"}};

}  // namespace

void StoreRunSetting(Settings& settings, const StoredRunSetting& run) {
  for (const EncodingWord& w : kEncodingWords)
    if (w.choice == run.encoding) settings.Set(kEncodingKey, w.word);
  settings.Set(kKeepLineEndsKey, run.keepLineEnds ? "1" : "0");
  settings.Set(kKeepTimeKey, run.keepModificationTime ? "1" : "0");
  settings.Set(kKeepGoingKey, run.keepGoing ? "1" : "0");
  settings.Set(kBackupKey, run.backup ? "1" : "0");
  // Written whether or not backup is on, so switching backups off does not lose the suffix.
  settings.Set(kBackupSuffixKey, run.backupSuffix);
  settings.Set(kDurableKey, run.durable ? "1" : "0");
  settings.Set(kRegexKey, run.regex ? "1" : "0");
}

// A backup goes to the file's path plus the suffix, so an empty suffix would name the file itself.
bool IsBackupSuffix(const std::string& suffix) { return !suffix.empty(); }

StoredRunSetting RestoreRunSetting(const Settings& settings) {
  // Starts from the defaults of StoredRunSetting; what follows replaces a field only by a usable
  // value.
  StoredRunSetting run;
  const std::string encoding = settings.Get(kEncodingKey);
  // The match is exact: "utf-8" is taken, while "UTF-8" matches no word and leaves the default.
  for (const EncodingWord& w : kEncodingWords)
    if (encoding == w.word) run.encoding = w.choice;
  // The field's own default is handed in as the fallback, here and for the other flags, so
  // defaults are set only in StoredRunSetting.
  run.keepLineEnds = settings.Flag(kKeepLineEndsKey, run.keepLineEnds);
  run.keepModificationTime = settings.Flag(kKeepTimeKey, run.keepModificationTime);
  run.keepGoing = settings.Flag(kKeepGoingKey, run.keepGoing);
  run.backup = settings.Flag(kBackupKey, run.backup);
  const std::string suffix = settings.Get(kBackupSuffixKey);
  if (IsBackupSuffix(suffix)) run.backupSuffix = suffix;
  run.durable = settings.Flag(kDurableKey, run.durable);
  run.regex = settings.Flag(kRegexKey, run.regex);
  return run;
}
