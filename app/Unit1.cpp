// The main window's layout (its form description, in code) and the handlers
// of the shell's own commands: clearing the strings, Exit, the about box,
// and the menu's way to the replace run. The file list handlers are in
// Unit1FileList.cpp, the replace run in Unit1Replace.cpp, the preview in
// Unit1Preview.cpp.
#include "app/Unit1.h"

#include <algorithm>

#include "textfile/FileSystem.h"
#include "replace/UndoStore.h"
#include "app/Unit3.h"

TForm1* Form1 = nullptr;

namespace {
// Every item the program adds to the menus carries an access letter, "(&X)"
// after its caption as Japanese menus write it; the specified items keep
// their captions as they are.
TMenuItem* MenuItem(TComponent* owner, const char* caption, TShortCut shortCut = 0) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  return item;
}
}  // namespace

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner), Files(&fileio::SystemFileSystem()), UndoBudget(DefaultUndoBudget()) {
  SetCaption("ソルミナ");
  SetBounds(106, 94, 415, 372);
  SetPosition(poDesigned);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFont("ＭＳ Ｐゴシック", -12);
  SetIcon(Application->Icon());

  MainMenu1 = new TMainMenu(this);
  File1 = MenuItem(this, "ﾌｧｲﾙ(&F)");
  Open1 = MenuItem(this, "ﾌｧｲﾙを開く", scCtrl | 'O');
  AddFolder1 = MenuItem(this, "ﾌｫﾙﾀﾞを追加(&A)...", scCtrl | scShift | 'O');
  Close1 = MenuItem(this, "終了(&X)");
  Edit3 = MenuItem(this, "編集(&E)");
  Replace1 = MenuItem(this, "ソルミナ", VK_F3);
  N2 = MenuItem(this, "文字列ｸﾘｱ", scCtrl | 'D');
  N1 = MenuItem(this, "ﾌｧｲﾙﾘｽﾄｸﾘｱ", scCtrl | VK_DELETE);
  About1 = MenuItem(this, "ﾍﾙﾌﾟ");
  About2 = MenuItem(this, "ﾊﾞｰｼﾞｮﾝ情報");
  MainMenu1->Items()->Add(File1);
  File1->Add(Open1);
  // Where Windows programs keep it: right below the open command, above Exit.
  File1->Add(AddFolder1);
  // Then the list saved and read back, above Exit.
  SaveList1 = MenuItem(this, "ﾘｽﾄを保存(&S)...");
  LoadList1 = MenuItem(this, "ﾘｽﾄを読み込む(&L)...");
  File1->Add(SaveList1);
  File1->Add(LoadList1);
  File1->Add(Close1);
  MainMenu1->Items()->Add(Edit3);
  Edit3->Add(Replace1);
  Edit3->Add(N2);
  Edit3->Add(N1);
  // Below the three commands of the Edit menu: a line, then the preview and
  // the undo of the last run (no shortcut: Ctrl+Z stays the fields' own).
  N3 = MenuItem(this, "-");
  Preview1 = MenuItem(this, "ﾌﾟﾚﾋﾞｭｰ(&P)", scShift | VK_F3);
  Undo1 = MenuItem(this, "置換を元に戻す(&U)");
  Undo1->SetEnabled(false);  // until a run has changed files
  Edit3->Add(N3);
  Edit3->Add(Preview1);
  Edit3->Add(Undo1);
  // Below the undo: a line, then the replacement list's dialog.
  N4 = MenuItem(this, "-");
  PairList1 = MenuItem(this, "置換ﾘｽﾄ(&L)...");
  Edit3->Add(N4);
  Edit3->Add(PairList1);
  // Last: the results of the last run, once there is one.
  Results1 = MenuItem(this, "実行結果(&R)...");
  Results1->SetEnabled(false);
  Edit3->Add(Results1);
  // Between Edit and Help: the settings of the run.
  Setting1 = MenuItem(this, "設定(&S)");
  Encoding1 = MenuItem(this, "文字コード(&C)");
  EncodingAuto1 = MenuItem(this, "自動判定(&A)");
  EncodingSjis1 = MenuItem(this, "シフト JIS(&S)");
  EncodingUtf81 = MenuItem(this, "UTF-8(&U)");
  KeepLineEnds1 = MenuItem(this, "改行コードを保持(&L)");
  KeepTime1 = MenuItem(this, "更新日時を保持(&T)");
  Durable1 = MenuItem(this, "停電にも備えて書き込む(&D)");
  MainMenu1->Items()->Add(Setting1);
  Setting1->Add(Encoding1);
  for (TMenuItem* item : {EncodingAuto1, EncodingSjis1, EncodingUtf81}) {
    item->SetRadioItem(true);
    item->OnClick = Handler(this, &TForm1::EncodingItemClick);
    Encoding1->Add(item);
  }
  Setting1->Add(KeepLineEnds1);
  Setting1->Add(KeepTime1);
  KeepLineEnds1->OnClick = Handler(this, &TForm1::KeepLineEnds1Click);
  KeepTime1->OnClick = Handler(this, &TForm1::KeepTime1Click);
  KeepGoing1 = MenuItem(this, "エラーのファイルを飛ばして続ける(&K)");
  Backup1 = MenuItem(this, "バックアップを作成(&B)...");
  Setting1->Add(KeepGoing1);
  Setting1->Add(Backup1);
  ClearHistory1 = MenuItem(this, "入力履歴を消去(&H)");
  Setting1->Add(ClearHistory1);
  ClearHistory1->OnClick = Handler(this, &TForm1::ClearHistory1Click);
  Setting1->Add(Durable1);
  KeepGoing1->OnClick = Handler(this, &TForm1::KeepGoing1Click);
  Backup1->OnClick = Handler(this, &TForm1::Backup1Click);
  Durable1->OnClick = Handler(this, &TForm1::Durable1Click);
  Regex1 = MenuItem(this, "正規表現(&R)");
  Setting1->Add(Regex1);
  Regex1->OnClick = Handler(this, &TForm1::Regex1Click);
  SetRunSetting(runSetting_);  // the defaults' checks, until start-up reads the file
  MainMenu1->Items()->Add(About1);
  About1->Add(About2);
  Open1->OnClick = Handler(this, &TForm1::Open1Click);
  AddFolder1->OnClick = Handler(this, &TForm1::AddFolder1Click);
  SaveList1->OnClick = Handler(this, &TForm1::SaveList1Click);
  LoadList1->OnClick = Handler(this, &TForm1::LoadList1Click);
  Close1->OnClick = Handler(this, &TForm1::Close1Click);
  Replace1->OnClick = Handler(this, &TForm1::Replace1Click);
  N2->OnClick = Handler(this, &TForm1::N2Click);
  N1->OnClick = Handler(this, &TForm1::N1Click);
  About2->OnClick = Handler(this, &TForm1::About2Click);
  Preview1->OnClick = Handler(this, &TForm1::Preview1Click);
  Undo1->OnClick = Handler(this, &TForm1::Undo1Click);
  PairList1->OnClick = Handler(this, &TForm1::PairList1Click);
  Results1->OnClick = Handler(this, &TForm1::Results1Click);
  // The menu bar first: the anchored controls keep their distances to the
  // client area that the bar leaves.
  SetMenu(MainMenu1);

  Label1 = new TLabel(this);
  Label1->SetParent(this);
  Label1->SetBounds(11, 4, 0, 12);
  Label1->SetCaption("検索");

  Label2 = new TLabel(this);
  Label2->SetParent(this);
  Label2->SetBounds(172, 3, 0, 12);
  Label2->SetCaption("ソルミナ");

  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetParent(this);
  ProgressBar1->SetBounds(13, 23, 308, 15);
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  ProgressBar1->SetTabOrder(0);
  ProgressBar1->SetVisible(false);

  // In the bar's place, where nothing else stands; hidden until a run ends.
  ResultLabel1 = new TLabel(this);
  ResultLabel1->SetParent(this);
  ResultLabel1->SetBounds(13, 24, 0, 12);
  ResultLabel1->SetVisible(false);

  Button3 = new TButton(this);
  Button3->SetParent(this);
  Button3->SetBounds(328, 0, 73, 25);
  Button3->SetCaption("ソルミナ");
  Button3->SetTabOrder(3);
  Button3->OnClick = Handler(this, &TForm1::Button3Click);

  Edit1 = new TEdit(this);
  Edit1->SetParent(this);
  Edit1->SetBounds(41, 0, 121, 20);
  Edit1->SetTabOrder(1);

  // The caption in front of Edit2 is wider than the 29 pixels designed for
  // it: the field moves right by the difference and gives up as much width,
  // so that its right edge and the button column stay where they are.
  const int edit2Left = std::max(201, Label2->Left() + Label2->Width() + 4);
  Edit2 = new TEdit(this);
  Edit2->SetParent(this);
  Edit2->SetBounds(edit2Left, 0, 121 - (edit2Left - 201), 20);
  Edit2->SetTabOrder(2);

  Button1 = new TButton(this);
  Button1->SetParent(this);
  Button1->SetBounds(328, 29, 73, 25);
  Button1->SetCaption("ﾌｧｲﾙﾘｽﾄｸﾘｱ");
  Button1->SetTabOrder(4);
  Button1->OnClick = Handler(this, &TForm1::Button1Click);

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetBounds(8, 64, 393, 257);
  Panel1->SetAnchors(akLeft | akTop | akRight | akBottom);
  Panel1->SetTabOrder(5);

  ListBox1 = new TListBox(this);
  ListBox1->SetParent(Panel1);
  ListBox1->SetBounds(8, 8, 377, 241);
  ListBox1->SetAnchors(akLeft | akTop | akRight | akBottom);
  ListBox1->SetTabOrder(0);
  ListBox1->OnDblClick = Handler(this, &TForm1::ListBox1DblClick);
  ListBox1->OnKeyDown = Handler(this, &TForm1::ListBox1KeyDown);

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetFilter(
      "テキストファイル (*.txt)|*.txt|htmlファイル (*.html;*.htm)|*.html;*.htm|"
      "データファイル (*.dat)|*.dat|すべて (*)|*");
  OpenDialog1->SetFilterIndex(4);
  OpenDialog1->SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofFileMustExist);

  const char listFilter[] = "ファイルのリスト (*.txt)|*.txt|すべて (*)|*";
  SaveListDialog = new TSaveDialog(this);
  SaveListDialog->SetFilter(listFilter);
  SaveListDialog->SetDefaultExt("txt");
  SaveListDialog->SetOptions(ofHideReadOnly);
  LoadListDialog = new TOpenDialog(this);
  LoadListDialog->SetFilter(listFilter);
  LoadListDialog->SetOptions(ofHideReadOnly | ofFileMustExist);

  OnCreate = Handler(this, &TForm1::FormCreate);
  SetKeyPreview(true);  // Esc stops a run whichever control has the focus
  OnKeyDown = Handler(this, &TForm1::FormKeyDown);
}

void TForm1::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DROPFILES: WMDropFiles(Message); break;
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION: WMEndSession(Message); break;
    case WM_OPENDROPPEDFOLDERS: WMOpenDroppedFolders(Message); break;
    default: TForm::Dispatch(Message);
  }
}

// Ctrl+D: empties both strings; the list and the focus stay. While the
// replacement list is in use, the strings kept for when it is put aside.
void TForm1::N2Click(TObject*) {
  if (pairList_.inUse) {
    typedSearch_.clear();
    typedReplacement_.clear();
    return;
  }
  Edit1->Clear();
  Edit2->Clear();
}

// Exit: closing the main form ends the program (after a run in progress).
void TForm1::Close1Click(TObject*) { Close(); }

// Help > version information: the about box, modally; its result is unused.
void TForm1::About2Click(TObject*) { AboutBox->ShowModal(); }

// F3 and Edit > replace: the same run as the Replace button.
void TForm1::Replace1Click(TObject* Sender) { Button3Click(Sender); }
