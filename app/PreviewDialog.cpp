// The preview dialog's layout (its form description, in code), the texts
// of its rows and summary, and the changed lines of the selected row.
#include "app/PreviewDialog.h"

#include <algorithm>

#include "charset/Cp932Text.h"
#include "replace/ChangedLines.h"
#include "replace/PairListFile.h"
#include "engine/CharacterRule.h"
#include "app/CountText.h"
#include "app/EncodingText.h"
#include "app/RunResultText.h"

namespace {

// Characters of one line shown in a cell at most, and how many of them
// come before its first change when that change alone is wider than the
// column; a line cut before or after shows "…" there.
constexpr std::size_t kCellChars = 512;
constexpr std::size_t kCharsBeforeChange = 10;
// Bytes from a line's first change that surely fill a cell: no character
// takes more than 3 bytes for each UTF-16 unit it gives.
constexpr std::size_t kBytesFillingACell = 4 * kCellChars;

std::string Count(std::size_t n) { return CountText(n); }

// The index of the first failed row (where the run stops), or rows.size()
// (also for a run that goes on past failures).
std::size_t StopRow(const std::vector<PreviewRow>& rows, bool keepGoing) {
  std::size_t i = 0;
  while (!keepGoing && i < rows.size() && !rows[i].failed) ++i;
  return keepGoing ? rows.size() : i;
}

// How many entries before row (of the same path) rewrite the file first.
int RewritesBefore(const std::vector<PreviewRow>& rows, const PreviewRow& row) {
  int n = 0;
  for (int i = row.failed ? -1 : row.report.listedBefore;
       i >= 0 && static_cast<std::size_t>(i) < rows.size() && !rows[static_cast<std::size_t>(i)].failed;
       i = rows[static_cast<std::size_t>(i)].report.listedBefore)
    ++n;
  return n;
}

// Why a file could not be read or would not be written, as the row says it.
const char* FailureText(FailureKind kind) {
  switch (kind) {
    case FailureKind::CannotOpenForWriting:
      return "書き込めません（読み取り専用か、書き込みの権限がないか、ほかのプログラムが使用中）";
    case FailureKind::TooLong: return "大きすぎます（2 GiB を超えるテキスト）";
    case FailureKind::ReadFailed: return "読み込みの途中で失敗しました";
    case FailureKind::OutOfMemory: return "メモリが足りません";
    default: return "ファイルを開けません";
  }
}

// The 内容 cell: what a run would do to the file and why, or why nothing.
// A row after the one the run stops at says first that the run never
// gets there; a path listed before says on which row.
std::string ContentText(const PreviewRow& row, std::size_t index, std::size_t stopRow) {
  std::string text;
  if (index > stopRow)
    text = "実行では処理されません（" + Count(stopRow + 1) + " 行目で止まるため）。参考: ";
  if (row.failed) {
    text += FailureText(row.failure.kind);
    return text + (index == stopRow ? "。置換はここで止まります" : "");
  }
  const FileReport& r = row.report;
  if (r.skippedNotText)
    return text + (r.oddUtf16Length ? "変更しません（UTF-16 なのにバイト数が奇数のため、テキストではありません）"
                                    : "変更しません（NUL バイトを含むため、テキストではありません）");
  if (r.skippedNotHeld) return text + NotHeldText(r);
  if (r.skippedTooCostly) return text + "変更しません（" + kTooCostlyWords + "）";
  if (!r.changed) {
    text += "変更なし";
  } else {
    std::vector<const char*> reasons;
    if (r.notes.textChanged) reasons.push_back("置換");
    if (r.notes.formChanges & kLineEndsMadeCrLf) reasons.push_back("改行を CR LF に");
    if (r.notes.formChanges & kLoneCrDropped) reasons.push_back("単独の CR を削除");
    if (r.notes.formChanges & kEndMarkerCut) reasons.push_back("0x1A 以降を削除");
    text += "変更: ";
    for (std::size_t i = 0; i < reasons.size(); ++i) text += (i ? "、" : "") + std::string(reasons[i]);
  }
  if (r.notes.looksLikeUtf8) text += "　※UTF-8 のようです（シフトJIS ではない？）";
  if (r.listedBefore >= 0)
    text += "　※" + Count(static_cast<std::size_t>(r.listedBefore) + 1) +
            " 行目と同じファイル（その置換の後の内容に置換）";
  return text;
}

// What the run would do: the rows up to the one it stops at; the rows
// after it are counted apart. A run that goes on counts every row, and
// the files it would fail on.
std::string SummaryText(const std::vector<PreviewRow>& rows, bool keepGoing) {
  const std::size_t stop = StopRow(rows, keepGoing);
  std::size_t changed = 0, replacements = 0, failed = 0;
  for (std::size_t i = 0; i < stop; ++i) {
    if (rows[i].failed) {
      ++failed;
      continue;
    }
    changed += rows[i].report.changed ? 1 : 0;
    replacements += rows[i].report.replacements;
  }
  std::string text = "ファイル " + Count(rows.size()) + "　変更されるファイル " + Count(changed) +
                     "　置換 " + Count(replacements) + " 件";
  if (failed > 0) text += "　開けないファイル " + Count(failed) + "（飛ばして続けます）";
  if (stop < rows.size()) text += "　開けないファイル 1（ここで止まります）";
  if (stop + 1 < rows.size()) text += "　処理されないファイル " + Count(rows.size() - stop - 1);
  return text;
}

// Whether a text fits a column of a list view, as the list draws it (its
// font, the cell's margins); without a column (width 0) nothing fits.
struct CellFit {
  HWND view = nullptr;
  int width = 0;
  bool Fits(const std::wstring& text) const {
    constexpr int kCellMargins = 12;
    if (!view || width <= 0) return false;
    const LRESULT needed = SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return needed + kCellMargins <= width;
  }
};

// A piece of a changed line: bytes the run keeps, or bytes it changes (a
// match, or what replaces it).
struct LinePiece {
  std::string bytes;
  bool changed = false;
};
using MarkedLine = std::vector<LinePiece>;

void Append(MarkedLine& line, const char* p, std::size_t n, bool changed) {
  if (!line.empty() && line.back().changed == changed)
    line.back().bytes.append(p, n);
  else
    line.push_back(LinePiece{std::string(p, n), changed});
}

// The line piece as read and as the run writes it, each cut into kept and
// changed pieces, as far as a cell shows them: once both sides hold
// kBytesFillingACell bytes from their first change the rest is left out
// (a line of a million matches is marked in a few pieces, not a million).
// The matcher hands on runs of the line (pointers into it) and copies of
// the replacement: what lies between two runs was matched.
void MarkChanges(const Matcher& matcher, const std::string& line, MarkedLine& before, MarkedLine& after) {
  const char* const p = line.data();
  const std::size_t n = line.size();
  std::size_t consumed = 0;
  bool replacing = false;  // the last piece handed on was a replacement
  bool changed = false;    // a change was marked
  std::size_t beforeShown = 0, afterShown = 0;  // bytes of each side from its first change
  auto mark = [&](MarkedLine& side, std::size_t& shown, const char* q, std::size_t k, bool isChange) {
    Append(side, q, k, isChange);
    changed = changed || isChange;
    if (changed) shown += k;
  };
  bool filled = false;
  matcher.Rewrite(p, n, [&](const char* q, std::size_t k) {
    if (q >= p && q < p + n) {
      const std::size_t at = static_cast<std::size_t>(q - p);
      if (at > consumed) {
        mark(before, beforeShown, p + consumed, at - consumed, true);
        if (!replacing) mark(after, afterShown, "", 0, true);  // replaced by nothing
      }
      mark(before, beforeShown, q, k, false);
      mark(after, afterShown, q, k, false);
      consumed = at + k;
      replacing = false;
    } else {
      mark(after, afterShown, q, k, true);
      replacing = true;
    }
    filled = beforeShown >= kBytesFillingACell && afterShown >= kBytesFillingACell;
    return !filled;
  });
  if (!filled && consumed < n) {
    Append(before, p + consumed, n - consumed, true);
    if (!replacing) Append(after, "", 0, true);
  }
}

// The marks a cell shows for the characters a list cannot draw: a tab as
// », an LF as ↓ and a CR as ← (the line-end marks of Japanese editors; a
// replacement can put line breaks into a line, a search can take the
// line's own). Every Japanese font has these three.
void MarkInvisibles(std::wstring& wide) {
  for (wchar_t& c : wide) {
    if (c == L'\t') c = L'\u00BB';
    else if (c == L'\n') c = L'\u2193';
    else if (c == L'\r') c = L'\u2190';
  }
}

// True when a cut before wide[i] would split a character: i is the second
// half of a surrogate pair, or a mark that belongs to the character before
// it (the half-width voiced marks ﾞ ﾟ, the combining kana voiced marks,
// the combining diacritics, a variation selector).
bool InsideCharacter(const std::wstring& wide, std::size_t i) {
  if (i == 0 || i >= wide.size()) return false;
  const wchar_t c = wide[i];
  return IS_LOW_SURROGATE(c) || c == L'\uFF9E' || c == L'\uFF9F' || c == L'\u3099' || c == L'\u309A' ||
         (c >= L'\u0300' && c <= L'\u036F') || (c >= L'\uFE00' && c <= L'\uFE0F');
}

// A marked line for a cell: shown through UTF-16, each changed piece in
// 【】, tabs and line ends as marks (MarkInvisibles). When the whole line
// does not fit the column (fit), it starts with "…" and as much of what
// comes before its first change as lets the first changed piece still show
// whole (at least from kCharsBeforeChange characters before it where even
// that piece is too wide for the column, no measuring there); it holds at
// most kCellChars characters, "…" where cut after. Every cut falls between
// whole characters (InsideCharacter).
std::string LineCell(const MarkedLine& line, bool utf8, const CellFit& fit) {
  std::wstring wide;
  std::size_t firstChange = std::wstring::npos, firstChangeEnd = 0;
  for (const LinePiece& piece : line) {
    const bool first = piece.changed && firstChange == std::wstring::npos;
    if (first) firstChange = wide.size();
    if (piece.changed) wide += L'\u3010';
    wide += utf8 ? Widen(piece.bytes) : WidenCp932(piece.bytes);
    if (piece.changed) wide += L'\u3011';
    if (first) firstChangeEnd = wide.size();
  }
  MarkInvisibles(wide);
  if (firstChange != std::wstring::npos && firstChange > 0 && !fit.Fits(wide.substr(0, std::min(wide.size(), kCellChars)))) {
    // The context kept: the longest run before the change with which "…",
    // it and the first changed piece fit (the fit shrinks as the start
    // moves right, so the start is searched by halves).
    auto fitsFrom = [&](std::size_t from) {
      return fit.Fits(L'\u2026' + wide.substr(from, std::min(firstChangeEnd, from + kCellChars) - from));
    };
    std::size_t from;
    if (!fitsFrom(firstChange)) {
      from = firstChange > kCharsBeforeChange ? firstChange - kCharsBeforeChange : 0;
    } else {
      std::size_t low = 0, high = firstChange;  // fitsFrom(high) holds
      while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (fitsFrom(middle)) high = middle; else low = middle + 1;
      }
      from = high;
    }
    while (InsideCharacter(wide, from) && from < firstChange) ++from;  // a mark goes with its base
    if (from > 0) wide = L'\u2026' + wide.substr(from);
  }
  if (wide.size() > kCellChars) {
    std::size_t to = kCellChars;
    while (to > 0 && InsideCharacter(wide, to)) --to;
    wide = wide.substr(0, to) + L'\u2026';
  }
  return Utf8(wide);
}

