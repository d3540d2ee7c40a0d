// The texts an edit field offers as the user types: the system's own
// autocomplete (IAutoComplete2, its drop-down under the field) over a list
// of the program's (an IEnumString of our own). The list can change at any
// time; the drop-down asks for it afresh each time it opens.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct IAutoComplete2;
class SuggestionStrings;

class EditSuggestions {
 public:
  // Attaches the autocomplete to the edit (a no-op where the system has
  // none: the field then works as before).
  explicit EditSuggestions(HWND edit);
  ~EditSuggestions();
  EditSuggestions(const EditSuggestions&) = delete;
  EditSuggestions& operator=(const EditSuggestions&) = delete;

  // The texts offered, UTF-8, in order.
  void SetStrings(const std::vector<std::string>& utf8);
  // The texts as the autocomplete gets them: its enumeration from the start.
  std::vector<std::string> Enumerated() const;
  // Whether the system's autocomplete took the field.
  bool Attached() const { return autoComplete_ != nullptr; }

 private:
  SuggestionStrings* strings_ = nullptr;  // counted: the autocomplete holds it too
  IAutoComplete2* autoComplete_ = nullptr;
};
