// TEdit: a single-line edit field with no length limit. Text is UTF-8.
#pragma once

#include <string>

#include "vcl/WinControl.h"

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);

  std::string Text() const;
  // The text as the user typed it, UTF-16.
  std::wstring WideText() const;
  void SetText(const std::string& utf8);
  // Sets the text as UTF-16, exactly (what WideText gave back).
  void SetWideText(const std::wstring& text);
  // Empties the field.
  void Clear();

 protected:
  CreateParams WindowParams() const override;
  void HandleCreated() override;  // lifts the system's default limit
};
