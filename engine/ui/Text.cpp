/*
 * Gives the label its displayed text and registers its fields, the SetText operation and the
 * anchor names, which stand in the same order as the enumerators of TextAnchor.
 */
#include "engine/ui/Text.h"

#include "engine/data/Registry.h"
#include "engine/ui/RichText.h"

namespace tarvelo {

std::string Text::ShownText() const { return richText ? StripRichText(text) : text; }

TARVELO_ENUM(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
             "LowerLeft", "LowerCenter", "LowerRight");

TARVELO_REGISTER(Text) {
  TARVELO_FIELDS(text, fontSize, color, alignment, richText, bold, wrap, raycastTarget);
  t.Range("fontSize", &Text::fontSize, 1.0f, 1000.0f);
  TARVELO_OPERATIONS(SetText);
}

}  // namespace tarvelo
