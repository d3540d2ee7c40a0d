// MessageDlg and the real message dialog it shows (see Dialogs.h). The
// dialog is a system dialog (#32770) made from an empty template; its
// controls are laid out in pixels when it starts, from the size of the text.
#include "vcl/Dialogs.h"

#include <algorithm>

#include "vcl/Application.h"
#include "vcl/Form.h"
#include "vcl/VclText.h"

namespace {

// Ids of the controls, as a system message box has them.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;

// Null for mtCustom, which makes MessageDlg fall back to the application's title.
const char* CaptionFor(TMsgDlgType type) {
  switch (type) {
    case mtConfirmation: return "確認";
    case mtError: return "エラー";
    case mtWarning: return "警告";
    case mtInformation: return "情報";
    case mtCustom: break;
  }
  return nullptr;
}

// Null for mtCustom; LayOut then creates no icon and keeps no column free for one.
LPCWSTR IconFor(TMsgDlgType type) {
  switch (type) {
    case mtConfirmation: return MAKEINTRESOURCEW(32514);  // IDI_QUESTION
    case mtError: return MAKEINTRESOURCEW(32513);         // IDI_HAND
    case mtWarning: return MAKEINTRESOURCEW(32515);       // IDI_EXCLAMATION
    case mtInformation: return MAKEINTRESOURCEW(32516);   // IDI_ASTERISK
    case mtCustom: break;
  }
  return nullptr;
}

struct ButtonInfo {
  TMsgDlgBtn button;
  const char* caption;
  int result;
};
// The order matters: InfoOf answers an unlisted button with entry 2, the OK one.
constexpr ButtonInfo kButtons[] = {
    {mbYes, "はい(&Y)", mrYes},
    {mbNo, "いいえ(&N)", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "キャンセル", mrCancel},
};

const ButtonInfo& InfoOf(TMsgDlgBtn button) {
  for (const ButtonInfo& info : kButtons)
    if (info.button == button) return info;
  return kButtons[2];
}

bool Has(const TMsgDlgButtons& buttons, TMsgDlgBtn b) {
  return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
}

// The first of the preferred buttons that is there, else fallback.
int PickResult(const TMsgDlgButtons& buttons, std::initializer_list<TMsgDlgBtn> preferred,
               int fallback) {
  // The order of preferred decides, not that of buttons: with {mbCancel, mbNo, mbOK} preferred, a
  // Yes/No box gives mrNo, and a box with Yes alone gives the fallback.
  for (TMsgDlgBtn b : preferred)
    if (Has(buttons, b)) return InfoOf(b).result;
  return fallback;
}

// Lives on RunMessageDialog's stack for as long as the dialog runs. LayOut fills in font, and
// RunMessageDialog deletes it.
struct DialogState {
  const MessageDialogRequest* request;
  HFONT font;
  int escapeResult;  // 0: Esc does nothing
};

void LayOut(HWND dialog, DialogState& state) {
  const MessageDialogRequest& request = *state.request;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const int margin = ScaleToDisplay(12), gap = ScaleToDisplay(8);
  const int iconSize = GetSystemMetrics(SM_CXICON);
  const int buttonW = ScaleToDisplay(75), buttonH = ScaleToDisplay(25);
  // The negative height asks for the size of the characters, not of the line cell. The font is
  // kept in state because the controls go on using it after LayOut returns.
  state.font = CreateFontW(ScaleToDisplay(-12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           Widen("ＭＳ Ｐゴシック").c_str());

  // DT_CALCRECT draws nothing: it wraps the text at half the screen's width and puts the size
  // needed in right and bottom. The font must be selected first, or the default one would be
  // measured.
  RECT text{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, state.font);
  DrawTextW(dc, request.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);

  LPCWSTR iconName = IconFor(request.type);
  // Unscaled, with a 32 pixel icon, a text of 200 x 16 and two buttons: textX = 12 + 32 + 12 = 56,
  // rowH = 32, buttonsW = 2 * 83 - 8 = 158, clientW = max(268, 182) = 268, clientH = 12 + 32 + 12
  // + 25 + 12 = 93.
  int textX = margin + (iconName ? iconSize + margin : 0);
  int rowH = std::max(static_cast<int>(text.bottom), iconName ? iconSize : 0);
  int buttonsW = static_cast<int>(request.buttons.size()) * (buttonW + gap) - gap;
  int clientW = std::max(textX + static_cast<int>(text.right) + margin, buttonsW + 2 * margin);
  int clientH = margin + rowH + margin + buttonH + margin;

  auto child = [&](const wchar_t* cls, const std::wstring& caption, DWORD style, int id, int x,
                   int y, int w, int h) {
    HWND c = CreateWindowExW(0, cls, caption.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                             dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                             nullptr);
    // A control made by CreateWindowExW starts with the system font, in which the measured text
    // size would not fit.
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    return c;
  };
  if (iconName) {
    HWND icon = child(L"STATIC", L"", SS_ICON, kIconId, margin, margin, iconSize, iconSize);
    // The icon is a shared system one, so nobody destroys it.
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
  }
  child(L"STATIC", request.text, SS_LEFT | SS_NOPREFIX, kTextId, textX,
        margin + (rowH - text.bottom) / 2, text.right, text.bottom);

  // Enter's answer: OK, else Yes, else the first button, so {mbNo, mbCancel} gives mrNo.
  int defaultResult = PickResult(request.buttons, {mbOK, mbYes},
                                 request.buttons.empty() ? mrOk : InfoOf(request.buttons[0]).result);
  int x = (clientW - buttonsW) / 2, y = clientH - margin - buttonH;
  HWND defaultButton = nullptr;
  for (TMsgDlgBtn b : request.buttons) {
    const ButtonInfo& info = InfoOf(b);
    bool isDefault = info.result == defaultResult;
    // The control's id is the button's result, which lets MessageDialogProc hand the id of a click
    // straight to EndDialog.
    HWND button = child(L"BUTTON", Widen(info.caption),
                        WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), info.result,
                        x, y, buttonW, buttonH);
    if (isDefault) defaultButton = button;
    x += buttonW + gap;
  }
  SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultResult), 0);

  // The sizes so far are of the client area; this adds the frame and the caption.
  RECT outer{0, 0, clientW, clientH};
  AdjustWindowRectEx(&outer, GetWindowLongW(dialog, GWL_STYLE), FALSE,
                     GetWindowLongW(dialog, GWL_EXSTYLE));
  int w = outer.right - outer.left, h = outer.bottom - outer.top;
  // Centred on the screen; max keeps the top left corner visible when the window is larger than
  // the screen.
  SetWindowPos(dialog, nullptr, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2),
               std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2), w, h, SWP_NOZORDER);
  SetWindowTextW(dialog, request.caption.c_str());
  if (defaultButton) SetFocus(defaultButton);
}