// The whole line for a tooltip: tabs and line ends as marks, uncut. Code
// page 932 bytes, or UTF-8 ones when utf8.
std::string WholeLine(const std::string& bytes, bool utf8 = false) {
  std::wstring wide = utf8 ? Widen(bytes) : WidenCp932(bytes);
  MarkInvisibles(wide);
  return Utf8(wide);
}

// A path for the ファイル column: the file's name first, then its folder,
// so that files in one long folder are told apart however narrow the
// column. The last \ or / ends the folder (the path form is UTF-8, where
// neither byte is ever part of another character); a path without one is
// shown as it is.
std::string NameThenFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return path;
  // The folder without its last separator, but a drive's root keeps it (C:\).
  const std::size_t folderEnd = slash > 0 && path[slash - 1] == ':' ? slash + 1 : slash;
  return path.substr(slash + 1) + "　" + path.substr(0, folderEnd);
}

// The cells of one changed line: both sides without their line end (an
// LF, or a CR LF kept as it is) when both keep it, so that only breaks
// that come or go show. fitBefore and fitAfter are the two columns'.
std::array<std::string, 3> ChangedLineCells(const Matcher& matcher, const ChangedLine& line, bool utf8,
                                            const CellFit& fitBefore, const CellFit& fitAfter) {
  MarkedLine before, after;
  MarkChanges(matcher, line.before, before, after);
  auto keptEnd = [&](char end) {
    return !before.empty() && !after.empty() && !before.back().changed && !after.back().changed &&
           !before.back().bytes.empty() && !after.back().bytes.empty() && before.back().bytes.back() == end &&
           after.back().bytes.back() == end;
  };
  if (keptEnd('\n')) {
    before.back().bytes.pop_back();
    after.back().bytes.pop_back();
    if (keptEnd('\r')) {
      before.back().bytes.pop_back();
      after.back().bytes.pop_back();
    }
  }
  return {std::to_string(line.number), LineCell(before, utf8, fitBefore), LineCell(after, utf8, fitAfter)};
}

