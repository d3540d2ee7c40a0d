// The exception class of the window layer. A handler that throws one has it
// caught by the layer's message handling and shown in the application's
// error box (TApplication::ShowException); the program then goes on.
//
// Message is UTF-8 text, as every user-facing text of the layer is.
#pragma once

#include <string>

class Exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  virtual ~Exception() = default;

  std::string Message;  // UTF-8; may be empty
};

// A list or a window refused more data ("行を挿入できません" for a list box).
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// An operation the object's state does not allow (a visible form made modal).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};
