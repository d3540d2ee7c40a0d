// See RunResultText.h.
#include "app/RunResultText.h"

#include "app/CountText.h"
#include "app/EncodingText.h"
#include "textfile/FileSystem.h"

namespace {

// What failed, as the result says it; the system's reason follows.
std::string FailureWords(const RunFailure& failure) {
  switch (failure.kind) {
    case FailureKind::CannotOpenForReading: return "開けません";
    case FailureKind::CannotOpenForWriting: return "書き込めません";
    case FailureKind::TooLong: return "大きすぎます（2 GiB を超えるテキスト）";
    case FailureKind::ReadFailed: return "読み込みの途中で失敗しました";
    case FailureKind::WriteFailed: return "書き込みに失敗しました（元の内容に戻しました）";
    case FailureKind::WriteFailedSaved: return "書き込みに失敗しました（元の内容の保存先: " + failure.recoveryPath + "）";
    case FailureKind::WriteFailedLost: return "書き込みに失敗しました（元の内容を戻せませんでした）";
    case FailureKind::OutOfMemory: return "メモリが足りません";
    case FailureKind::BackupFailed: return "バックアップを作れません（" + failure.backupPath + "）";
    case FailureKind::ChangedSinceRead: return "読み込んだ後に変更されたか、なくなりました";
  }
  // A kind that matches no case ends up here, so the caller still has words to put after "エラー: ".
  return "失敗しました";
}

// Why a skipped file was left.
std::string SkipWords(const RunEntry& entry) {
  switch (entry.skip) {
    case SkipReason::NotText: return "NUL バイトを含むため、テキストではありません";
    case SkipReason::OddUtf16Length: return "UTF-16 なのにバイト数が奇数のため、テキストではありません";
    case SkipReason::NotHeld: {
      // NotHeldText takes a FileReport, so a temporary one carries over the three fields set here;
      // its other fields keep their defaults.
      FileReport report;
      report.skippedNotHeld = true;
      report.refused = entry.refused;
      report.encoding = entry.encoding;
      // "変更しません（…）" without its frame: the reason alone.
      std::string text = NotHeldText(report);
      // Lengths are in UTF-8 bytes, three per character: the opening is 21 and the closing "）" 3,
      // so a 60-byte text yields the 36 bytes from offset 21. The size test keeps the unsigned
      // subtraction from wrapping when nothing follows the opening. The last three bytes are cut
      // without being compared, so a text with this opening has to end in "）". A text with another
      // opening is returned whole.
      const std::string open = "変更しません（";
      if (text.rfind(open, 0) == 0 && text.size() >= open.size() + 3)
        text = text.substr(open.size(), text.size() - open.size() - 3);  // the closing "）"
      return text;
    }
    case SkipReason::TooCostly: return kTooCostlyWords;
    case SkipReason::None: break;
  }
  return "";
}

}  // namespace

std::string EntryResultText(const RunEntry& entry) {
  switch (entry.result) {
    case EntryResult::Changed:
      return entry.replacements > 0 ? "置換 " + CountText(entry.replacements) + " 件" : "変更（置換 0 件）";
    case EntryResult::Unchanged: return "変更なし";
    case EntryResult::Skipped: return "スキップ: " + SkipWords(entry);
    case EntryResult::Failed: {
      std::string text = "エラー: " + FailureWords(entry.failure);
      // A systemError of 0 means there is no system reason to quote, and the failure words stand
      // alone.
      if (entry.failure.systemError != 0) text += "（" + fileio::ErrorText(entry.failure.systemError) + "）";
      return text;
    }
    case EntryResult::NotProcessed: return "未処理";
  }
  return "";
}

std::string RunOptionsText(const StoredRunSetting& setting) {
  // Any choice other than Auto and ShiftJis reads as "UTF-8", so a new encoding choice needs its
  // own branch here.
  std::string text = setting.encoding == EncodingChoice::Auto       ? "自動判定"
                     : setting.encoding == EncodingChoice::ShiftJis ? "シフト JIS"
                                                                    : "UTF-8";
  if (setting.keepLineEnds) text += "、改行コードを保持";
  if (setting.keepModificationTime) text += "、更新日時を保持";
  if (setting.keepGoing) text += "、エラーを飛ばして続ける";
  if (setting.backup) text += "、バックアップ " + setting.backupSuffix;
  // Pattern mode comes last, after the backup suffix, and like the other options is named only
  // when it is on.
  if (setting.regex) text += "、正規表現";
  return text;
}

// Changed, unchanged and replacement counts appear even at zero; the rest only when above zero.
// Five entries with three changed, one unchanged, one failed and 12 replacements give "5 ファイル: 変更
// 3、変更なし 1、置換 12 件、エラー 1", then the options.
std::string RunSummaryText(const RunResults& results, const StoredRunSetting& setting) {
  std::string text = CountText(results.Entries().size()) + " ファイル: 変更 " +
                     CountText(static_cast<std::size_t>(results.CountOf(EntryResult::Changed))) + "、変更なし " +
                     CountText(static_cast<std::size_t>(results.CountOf(EntryResult::Unchanged))) + "、置換 " +
                     CountText(results.Replacements()) + " 件";
  // The order of this table is the order of the words in the line.
  const struct {
    EntryResult result;
    const char* words;
  } others[] = {{EntryResult::Skipped, "、スキップ "}, {EntryResult::Failed, "、エラー "}, {EntryResult::NotProcessed, "、未処理 "}};
  for (const auto& other : others) {
    const int n = results.CountOf(other.result);
    if (n > 0) text += other.words + CountText(static_cast<std::size_t>(n));
  }
  if (results.Stopped()) text += "（中止）";
  return text + "　[" + RunOptionsText(setting) + "]";
}

std::string RunResultsAsText(const RunResults& results, const StoredRunSetting& setting) {
  std::string text = RunSummaryText(results, setting) + "\r\n番号\t結果\t文字コード\tファイル\r\n";
  // The number comes from entry.index, which counts from 0, and not from the position in this
  // loop. An unknown encoding leaves its field empty but keeps the tab, so the path stays in the
  // fourth column. With no entries, the text is the summary and the header alone.
  for (const RunEntry& entry : results.Entries())
    text += std::to_string(entry.index + 1) + "\t" + EntryResultText(entry) + "\t" +
            (entry.encodingKnown ? EncodingCaption(entry.encoding) : "") + "\t" + entry.path + "\r\n";
  return text;
}