INT_PTR CALLBACK MessageDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it; messages that come earlier take the default branch,
  // which doesn't use it.
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      // Stored before LayOut creates the controls, since WM_COMMAND reads state without testing
      // it.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      LayOut(dialog, *reinterpret_cast<DialogState*>(lParam));
      return FALSE;  // the focus is set
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id == IDCANCEL) {  // Esc
        // With no Cancel, No or OK button escapeResult is 0, and the dialog stays open.
        if (state->escapeResult) EndDialog(dialog, state->escapeResult);
        return TRUE;
      }
      if (HIWORD(wParam) == BN_CLICKED) EndDialog(dialog, id);
      return TRUE;
    }
    case WM_CLOSE:
      // Closing the window gives mrCancel whichever buttons are shown, while Esc goes by
      // escapeResult.
      EndDialog(dialog, mrCancel);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int RunMessageDialog(const MessageDialogRequest& request) {
  // An empty template: style, no controls, no menu, the standard class,
  // an empty title (set later). Word-aligned, as the system requires.
  alignas(4) WORD templ[16] = {};
  // The header takes 18 of the 32 bytes; the zero words after it stand for no menu, the standard
  // class and an empty title.
  auto* header = reinterpret_cast<DLGTEMPLATE*>(templ);
  // Without WS_VISIBLE the window appears only after WM_INITDIALOG, when LayOut has sized and
  // filled it.
  header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DialogState state{&request, nullptr,
                    PickResult(request.buttons, {mbCancel, mbNo, mbOK}, 0)};
  INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), header, request.owner,
                                           MessageDialogProc, reinterpret_cast<LPARAM>(&state));
  // Only now are the controls that used the font gone. It is still null when the dialog could not
  // be created, as LayOut never ran.
  if (state.font) DeleteObject(state.font);
  return static_cast<int>(result);
}

int MessageDlg(const std::string& messageUtf8, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  const char* caption = CaptionFor(type);
  // The unnamed last parameter has no effect.
  return CaptionedMessageDlg(caption ? caption : Application->Title(), messageUtf8, type,
                             std::move(buttons));
}

int CaptionedMessageDlg(const std::string& captionUtf8, const std::string& messageUtf8,
                        TMsgDlgType type, TMsgDlgButtons buttons) {
  MessageDialogRequest request;
  // As the owner, the active window is disabled while the dialog runs; it is null when this thread
  // has no active window.
  request.owner = GetActiveWindow();
  request.caption = Widen(captionUtf8);
  request.text = Widen(messageUtf8);
  request.type = type;
  request.buttons = std::move(buttons);
  return Outside().messageDialog(request);
}
