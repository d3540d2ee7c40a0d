// The main window: the two strings, the Replace button, the progress bar,
// the file list and the menu, with the handlers of every command.
//
// The file list is ListBox1's Items: code page 932 paths in order of
// arrival. The search and replacement strings are the texts of Edit1 and
// Edit2, as typed (escapes are decoded by the run). The form keeps no other
// state: its members are its components, in the designer's order (the
// preview's menu items last).
#pragma once

#include "Vcl.h"

class TForm1 : public TForm {
 public:  // components, owned by the form
  TProgressBar* ProgressBar1;
  TButton* Button3;
  TEdit* Edit1;
  TEdit* Edit2;
  TLabel* Label1;
  TLabel* Label2;
  TMainMenu* MainMenu1;
  TMenuItem* File1;
  TMenuItem* Close1;
  TMenuItem* Edit3;
  TMenuItem* N1;
  TMenuItem* Replace1;
  TMenuItem* N2;
  TOpenDialog* OpenDialog1;
  TMenuItem* Open1;
  TButton* Button1;
  TMenuItem* About1;
  TMenuItem* About2;
  TPanel* Panel1;
  TListBox* ListBox1;
  TMenuItem* N3;        // Edit > the line below the three commands
  TMenuItem* Preview1;  // Edit > preview (Unit1Preview.cpp)

  // Event handlers
  void FormCreate(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Replace1Click(TObject* Sender);
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  void Close1Click(TObject* Sender);
  void Open1Click(TObject* Sender);
  void About2Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void ListBox1DblClick(TObject* Sender);
  void ListBox1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Preview1Click(TObject* Sender);

 protected:
  // WM_DROPFILES: appends the dropped names to the file list.
  virtual void WMDropFiles(TMessage& Message);

 public:
  explicit TForm1(TComponent* Owner);
  // Sends WM_DROPFILES to WMDropFiles, every other message to TForm.
  void Dispatch(TMessage& Message) override;
};

extern TForm1* Form1;
