/*
 * Edits a single string under a filter and tells listeners about it. SetText, and Append through
 * it, pass text through Accepted before storing it, and onValueChanged runs once text holds the
 * new value. Focus begins an edit and may mark the whole text as selected; the next effective
 * Append or Backspace uses that mark up, and EndEdit drops it with the focus.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/data/Registry.h"
#include "engine/ui/UiEvents.h"

namespace tarvelo {

// DecimalNumber turns "-1.2.3a" into "-1.23": a minus is accepted only in first place and a second
// point is refused. The limit counts what is kept, so refused characters use none of it.
std::string InputField::Accepted(const std::string& value) const {
  std::string out;
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
    switch (contentType) {
      case ContentType::Standard:
        if (c == '\n' || c == '\r') continue;
        break;
      case ContentType::IntegerNumber:
        if (!std::isdigit(u) && !(c == '-' && out.empty())) continue;
        break;
      case ContentType::DecimalNumber:
        if (!std::isdigit(u) && !(c == '-' && out.empty()) && !(c == '.' && out.find('.') == std::string::npos))
          continue;
        break;
      case ContentType::Alphanumeric:
        if (!std::isalnum(u)) continue;
        break;
      case ContentType::Code:
        // The 0x80 test keeps out the bytes of multi-byte UTF-8 characters, whatever isalnum says
        // in the current locale.
        if (u >= 0x80 || (!std::isalnum(u) && c != ' ' && c != '-')) continue;
        out += static_cast<char>(std::toupper(u));
        continue;
    }
    out += c;
  }
  return out;
}

void InputField::SetText(const std::string& value) {
  const std::string accepted = Accepted(value);
  if (accepted == text) return;
  text = accepted;
  onValueChanged.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) { text = Accepted(value); }

void InputField::Append(const std::string& typed) {
  if (!interactable || typed.empty()) return;
  // AllSelected reads allSelected_, so its answer is taken before the mark is cleared.
  const bool replace = AllSelected();
  allSelected_ = false;
  SetText(replace ? typed : text + typed);
}

void InputField::Backspace() {
  if (!interactable || text.empty()) return;
  if (AllSelected()) {
    allSelected_ = false;
    SetText("");
    return;
  }
  // Drop one whole UTF-8 character.
  size_t cut = text.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string shorter = text.substr(0, cut);
  text = shorter;
  onValueChanged.Invoke(text);
}

void InputField::Focus() {
  if (!interactable || focused_) return;
  UiEvents::SetFocus(this);
  focused_ = true;
  allSelected_ = selectAllOnFocus && !text.empty();
}

void InputField::EndEdit() {
  const bool wasFocused = focused_;
  // Cleared first, so onEndEdit listeners already see Focused() as false.
  focused_ = false;
  allSelected_ = false;
  if (wasFocused && UiEvents::Focused() == this) UiEvents::SetFocus(nullptr);
  onEndEdit.Invoke(text);
}

void InputField::OnDeactivated() {
  if (focused_) EndEdit();
}

TARVELO_ENUM(InputField::ContentType, "Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Code");

TARVELO_REGISTER(InputField) {
  TARVELO_FIELDS(text, placeholder, characterLimit, contentType, interactable, selectAllOnFocus, fontSize,
                 textColor, backgroundColor, onValueChanged, onEndEdit);
  TARVELO_OPERATIONS(SetText, SetTextWithoutNotify, Focus, EndEdit);
}

}  // namespace tarvelo
