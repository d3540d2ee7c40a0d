// The window's words for a run's results (replace/RunResults.h): the line
// under the fields after a run, each entry's 結果 in the results window,
// and the whole list as text for the clipboard.
#pragma once

#include <string>

#include "replace/RunResults.h"
#include "settings/RunSetting.h"

// "置換 12 件", "変更なし", "スキップ: reason", "エラー: what failed（the
// system's reason）", "未処理". A file changed by its line ends alone says
// so: "変更（置換 0 件）".
std::string EntryResultText(const RunEntry& entry);

// The options a run had: "自動判定" (or "シフト JIS", "UTF-8"), then
// "、改行コードを保持", "、更新日時を保持", "、エラーを飛ばして続ける" and
// "、バックアップ SUFFIX" when they were on.
std::string RunOptionsText(const StoredRunSetting& setting);

// Why a file a pattern was too costly for was left as it was.
inline constexpr const char* kTooCostlyWords = "この正規表現ではこのファイルの検索に時間がかかりすぎるため";

// What the run did, on one line: "4 ファイル: 変更 3、変更なし 1、置換 12 件",
// with "、スキップ n", "、エラー n", "、未処理 n" where there were any and
// "（中止）" for a stopped run, then the options in square brackets.
std::string RunSummaryText(const RunResults& results, const StoredRunSetting& setting);

// The summary line, then a header and one line per entry: its number,
// result, encoding and path, separated by tabs, lines ending in CR LF.
std::string RunResultsAsText(const RunResults& results, const StoredRunSetting& setting);
