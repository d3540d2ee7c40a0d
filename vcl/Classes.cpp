// TObject, TComponent and TShiftState (see Classes.h).
#include "vcl/Classes.h"

#include <algorithm>

void TObject::Dispatch(TMessage& message) { DefaultHandler(message); }

void TObject::DefaultHandler(TMessage&) {}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  // Each owned component unlinks itself from owned_ as it goes.
  while (!owned_.empty()) delete owned_.back();
  if (owner_) {
    auto& siblings = owner_->owned_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

TShiftState TShiftState::Current() {
  unsigned keys = 0;
  if (GetKeyState(VK_SHIFT) < 0) keys |= ssShift;
  if (GetKeyState(VK_MENU) < 0) keys |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) keys |= ssCtrl;
  return TShiftState(keys);
}
