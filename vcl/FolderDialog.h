// TFolderDialog: the system's folder picker (SHBrowseForFolderW, through
// Outside()), opened on a folder of the caller's choosing.
//
// Folder is the starting folder before Execute and the chosen one after a
// confirmed choice, in the path form (UTF-8, textfile/PathText.h). The
// picker starts on Folder when it names a folder it can show, else on its
// own start. A cancelled picker, or a choice that is no folder of the file
// system (the picker's virtual items), changes nothing and gives false.
#pragma once

#include <string>

#include "vcl/Classes.h"

class TFolderDialog : public TComponent {
 public:
  explicit TFolderDialog(TComponent* owner) : TComponent(owner) {}

  // The line of text the picker shows above its tree (UTF-8).
  void SetTitle(const std::string& utf8) { title_ = utf8; }
  const std::string& Title() const { return title_; }
  void SetFolder(const std::string& path) { folder_ = path; }
  const std::string& Folder() const { return folder_; }

  // Shows the picker modally, owned by the active window; true when the
  // user chose a folder (then in Folder).
  bool Execute();

 private:
  std::string title_;
  std::string folder_;
};
