// The roots of the layer: messages, objects that dispatch them, components
// that own other components, and the event types that forms bind their
// handlers to.
//
// Ownership: a component given an owner is destroyed by that owner, after
// the owner's own destructor body, last created first. A component destroyed
// earlier leaves its owner's list on its own.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// One window message as the layer hands it to Dispatch. Result is what the
// window procedure returns.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

class TObject {
 public:
  virtual ~TObject() = default;
  // Hands the message to the object's handler for it. The base has none and
  // passes every message to DefaultHandler; classes override Dispatch to
  // route the messages they handle and call the inherited Dispatch for the
  // rest.
  virtual void Dispatch(TMessage& message);
  // What happens to a message nobody handled: nothing, for a plain object.
  virtual void DefaultHandler(TMessage& message);
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);  // owner may be null: nobody owns it
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }

 private:
  TComponent* owner_;
  std::vector<TComponent*> owned_;
};

// Modifier keys held with a key press.
class TShiftState {
 public:
  enum Key : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
  TShiftState() = default;
  explicit TShiftState(unsigned keys) : keys_(keys) {}
  bool Contains(Key key) const { return (keys_ & key) != 0; }
  // The modifiers held now, as the keyboard state of this thread says.
  static TShiftState Current();

 private:
  unsigned keys_ = 0;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is the virtual-key code; a handler that sets it to 0 consumes the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

// Binds a handler method of a form to an event: Handler(this, &TForm1::X).
template <class Form, class... Args>
std::function<void(Args...)> Handler(Form* form, void (Form::*method)(Args...)) {
  return [form, method](Args... args) { (form->*method)(std::forward<Args>(args)...); };
}
