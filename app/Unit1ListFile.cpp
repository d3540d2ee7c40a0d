// ﾌｧｲﾙ > ﾘｽﾄを保存(&S)... and ﾘｽﾄを読み込む(&L)...: the file list written to
// a list file (filelist/ListFile.h: one path a line, UTF-8 with its mark,
// what the command line's --files-from reads) and read back, its paths
// appended in order after the entries there, as every way of adding does.
// A file that cannot be written or read, or a list with a line that is no
// text, gets a box naming it; the list is then as it was.
#include "app/Unit1.h"
#include "filelist/ListFile.h"
#include "replace/Backup.h"
#include "textfile/FileBuffer.h"
#include "textfile/FileRead.h"
#include "textfile/FileSystem.h"
#include "textfile/PathText.h"

// Written as a backup is: whole under a new name first, then moved over
// the chosen one, so that an old list is never half overwritten.
void TForm1::SaveList1Click(TObject*) {
  if (!SaveListDialog->Execute()) return;
  const std::string path = fileio::PathFromWide(SaveListDialog->Files().front());
  std::vector<std::string> paths;
  for (int i = 0; i < ListBox1->Items->Count(); ++i) paths.push_back(ListBox1->Items->Strings(i));
  const std::string text = FileListText(paths);
  if (!WriteBackup(*Files, path, text.data(), text.size()))
    MessageDlg("ファイルのリストを保存できません。\n" + path + "\n" + fileio::ErrorText(Files->LastError()), mtError,
               {mbOK}, 0);
}

void TForm1::LoadList1Click(TObject*) {
  if (!LoadListDialog->Execute()) return;
  const std::string path = fileio::PathFromWide(LoadListDialog->Files().front());
  FileBuffer buffer;
  std::size_t size = 0;
  if (ReadWholeFile(*Files, path.c_str(), buffer, &size) != TextReadStatus::Ok) {
    MessageDlg("ファイルのリストを読み込めません。\n" + path + "\n" + fileio::ErrorText(Files->LastError()), mtError,
               {mbOK}, 0);
    return;
  }
  const FileListRead read = ReadFileList(std::string(buffer.Data(), size));
  if (!read.ok) {
    MessageDlg("ファイルのリストを読み込めません。\n" + path + "\n" + std::to_string(read.badLine) +
                   " 行目が UTF-8 でもシフトJIS でもありません。\nファイルの一覧は変わっていません。",
               mtError, {mbOK}, 0);
    return;
  }
  ListBox1->Items->AddAll(read.paths);
}
