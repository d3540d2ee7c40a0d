// TWinControl: a control of the layer, backed by one window. Every control
// here is a window: either a native control (EDIT, BUTTON, LISTBOX, ...)
// subclassed so that its messages pass through Dispatch, or a window of the
// layer's own class (forms, panels, images).
//
// Geometry is given in pixels at 96 dots per inch and scaled to the
// display's density when applied. A control keeps its designed rectangle
// and its anchors: when its parent is resized, a control anchored to two
// opposite edges stretches, one anchored to the right or bottom edge moves.
//
// One place maps a window handle to its control (FindControl); a handle of
// no control of ours gives null. All of this runs on the GUI thread.
#pragma once

#include <string>
#include <vector>

#include "vcl/Classes.h"

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

// Pixels at 96 dpi to pixels at the display's density.
int ScaleToDisplay(int pixels96);

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The control's window. Controls get it when they are given a parent;
  // forms when they are constructed.
  HWND Handle() const { return handle_; }
  TWinControl* Parent() const { return parent_; }
  // Places the control in parent and creates its window there.
  void SetParent(TWinControl* parent);

  // Designed rectangle in the parent's client area, 96-dpi pixels.
  void SetBounds(int left, int top, int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetAnchors(TAnchors anchors);
  TAnchors Anchors() const { return anchors_; }

  bool Enabled() const;
  // Disabling a control that holds the focus hands the focus to its form.
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);

  // Tab order among the siblings; only tab stops take the focus by Tab.
  void SetTabOrder(int order) { tabOrder_ = order; }
  int TabOrder() const { return tabOrder_; }
  void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
  bool TabStop() const { return tabStop_; }
  bool CanFocus() const;
  void SetFocus();
  bool Focused() const;

  const std::vector<TWinControl*>& Controls() const { return children_; }
  // The top-level control this one sits on (its form; itself for a form).
  TWinControl* Root();
  // The font the control's window is given: its parent's, up to the form,
  // which has its own. Null: the system's.
  virtual HFONT FontHandle() const { return parent_ ? parent_->FontHandle() : nullptr; }

  // Routes the messages the layer handles to the wrappers below; every
  // other message goes to DefaultHandler.
  void Dispatch(TMessage& message) override;
  // The system's own handling: the native control's, or DefWindowProc.
  void DefaultHandler(TMessage& message) override;

  // The control whose window is hwnd, or null.
  static TWinControl* FindControl(HWND hwnd);

 protected:
  // The window to create: class, styles and text. Called by SetParent.
  struct CreateParams {
    const wchar_t* className = nullptr;  // null: the layer's own class
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring text;
  };
  virtual CreateParams WindowParams() const = 0;
  // Makes the window (a form calls this itself, with no parent).
  void CreateHandle(HWND parentWindow, HMENU menuOrId);
  // Puts the window at its place for the parent's current client size.
  virtual void ApplyBounds();
  // Lays the children out again after a size change or a scroll.
  virtual void Realign();
  // The scroll offset that a parent applies to its children (forms scroll).
  virtual POINT ScrollOffset() const { return POINT{0, 0}; }
  // Called after the window exists, to set fonts and state on it.
  virtual void HandleCreated() {}

  // Message wrappers; each handles one message.
  virtual void WMCommand(TMessage& message);  // a child's notification or a menu command
  virtual void WMSize(TMessage& message);     // re-anchor the children
  virtual void WMNotify(TMessage& message);   // a child's WM_NOTIFY
  // A notification (BN_CLICKED, LBN_DBLCLK, ...) that this control sent to
  // its parent, routed back here.
  virtual void CommandNotify(WORD code) { (void)code; }
  // A WM_NOTIFY that this control sent to its parent, routed back here.
  // True when handled, with the result to return in result.
  virtual bool Notification(NMHDR& header, LRESULT& result) {
    (void)header;
    (void)result;
    return false;
  }

 public:
  // Internal: the window procedures of the layer reach objects through these.
  static LRESULT CALLBACK OwnWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The procedure of the native controls the layer takes over.
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CallNative(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void RecordMargins();
  LRESULT Deliver(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
  bool subclassed_ = false;
  TWinControl* parent_ = nullptr;
  std::vector<TWinControl*> children_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAnchors anchors_ = akLeft | akTop;
  // Distances to the parent's right and bottom edges when the control was
  // placed, in display pixels; anchored controls keep them.
  int rightMargin_ = 0, bottomMargin_ = 0;
  int tabOrder_ = -1;
  bool tabStop_ = false;
};

// The window class name of the layer's own windows.
extern const wchar_t kLayerWindowClass[];
