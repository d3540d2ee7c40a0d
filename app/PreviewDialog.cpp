// The preview dialog's layout (its form description, in code), the texts
// of its rows and summary, and the changed lines of the selected row.
#include "PreviewDialog.h"

#include "ChangedLines.h"
#include "CharacterRule.h"

namespace {

// Bytes of one line shown in a cell; a longer line is cut there ("…").
constexpr std::size_t kCellBytes = 1024;

std::string Count(std::size_t n) { return std::to_string(n); }

// Why a file could not be read, as the row says it.
const char* FailureText(FailureKind kind) {
  switch (kind) {
    case FailureKind::TooLong: return "大きすぎます（2 GiB を超えるテキスト）";
    case FailureKind::ReadFailed: return "読み込みの途中で失敗しました";
    case FailureKind::OutOfMemory: return "メモリが足りません";
    default: return "ファイルを開けません";
  }
}

// The 内容 cell: what a run would do to the file and why, or why nothing.
std::string ContentText(const PreviewRow& row) {
  if (row.failed) return std::string(FailureText(row.failure.kind)) + "。置換はここで止まります";
  const FileReport& r = row.report;
  if (r.skippedNotText) return "変更しません（NUL バイトを含むため、テキストではありません）";
  std::string text;
  if (!r.changed) {
    text = "変更なし";
  } else {
    std::vector<const char*> reasons;
    if (r.notes.textChanged) reasons.push_back("置換");
    if (r.notes.formChanges & kLineEndsMadeCrLf) reasons.push_back("改行を CR LF に");
    if (r.notes.formChanges & kLoneCrDropped) reasons.push_back("単独の CR を削除");
    if (r.notes.formChanges & kEndMarkerCut) reasons.push_back("0x1A 以降を削除");
    text = "変更: ";
    for (std::size_t i = 0; i < reasons.size(); ++i) text += (i ? "、" : "") + std::string(reasons[i]);
  }
  if (r.notes.looksLikeUtf8) text += "　※UTF-8 のようです（シフト JIS ではない？）";
  return text;
}

std::string SummaryText(const std::vector<PreviewRow>& rows) {
  std::size_t changed = 0, replacements = 0, failed = 0;
  for (const PreviewRow& row : rows) {
    if (row.failed) {
      ++failed;
      continue;
    }
    changed += row.report.changed ? 1 : 0;
    replacements += row.report.replacements;
  }
  std::string text = "ファイル " + Count(rows.size()) + "　変更されるファイル " + Count(changed) +
                     "　置換 " + Count(replacements) + " 件";
  if (failed > 0) text += "　開けないファイル " + Count(failed);
  return text;
}

// A file line (code page 932) for a cell: cut at kCellBytes on a character
// boundary, shown through UTF-16, its LFs as ↵ (a replacement can put line
// breaks into a line; a search can take the line's own).
std::string LineCell(std::string bytes) {
  bool cut = false;
  if (bytes.size() > kCellBytes) {
    std::size_t n = 0;
    while (n < kCellBytes) n += IsLeadByte(bytes[n]) && n + 1 < bytes.size() ? 2 : 1;
    bytes.resize(n);
    cut = true;
  }
  std::wstring wide = WidenCp932(bytes);
  for (wchar_t& c : wide)
    if (c == L'\n') c = L'\u21B5';
  if (cut) wide += L'\u2026';
  return Utf8(wide);
}

// The cells of one changed line: both sides without their line end when
// both have one, so that only breaks that come or go show.
std::array<std::string, 3> ChangedLineCells(const ChangedLine& line) {
  std::string before = line.before, after = line.after;
  if (!before.empty() && before.back() == '\n' && !after.empty() && after.back() == '\n') {
    before.pop_back();
    after.pop_back();
  }
  return {Count(line.number), LineCell(before), LineCell(after)};
}

// A note in the lines view instead of a line.
std::array<std::string, 3> NoteCells(const std::string& note) { return {"", note, ""}; }

}  // namespace

