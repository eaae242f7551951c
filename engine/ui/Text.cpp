#include "engine/ui/Text.h"

#include "engine/data/Registry.h"
#include "engine/ui/RichText.h"

namespace tarvelo {

std::string Text::ShownText() const { return richText ? StripRichText(text) : text; }

TARVELO_ENUM(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
             "LowerLeft", "LowerCenter", "LowerRight");

TARVELO_REGISTER(Text) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Field("richText", &Text::richText);
  t.Field("bold", &Text::bold);
  t.Field("wrap", &Text::wrap);
  t.Field("raycastTarget", &Text::raycastTarget);
  t.Operation("SetText", &Text::SetText);
}

}  // namespace tarvelo
