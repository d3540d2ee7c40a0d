// See PairListText.h.
#include "app/PairListText.h"

// The texts carry no closing "。": the pair dialog adds its own. Only DuplicateSearch uses other
// and only NotShiftJis uses detail, so other problems may pass any value.
std::string PairProblemText(PairListProblem problem, std::size_t other, const std::string& detail) {
  switch (problem) {
    case PairListProblem::TabMissing: return "検索と置換の間にタブがありません";
    case PairListProblem::SecondTab: return "タブが 2 つ以上あります（文字列の中のタブは \\t と書きます）";
    case PairListProblem::EmptySearch: return "検索文字列が空です";
    case PairListProblem::CrInSearch:
      return "検索文字列に CR があります（ファイルのテキストには CR がないため、一致しません）";
    case PairListProblem::DuplicateSearch:
      // An index of 2 gives "3 行目"; LoadButtonClick passes firstLine - 1 to suit.
      return "同じ検索文字列が " + std::to_string(other + 1) + " 行目にあります";
    case PairListProblem::BadEscape:
      return "\\ の後が n、t、\\ のどれでもありません（\\ そのものは \\\\ と書きます）";
    case PairListProblem::NotShiftJis: return "シフトJISで表せない文字（" + detail + "）があります";
    case PairListProblem::NotText: return "文字として読めないバイトがあります";
    case PairListProblem::NoPair: return "組が一つもありません（コメントと空の行だけです）";
    case PairListProblem::None: break;
  }
  return "";
}
