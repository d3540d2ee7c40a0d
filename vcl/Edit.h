// TEdit: a single-line edit field with no length limit. Text is UTF-8. It
// may offer texts as the user types (SetSuggestions: the system's
// autocomplete, vcl/EditSuggestions.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/EditSuggestions.h"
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
  // The texts offered as the user types, in order (the autocomplete is
  // attached at the first call); Suggestions gives them back as the
  // autocomplete enumerates them.
  void SetSuggestions(const std::vector<std::string>& utf8);
  std::vector<std::string> Suggestions() const;

 protected:
  CreateParams WindowParams() const override;
  void HandleCreated() override;  // lifts the system's default limit

 private:
  std::unique_ptr<EditSuggestions> suggestions_;
};
