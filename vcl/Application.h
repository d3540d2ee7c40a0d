// TApplication and the global Application: the message loop, the forms it
// owns, the main form, and the error box for exceptions.
//
// The first form created is the main form; Run shows it and handles
// messages until Terminate (closing the main form calls it). Every key press
// taken from the queue is first offered to the menu of the form it is meant
// for, then to the form's key preview (OnKeyDown with KeyPreview), then to
// the form's own keys (Tab, Enter), and only then reaches the focused
// control. An exception from a shortcut's or the preview's handler is shown
// in the error box.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Exception.h"

class TForm;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Loads common controls.
  void Initialize();
  void SetTitle(const std::string& utf8) { title_ = utf8; }
  const std::string& Title() const { return title_; }
  // The program icon, the resource MAINICON of the exe (null without one).
  HICON Icon() const;

  // Creates a form of class Form owned by the application, sets reference
  // before the form's OnCreate runs, and makes the first form the main form.
  template <class Form>
  void CreateForm(Form*& reference) {
    Form* form = new Form(this);
    reference = form;
    AddForm(form);
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form (honouring a maximised or minimised start) and
  // handles messages until the application is terminated.
  void Run();
  // Handles every message waiting in the queue, then returns.
  void ProcessMessages();
  // Handles one message, waiting for one if none is waiting.
  void HandleMessage();
  // Asks the loop to end: posts the quit message.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The error box: caption the title, the message with a full stop added
  // when it is not empty and its last character compares greater than '.',
  // the stop icon and one OK button; owned by the active window.
  void ShowException(const Exception* e);

  // Disables the visible, enabled top-level windows of this thread except
  // keep; returns them (for ShowModal to enable again).
  std::vector<HWND> DisableWindowsExcept(HWND keep);

  // Destroys every form (main form last) and forgets the main form and a
  // pending termination, so that forms can be created afresh. The program
  // calls it when its loop has ended; the window tests after each test.
  void DestroyForms();

 private:
  void AddForm(TForm* form);
  // Takes one message; false when the queue was empty.
  bool ProcessMessage();
  // A key press that the menu of its form or the form itself takes.
  bool IsShortCut(const MSG& msg);
  bool IsPreviewKey(const MSG& msg);
  bool IsDialogKey(const MSG& msg);
  // Runs a handler; an exception from it is shown in the error box.
  void Guarded(const std::function<void()>& handler);

  std::string title_;
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
};

extern TApplication* Application;

// The full-stop rule of the error box, on its own for tests.
std::wstring ErrorBoxText(const std::string& messageUtf8);
