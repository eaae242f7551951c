#pragma once
// A one-line text field. Typing changes `text` and runs onValueChanged; finishing the edit
// (Enter, a press elsewhere, or EndEdit) runs onEndEdit with the text. With `selectAllOnFocus`
// (the default) the text is selected when the field takes the focus, so the first character
// typed (or a backspace) replaces it, as on a phone's name field.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/SceneEvent.h"
#include "engine/data/Color.h"
#include "engine/ui/UiPointerTarget.h"

namespace tarvelo {

class InputField : public Component, public UiPointerTarget {
  TARVELO_COMPONENT(InputField)

 public:
  // Code: capital letters (small ones typed are raised), digits, blanks and hyphens, the
  // characters of codes and number plates.
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Code };

  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // 0: no limit
  ContentType contentType = ContentType::Standard;
  bool interactable = true;
  bool selectAllOnFocus = true;
  float fontSize = 24;
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  Color backgroundColor{1, 1, 1, 1};
  SceneEvent<const std::string&> onValueChanged;
  SceneEvent<const std::string&> onEndEdit;

  // Replaces the text (cut to what the field accepts) and runs onValueChanged if it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  // Typed characters: those the content type refuses are dropped.
  void Append(const std::string& typed);
  void Backspace();
  bool Focused() const { return focused_; }
  bool AllSelected() const { return focused_ && allSelected_; }
  void Focus();
  // Ends the edit: onEndEdit runs with the text (also when nothing was typed, as after a tap).
  void EndEdit();
  std::string Accepted(const std::string& value) const;

  bool AcceptsPointer() const override { return interactable; }
  bool TakesFocus() const override { return interactable; }
  void OnPointerDown(const PointerEvent&) override { Focus(); }
  void OnDeactivated() override;

 private:
  // The edit in progress; a copy has not taken the focus.
  Fresh<bool> focused_;
  Fresh<bool> allSelected_;
};

}  // namespace tarvelo