// A note in the lines view instead of a line.
std::array<std::string, 3> NoteCells(const std::string& note) { return {"", note, ""}; }

}  // namespace

TPreviewDialog::TPreviewDialog(TComponent* Owner, fileio::FileSystem& files, bool perPair)
    : TForm(Owner), PairsLabel(nullptr), PairView(nullptr), files_(files) {
  // The pairs' view and its label take this much height, below the lines.
  const int pairsHeight = perPair ? 130 : 0;
  // Wide enough that 内容 holds the usual notes whole at the designed size
  // (the longer ones are whole in the row's tooltip), and still within a
  // screen 800 pixels wide.
  constexpr int kWidth = 760;
  SetCaption("ﾌﾟﾚﾋﾞｭｰ");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetPosition(poMainFormCenter);
  SetClientSize(kWidth, 371 + pairsHeight);
  // Not below the designed size: the form's scroll bars count its right-
  // and bottom-anchored controls at their designed places (see TForm), so
  // any smaller size would scroll (and overlap nothing only thanks to that).
  SetMinClientSize(kWidth, 371 + pairsHeight);
  SetFont("ＭＳ Ｐゴシック", -12);

  FileView = new TListView(this);
  FileView->SetParent(this);
  FileView->SetBounds(8, 8, kWidth - 16, 150);
  FileView->SetAnchors(akLeft | akTop | akRight);
  FileView->SetTabOrder(0);
  FileView->AddColumn("ファイル", 220);
  FileView->AddColumn("置換数", 50, taRightJustify);
  FileView->AddColumn("内容", 220);
  FileView->AddColumn("文字コード", 80);
  FileView->SetStretchColumn(2);
  FileView->OnSelectItem = Handler(this, &TPreviewDialog::FileViewSelectItem);
  FileView->OnData = [this](int item, int column) { return FileViewData(item, column); };
  FileView->OnInfoTip = [this](int item) { return FileViewTip(item); };

  LinesLabel = new TLabel(this);
  LinesLabel->SetParent(this);
  LinesLabel->SetBounds(8, 164, 0, 12);
  LinesLabel->SetCaption("変更される行");

  LineView = new TListView(this);
  LineView->SetParent(this);
  LineView->SetBounds(8, 180, kWidth - 16, 134);
  LineView->SetAnchors(akLeft | akTop | akRight | akBottom);
  LineView->SetTabOrder(1);
  LineView->AddColumn("行", 50);
  LineView->AddColumn("変更前", (kWidth - 90) / 2);
  LineView->AddColumn("変更後", (kWidth - 90) / 2);
  LineView->OnData = [this](int item, int column) { return LineViewData(item, column); };
  LineView->OnInfoTip = [this](int item) { return LineViewTip(item); };

  if (perPair) {
    PairsLabel = new TLabel(this);
    PairsLabel->SetParent(this);
    PairsLabel->SetBounds(8, 320, 0, 12);
    PairsLabel->SetAnchors(akLeft | akBottom);
    PairsLabel->SetCaption("置換ペアごとの置換数");

    PairView = new TListView(this);
    PairView->SetParent(this);
    PairView->SetBounds(8, 336, kWidth - 16, 108);
    PairView->SetAnchors(akLeft | akRight | akBottom);
    PairView->SetTabOrder(2);
    PairView->AddColumn("検索", 170);
    PairView->AddColumn("置換", 170);
    PairView->AddColumn("このファイル", 90, taRightJustify);
    PairView->AddColumn("全体", 90, taRightJustify);
    PairView->SetStretchColumn(1);
    PairView->OnData = [this](int item, int column) { return PairViewData(item, column); };
  }

  // On a line of its own: a long summary never runs under the buttons.
  SummaryLabel = new TLabel(this);
  SummaryLabel->SetParent(this);
  SummaryLabel->SetBounds(8, 320 + pairsHeight, 0, 12);
  SummaryLabel->SetAnchors(akLeft | akBottom);

  RunButton = new TButton(this);
  RunButton->SetParent(this);
  RunButton->SetBounds(kWidth - 164, 338 + pairsHeight, 75, 25);
  RunButton->SetAnchors(akRight | akBottom);
  RunButton->SetCaption("ソルミナ");
  RunButton->SetModalResult(mrOk);
  RunButton->SetTabOrder(3);

  // The safe choice answers Enter as well as Esc: a run is never started
  // by a key meant for the list.
  CloseButton = new TButton(this);
  CloseButton->SetParent(this);
  CloseButton->SetBounds(kWidth - 83, 338 + pairsHeight, 75, 25);
  CloseButton->SetAnchors(akRight | akBottom);
  CloseButton->SetCaption("閉じる(&C)");
  CloseButton->SetModalResult(mrCancel);
  CloseButton->SetDefault(true);
  CloseButton->SetCancel(true);
  CloseButton->SetTabOrder(4);
}

