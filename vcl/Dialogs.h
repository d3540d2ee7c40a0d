// MessageDlg: a modal message box of the layer, centred on the screen, with
// a caption and an icon for its type and the given buttons in the given
// order. Texts are UTF-8.
//
// | type           | caption  | icon          |
// | mtConfirmation | "確認"   | question mark |
// | mtError        | "エラー" | stop          |
// | mtWarning      | "警告"   | exclamation   |
// | mtInformation  | "情報"   | information   |
// | mtCustom       | title    | none          |
//
// Buttons: mbYes "はい(&Y)", mbNo "いいえ(&N)", mbOK "OK", mbCancel
// "キャンセル". The default button is OK if present, else Yes, else the
// first. Esc presses Cancel, else No, else OK, and does nothing when none
// of them is there. The close box gives mrCancel.
#pragma once

#include <string>

#include "vcl/SystemCalls.h"

// Shows the box (through Outside().messageDialog) and returns the modal
// result of the button pressed. helpContext is not used.
int MessageDlg(const std::string& messageUtf8, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext);

// As MessageDlg, with the given caption in place of the type's (the type
// still chooses the icon): a "確認" box with the information icon.
int CaptionedMessageDlg(const std::string& captionUtf8, const std::string& messageUtf8,
                        TMsgDlgType type, TMsgDlgButtons buttons);

// The real dialog behind Outside().messageDialog: modal, owned by
// request.owner; returns the modal result.
int RunMessageDialog(const MessageDialogRequest& request);
