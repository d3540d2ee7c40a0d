// The entry point: creates the application's two windows and runs the
// message loop, then destroys the windows. An exception that escapes
// start-up or the loop is shown in the error box; the result is always 0.
#include "app/Unit1.h"
#include "app/Unit3.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    Application->Initialize();
    Application->SetTitle("ソルミナ");
    Application->CreateForm(Form1);
    Application->CreateForm(AboutBox);
    Application->Run();
  } catch (Exception& exception) {
    Application->ShowException(&exception);
  }
  Application->DestroyForms();
  return 0;
}