void TPreviewDialog::SetRows(std::vector<PreviewRow> rows, const PairSet& pairs, EncodingChoice encoding,
                             bool keepGoing) {
  rows_ = std::move(rows);
  encodingChoice_ = encoding;
  stopRow_ = StopRow(rows_, keepGoing);
  pairs_.reset(new PairSet(pairs));
  int first = -1;  // the first row whose text changes
  for (std::size_t i = 0; i < rows_.size() && first < 0; ++i) {
    const PreviewRow& row = rows_[i];
    if (!row.failed && !row.report.skippedNotText && row.report.notes.textChanged) first = static_cast<int>(i);
  }
  if (first < 0 && !rows_.empty()) first = 0;
  pairTotals_.assign(pairs.PairCount(), 0);
  for (std::size_t i = 0; i < stopRow_; ++i)
    for (std::size_t p = 0; p < rows_[i].report.pairCounts.size() && p < pairTotals_.size(); ++p)
      pairTotals_[p] += rows_[i].report.pairCounts[p];
  if (PairView) PairView->SetItemCount(static_cast<int>(pairTotals_.size()));
  FileView->SetItemCount(static_cast<int>(rows_.size()));
  SummaryLabel->SetCaption(SummaryText(rows_, keepGoing));
  FileView->SetItemIndex(first);
  if (first >= 0) FileView->MakeVisible(first);
}

