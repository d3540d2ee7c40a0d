// TForm: a top-level window holding controls, with a caption, a border
// style, a menu, a font that every control on it uses, a position rule and
// a modal mode.
//
// - Position: poDesigned puts the window where SetBounds says (screen
//   pixels at 96 dpi); poScreenCenter centres it on the screen and
//   poMainFormCenter on the application's main form (kept on the screen),
//   at its first showing only; afterwards it shows where it was left.
// - Close: a modal form ends its modal loop with mrCancel; the main form
//   tells the application to terminate; any other form hides.
// - Automatic scroll bars: when the client area is narrower or lower than
//   the extent of the visible controls, a scroll bar for that direction
//   appears. Controls anchored to both opposite edges of a direction do not
//   count for it (they follow the window instead).
// - Keys: Tab and Shift+Tab move the focus through the tab stops in tab
//   order (containers are entered in their own tab order); Enter clicks the
//   focused button, or else the default button if there is one, or else
//   goes to the focused control like any key; Esc clicks the cancel button
//   if there is one, or else goes to the focused control.
// - Key preview: with KeyPreview set, OnKeyDown sees every key press meant
//   for the form or one of its controls after the menu's shortcuts and
//   before the form's own keys and the focused control; a handler that sets
//   Key to 0 consumes the press.
// - Focus: when the form is activated again, the control that last had the
//   focus gets it back (at the first activation, the first tab stop).
#pragma once

#include <string>

#include "vcl/WinControl.h"

class TMainMenu;
class TButton;

enum TFormBorderStyle { bsSizeable, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };

// Modal results: the ids of the standard buttons.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
using TModalResult = int;

class TForm : public TWinControl {
 public:
  // Creates the hidden window. A form created while the application has a
  // main form is owned by it (kept above it, no taskbar entry of its own).
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetCaption(const std::string& utf8);
  std::string Caption() const;
  void SetBorderStyle(TFormBorderStyle style);
  void SetBorderIcons(TBorderIcons icons);
  void SetPosition(TPosition position) { position_ = position; }
  // The inner size, 96-dpi pixels; the outer size follows from the border.
  void SetClientSize(int width, int height);
  // The smallest client size (96-dpi pixels) a user can drag the form to.
  void SetMinClientSize(int width, int height) {
    minClientWidth_ = width;
    minClientHeight_ = height;
  }
  // Face (UTF-8) and height in 96-dpi pixels (negative: character height).
  void SetFont(const std::string& faceUtf8, int height);
  HFONT FontHandle() const override { return font_; }
  // The form that control sits on, or null.
  static TForm* Of(TWinControl* control) { return dynamic_cast<TForm*>(control->Root()); }
  void SetMenu(TMainMenu* menu);
  TMainMenu* Menu() const { return menu_; }
  void SetIcon(HICON icon);

  TNotifyEvent OnCreate;
  // Runs OnCreate; the application calls it once the form is constructed.
  // An exception from the handler is shown and creation goes on.
  void DoCreate();

  // Shows the window with the given show command and activates it, unless
  // the command says not to (SW_SHOWNOACTIVATE, SW_SHOWNA, the minimised ones).
  void Show(int showCommand = SW_SHOW);
  void Hide();
  void Close();
  // Disables the application's other windows, shows the form and handles
  // messages until ModalResult becomes non-zero (or the application is
  // terminated: mrCancel); then hides it, enables the others again and
  // returns the result.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  bool Modal() const { return modal_; }

  void SetKeyPreview(bool preview) { keyPreview_ = preview; }
  bool KeyPreview() const { return keyPreview_; }
  TKeyEvent OnKeyDown;
  // Offers a key press to OnKeyDown when KeyPreview is set; true when the
  // handler consumed it.
  bool PreviewKey(WORD key, TShiftState shift);

  // Tab, Shift+Tab, Enter and Esc as the form handles them; true when handled.
  bool DialogKey(WORD key, TShiftState shift);
  // Alt and a letter or digit (no Ctrl): the first button or check box of
  // the form (creation order, controls that can take the focus) whose
  // caption marks that access letter ("(&A)") is clicked; true then. A key
  // no control of the form marks is left to the menu bar.
  bool AccessKey(WORD key, TShiftState shift);
  // Moves the focus to the next (or previous) tab stop after the focused one.
  void SelectNext(bool forward);

  void Dispatch(TMessage& message) override;

 protected:
  void WMGetMinMaxInfo(TMessage& message);  // the minimum client size
  CreateParams WindowParams() const override;
  void ApplyBounds() override;
  void Realign() override;
  POINT ScrollOffset() const override { return scroll_; }

  void WMCommand(TMessage& message) override;  // menu commands, then children
  void WMSize(TMessage& message) override;     // anchors and scroll bars
  void WMClose(TMessage& message);             // the close box, Alt+F4
  void WMActivate(TMessage& message);          // keep and restore the focus
  void WMScroll(TMessage& message);            // WM_HSCROLL and WM_VSCROLL

 private:
  void ApplyStyle();
  void UpdateScrollBars();
  TButton* DefaultButton();
  TButton* CancelButton();
  // Where the window goes at its first showing, for a centred position.
  POINT CentredPlace() const;

  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  bool shownBefore_ = false;
  int clientWidth_ = 0, clientHeight_ = 0;  // set by SetClientSize
  int minClientWidth_ = 0, minClientHeight_ = 0;  // set by SetMinClientSize
  HFONT font_ = nullptr;
  TMainMenu* menu_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool keyPreview_ = false;
  HWND savedFocus_ = nullptr;
  POINT scroll_{0, 0};
  bool updatingScrollBars_ = false;
};
