// TOpenDialog (see OpenDialog.h).
#include "vcl/OpenDialog.h"

#include "vcl/SystemCalls.h"
#include "vcl/VclText.h"

namespace {

// The result area: as large as the system's own limit for one choice.
constexpr size_t kResultChars = 65520;

// "a|b|c|d" as the dialog wants it: a\0b\0c\0d\0\0.
std::wstring FilterPairs(const std::string& filter) {
  std::wstring pairs = Widen(filter);
  for (wchar_t& c : pairs)
    if (c == L'|') c = L'\0';
  // The first null ends the last pattern and the second ends the whole list.
  pairs.push_back(L'\0');
  pairs.push_back(L'\0');
  return pairs;
}

// The chosen files: one full path, or a folder followed by names.
std::vector<std::wstring> ChosenPaths(const wchar_t* result) {
  std::vector<std::wstring> parts;
  // Each step skips one text and its null; an empty text ends the list. So no part is empty, and
  // folder.back() below has a character to read.
  for (const wchar_t* p = result; *p; p += parts.back().size() + 1) parts.emplace_back(p);
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts[0];
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> paths;
  for (size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
  return paths;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

std::string TOpenDialog::FileName() const { return Utf8(fileName_); }

bool TOpenDialog::Execute() {
  std::wstring filter = FilterPairs(filter_);
  std::vector<wchar_t> result(kResultChars, L'\0');
  // copy writes no closing null. Stopping one short of the zero-filled area leaves one in place,
  // however long the name is.
  fileName_.copy(result.data(), std::min(fileName_.size(), kResultChars - 1));

  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = GetActiveWindow();
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = static_cast<DWORD>(filterIndex_);
  request.lpstrFile = result.data();
  request.nMaxFile = static_cast<DWORD>(result.size());
  // The Explorer style separates multiple names with nulls, the form ChosenPaths reads.
  request.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (options_ & ofHideReadOnly) request.Flags |= OFN_HIDEREADONLY;
  if (options_ & ofAllowMultiSelect) request.Flags |= OFN_ALLOWMULTISELECT;
  if (options_ & ofFileMustExist) request.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (options_ & ofEnableSizing) request.Flags |= OFN_ENABLESIZING;
  if (!RunDialog(request)) return false;

  std::vector<std::wstring> chosen = ChosenPaths(result.data());
  if (chosen.empty()) return false;
  filterIndex_ = static_cast<int>(request.nFilterIndex);
  // Must come before the move below, which empties chosen.
  fileName_ = chosen.front();
  files_ = std::move(chosen);
  return true;
}

// GetSaveFileNameW (through Outside()) with the replace prompt and the
// default extension.
BOOL TSaveDialog::RunDialog(OPENFILENAMEW& request) {
  // The request holds only a pointer to this text, so it has to live until the dialog returns.
  const std::wstring extension = Widen(defaultExt_);
  request.Flags |= OFN_OVERWRITEPROMPT;
  // Cleared even when the options ask for it, so a save yields a single path.
  request.Flags &= ~static_cast<DWORD>(OFN_ALLOWMULTISELECT);
  if (!extension.empty()) request.lpstrDefExt = extension.c_str();
  return Outside().getSaveFileName(request);
}