std::string TPreviewDialog::FileViewData(int item, int column) {
  if (item < 0 || static_cast<std::size_t>(item) >= rows_.size()) return std::string();
  const PreviewRow& row = rows_[static_cast<std::size_t>(item)];
  switch (column) {
    case 0: return NameThenFolder(row.Path());
    case 1:
      return row.failed || row.report.skippedNotText || row.report.skippedNotHeld || row.report.skippedTooCostly
                 ? std::string()
                                                                                 : Count(row.report.replacements);
    case 3: return row.failed || row.report.skippedNotText ? std::string() : EncodingCaption(row.report.encoding);
    default: return ContentText(row, static_cast<std::size_t>(item), stopRow_);
  }
}

std::string TPreviewDialog::FileViewTip(int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= rows_.size()) return std::string();
  const PreviewRow& row = rows_[static_cast<std::size_t>(item)];
  return row.Path() + "\n" + FileViewData(item, 2);
}

std::string TPreviewDialog::LineViewTip(int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= lineTips_.size()) return std::string();
  return lineTips_[static_cast<std::size_t>(item)];
}

// The pair's texts with their escapes, as the list dialog shows them; the
// selected row's count is blank for a file not read as text.
std::string TPreviewDialog::PairViewData(int item, int column) {
  if (!pairs_ || item < 0 || static_cast<std::size_t>(item) >= pairTotals_.size()) return std::string();
  const std::size_t pair = static_cast<std::size_t>(item);
  switch (column) {
    case 0:
    case 1: {
      const ReplacePair& p = pairs_->Pairs()[pair];
      const bool utf8 = pairs_->PairsAreUtf8();
      return WholeLine(EscapedPairField(column == 0 ? p.search : p.replacement, utf8), utf8);
    }
    case 2: {
      const int index = FileView->ItemIndex();
      if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return std::string();
      const PreviewRow& row = rows_[static_cast<std::size_t>(index)];
      if (row.failed || row.report.skippedNotText || pair >= row.report.pairCounts.size()) return std::string();
      return Count(row.report.pairCounts[pair]);
    }
    default: return Count(pairTotals_[pair]);
  }
}