TPreviewDialog::TPreviewDialog(TComponent* Owner) : TForm(Owner) {
  SetCaption("ﾌﾟﾚﾋﾞｭｰ");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetPosition(poMainFormCenter);
  SetClientSize(560, 371);
  SetFont("ＭＳ Ｐゴシック", -12);

  FileView = new TListView(this);
  FileView->SetParent(this);
  FileView->SetBounds(8, 8, 544, 150);
  FileView->SetAnchors(akLeft | akTop | akRight);
  FileView->SetTabOrder(0);
  FileView->AddColumn("ファイル", 250);
  FileView->AddColumn("置換数", 50, taRightJustify);
  FileView->AddColumn("内容", 220);
  FileView->OnSelectItem = Handler(this, &TPreviewDialog::FileViewSelectItem);
  FileView->OnData = [this](int item, int column) { return FileViewData(item, column); };

  LinesLabel = new TLabel(this);
  LinesLabel->SetParent(this);
  LinesLabel->SetBounds(8, 164, 0, 12);
  LinesLabel->SetCaption("変更される行");

  LineView = new TListView(this);
  LineView->SetParent(this);
  LineView->SetBounds(8, 180, 544, 150);
  LineView->SetAnchors(akLeft | akTop | akRight | akBottom);
  LineView->SetTabOrder(1);
  LineView->AddColumn("行", 50);
  LineView->AddColumn("変更前", 235);
  LineView->AddColumn("変更後", 235);
  LineView->OnData = [this](int item, int column) { return LineViewData(item, column); };

  SummaryLabel = new TLabel(this);
  SummaryLabel->SetParent(this);
  SummaryLabel->SetBounds(8, 343, 0, 12);
  SummaryLabel->SetAnchors(akLeft | akBottom);

  RunButton = new TButton(this);
  RunButton->SetParent(this);
  RunButton->SetBounds(396, 338, 75, 25);
  RunButton->SetAnchors(akRight | akBottom);
  RunButton->SetCaption("ソルミナ");
  RunButton->SetModalResult(mrOk);
  RunButton->SetTabOrder(2);

  // The safe choice answers Enter as well as Esc: a run is never started
  // by a key meant for the list.
  CloseButton = new TButton(this);
  CloseButton->SetParent(this);
  CloseButton->SetBounds(477, 338, 75, 25);
  CloseButton->SetAnchors(akRight | akBottom);
  CloseButton->SetCaption("閉じる");
  CloseButton->SetModalResult(mrCancel);
  CloseButton->SetDefault(true);
  CloseButton->SetCancel(true);
  CloseButton->SetTabOrder(3);
}

void TPreviewDialog::SetRows(std::vector<PreviewRow> rows, const Replacer& replacer) {
  rows_ = std::move(rows);
  replacer_.reset(new Replacer(replacer));
  int first = -1;  // the first row whose text changes
  for (std::size_t i = 0; i < rows_.size() && first < 0; ++i) {
    const PreviewRow& row = rows_[i];
    if (!row.failed && !row.report.skippedNotText && row.report.notes.textChanged) first = static_cast<int>(i);
  }
  if (first < 0 && !rows_.empty()) first = 0;
  FileView->SetItemCount(static_cast<int>(rows_.size()));
  SummaryLabel->SetCaption(SummaryText(rows_));
  FileView->SetItemIndex(first);
  if (first >= 0) FileView->MakeVisible(first);
}

std::string TPreviewDialog::FileViewData(int item, int column) {
  if (item < 0 || static_cast<std::size_t>(item) >= rows_.size()) return std::string();
  const PreviewRow& row = rows_[static_cast<std::size_t>(item)];
  switch (column) {
    case 0: return Utf8(WidenCp932(row.Path()));
    case 1: return row.failed || row.report.skippedNotText ? std::string() : Count(row.report.replacements);
    default: return ContentText(row);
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
  if (index >= 0 && static_cast<std::size_t>(index) < rows_.size() && replacer_) {
    const PreviewRow& row = rows_[static_cast<std::size_t>(index)];
    if (!row.failed && !row.report.skippedNotText && row.report.notes.textChanged) {
      const FileChangedLines lines = ChangedLinesOf(row.report.path.c_str(), *replacer_, kMaxShownLines);
      if (lines.status == PreviewRead::CannotRead) lineCells_.push_back(NoteCells("（ファイルを読めません）"));
      if (lines.status == PreviewRead::NotText) lineCells_.push_back(NoteCells("（テキストではありません）"));
      for (const ChangedLine& line : lines.lines) lineCells_.push_back(ChangedLineCells(line));
      if (lines.more > 0) lineCells_.push_back(NoteCells("（ほか " + Count(lines.more) + " 行）"));
    }
  }
  LineView->SetItemCount(static_cast<int>(lineCells_.size()));
}
