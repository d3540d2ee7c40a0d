// TOpenDialog: the system's dialog for choosing files to open.
//
// Filter is "label|pattern|label|pattern..." (UTF-8); FilterIndex counts
// from 1. After a confirmed choice, Files holds the full path of every
// chosen file (UTF-16, in the dialog's order; folder and name joined by one
// backslash), and the dialog remembers the filter chosen and the first file
// of the choice: the next Execute starts with that filter and that file
// name. A cancelled or failed dialog changes nothing and gives false. What
// the names become (and what to do with one an encoding cannot hold) is for
// the caller to decide.
#pragma once

#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/SystemCalls.h"

enum TOpenOption : unsigned {
  ofHideReadOnly = 1,
  ofAllowMultiSelect = 2,
  ofFileMustExist = 4,
  ofEnableSizing = 8,
};
using TOpenOptions = unsigned;

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner);

  void SetFilter(const std::string& utf8) { filter_ = utf8; }
  const std::string& Filter() const { return filter_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  int FilterIndex() const { return filterIndex_; }
  void SetOptions(TOpenOptions options) { options_ = options; }
  TOpenOptions Options() const { return options_; }
  // The initial file name of the next Execute (the first file of the last
  // choice), UTF-8.
  std::string FileName() const;

  // Shows the dialog modally (owned by the active window); true when the
  // user confirmed a choice.
  bool Execute();
  const std::vector<std::wstring>& Files() const { return files_; }

 protected:
  // Shows the system's dialog for the filled request (the open dialog,
  // through Outside()); true when a choice was confirmed.
  virtual BOOL RunDialog(OPENFILENAMEW& request) { return Outside().getOpenFileName(request); }

 private:
  std::string filter_;
  int filterIndex_ = 1;
  TOpenOptions options_ = ofHideReadOnly;
  std::wstring fileName_;
  std::vector<std::wstring> files_;
};

// TSaveDialog: the system's save dialog, used as TOpenDialog is. It asks
// before an existing file is replaced, and a name typed without an
// extension gets DefaultExt (without its dot; none when empty).
class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
  void SetDefaultExt(const std::string& utf8) { defaultExt_ = utf8; }

 protected:
  BOOL RunDialog(OPENFILENAMEW& request) override;

 private:
  std::string defaultExt_;
};
