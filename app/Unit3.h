// The about box: the tool's name, version, copyright and contact lines
// beside the program icon, and an OK button. Created hidden at start-up and
// shown modally by Help > version information, as often as asked.
#pragma once

#include "vcl/Vcl.h"

class TAboutBox : public TForm {
 public:  // components, owned by the form
  TPanel* Panel1;
  TImage* ProgramIcon;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Copyright;
  TButton* OKButton;
  TLabel* Label1;
  TLabel* Label2;

  explicit TAboutBox(TComponent* Owner);
};

extern TAboutBox* AboutBox;
