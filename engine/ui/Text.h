#pragma once
// A label. With `richText` on, the colour, bold and size markup styles parts of the text and
// is not shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Color.h"
#include "engine/ui/TextAnchor.h"

namespace tarvelo {

class Text : public Component {
  TARVELO_COMPONENT(Text)

 public:
  std::string text;
  float fontSize = 24;
  Color color{0.2f, 0.2f, 0.2f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  bool bold = false;
  bool wrap = true;
  bool raycastTarget = false;

  // What the player reads: the text without its markup.
  std::string ShownText() const;
  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace tarvelo