std::string TPreviewDialog::LineViewData(int item, int column) {
  if (item < 0 || static_cast<std::size_t>(item) >= lineCells_.size() || column < 0 || column > 2)
    return std::string();
  return lineCells_[static_cast<std::size_t>(item)][static_cast<std::size_t>(column)];
}

void TPreviewDialog::FileViewSelectItem(TObject*) {
  const int index = FileView->ItemIndex();
  lineCells_.clear();
  lineTips_.clear();
  if (index >= 0 && static_cast<std::size_t>(index) < rows_.size() && pairs_) {
    const PreviewRow& row = rows_[static_cast<std::size_t>(index)];
    if (!row.failed && !row.report.skippedNotText && row.report.notes.textChanged) {
      // The lines of a file not in Shift-JIS are UTF-8 (those of UTF-16 ones turned so).
      const FileEncoding encoding = row.report.encoding;
      const bool utf8 = encoding != FileEncoding::ShiftJis;
      const Matcher* lineMatcher = ShownTextMatcher(*pairs_, encoding);
      const FileChangedLines lines = ChangedLinesOf(files_, row.report.path.c_str(), *pairs_, kMaxShownLines,
                                                    RewritesBefore(rows_, row), encodingChoice_, encoding);
      if (lines.status == PreviewRead::CannotRead) lineCells_.push_back(NoteCells("（ファイルを読めません）"));
      if (lines.status == PreviewRead::NotText) lineCells_.push_back(NoteCells("（テキストではありません）"));
      const CellFit fitBefore{LineView->Handle(), LineView->ColumnWidth(1)};
      const CellFit fitAfter{LineView->Handle(), LineView->ColumnWidth(2)};
      for (const ChangedLine& line : lines.lines) {
        lineCells_.push_back(ChangedLineCells(*lineMatcher, line, utf8, fitBefore, fitAfter));
        lineTips_.resize(lineCells_.size() - 1);
        lineTips_.push_back("変更前: " + WholeLine(line.before, utf8) + "\n変更後: " + WholeLine(line.after, utf8));
      }
      if (lines.more > 0) lineCells_.push_back(NoteCells("（ほか " + Count(lines.more) + " 行）"));
    }
  }
  LineView->SetItemCount(static_cast<int>(lineCells_.size()));
  if (PairView) PairView->SetItemCount(static_cast<int>(pairTotals_.size()));  // the selected file's counts
}
