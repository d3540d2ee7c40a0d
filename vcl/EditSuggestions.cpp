// See EditSuggestions.h. COM is set up on the GUI thread at the first
// field (and stays so, as the taskbar's list keeps it).
#include "vcl/EditSuggestions.h"

#include <objbase.h>
#include <shldisp.h>
#include <shlguid.h>

#include <cstring>

#include "vcl/VclText.h"

// The list the autocomplete enumerates: a copy of the texts, and the
// place an enumeration has come to.
class SuggestionStrings : public IEnumString {
 public:
  SuggestionStrings() = default;

  // Rewinds too, since a place in the old list may lie past the end of the new one.
  void Set(std::vector<std::wstring> strings) {
    strings_ = std::move(strings);
    at_ = 0;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumString)) {
      *out = static_cast<IEnumString*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // Each text handed out is the caller's, in memory of CoTaskMemAlloc.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, LPOLESTR* texts, ULONG* fetched) override {
    // Without fetched a caller can learn the count only from the result, which is enough for one
    // text but not for several.
    if (!texts || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && at_ < strings_.size()) {
      const std::wstring& s = strings_[at_];
      auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
      // The place stays on the text that could not be copied; those already copied are still
      // reported, with S_FALSE.
      if (!copy) break;
      std::memcpy(copy, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
      texts[n++] = copy;
      ++at_;
    }
    if (fetched) *fetched = n;
    // With five texts and the place at 4, a request for 3 hands out one, sets fetched to 1 and
    // gives S_FALSE.
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    at_ += count;
    // Landing exactly on the end still succeeds; going past it stops at the end, so from 1 of 3 a
    // skip of 5 leaves 3.
    if (at_ <= strings_.size()) return S_OK;
    at_ = strings_.size();
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumString** out) override {
    if (!out) return E_POINTER;
    // The clone's first count is the caller's, so no AddRef is needed; its place then moves
    // independently.
    auto* clone = new SuggestionStrings();
    clone->strings_ = strings_;
    clone->at_ = at_;
    *out = clone;
    return S_OK;
  }

 private:
  // Private, so that Release is the way to destroy a list.
  virtual ~SuggestionStrings() = default;

  // Starts at 1 for the creator's own reference.
  LONG refs_ = 1;
  std::vector<std::wstring> strings_;
  std::size_t at_ = 0;
};

// When attaching fails, autoComplete_ stays null but the list exists, so SetStrings and Enumerated
// still work.
EditSuggestions::EditSuggestions(HWND edit) : strings_(new SuggestionStrings()) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // S_FALSE when set up already: fine
  IAutoComplete2* made = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IID_IAutoComplete2,
                              reinterpret_cast<void**>(&made))) ||
      !made)
    return;
  if (FAILED(made->Init(edit, static_cast<IUnknown*>(static_cast<IEnumString*>(strings_)), nullptr, nullptr))) {
    made->Release();
    return;
  }
  made->SetOptions(ACO_AUTOSUGGEST | ACO_UPDOWNKEYDROPSLIST);
  autoComplete_ = made;
}

EditSuggestions::~EditSuggestions() {
  if (autoComplete_) autoComplete_->Release();
  // Drops this object's count only; the list lives on while the autocomplete holds one.
  strings_->Release();
}

void EditSuggestions::SetStrings(const std::vector<std::string>& utf8) {
  std::vector<std::wstring> wide;
  for (const std::string& s : utf8) wide.push_back(Widen(s));
  strings_->Set(std::move(wide));
}

std::vector<std::string> EditSuggestions::Enumerated() const {
  IEnumString* list = strings_;
  // The place is shared with the autocomplete's enumeration, hence the rewind before and after the
  // walk.
  list->Reset();
  std::vector<std::string> texts;
  LPOLESTR text = nullptr;
  ULONG fetched = 0;
  while (list->Next(1, &text, &fetched) == S_OK && fetched == 1) {
    texts.push_back(Utf8(text));
    CoTaskMemFree(text);
  }
  list->Reset();
  return texts;
}
