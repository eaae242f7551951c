/*
 * Matches the text in what against fixed names, then against two prefixes, and reads DrivingInput
 * or Input anew on each call, with no value kept between frames.
 */
#include "engine/input/InputReadout.h"

#include <cstdio>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace tarvelo {
namespace {

std::string Number(float v) {
  char buf[32];
  // -0.00 reads as 0.00.
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v) + 0.0);
  std::string s = buf;
  // Adding 0.0 only cures an exact negative zero; -0.004 still prints as "-0.00" and is caught
  // here.
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

std::string InputReadout::Reading() const {
  const std::string_view w = what;
  if (w == "steer") return Number(DrivingInput::Read().steer);
  if (w == "throttle") return Number(DrivingInput::Read().throttle);
  if (w == "brake") return Number(DrivingInput::Read().brake);
  if (w == "handbrake") return DrivingInput::Read().handbrake ? "on" : "off";
  if (w == "tilt") return Number(Input::Tilt().x) + " " + Number(Input::Tilt().y);
  if (w == "scheme") return std::to_string(static_cast<int>(DrivingInput::Scheme()));
  // The prefix is five characters long, so "axis:Horizontal" passes on "Horizontal".
  if (w.starts_with("axis:")) return Number(Input::GetAxis(w.substr(5)));
  if (w.starts_with("key:")) return Input::GetKey(w.substr(4)) ? "down" : "up";
  return "?";
}

void InputReadout::OnAfterFrame() {
  // An object with no Text is left alone, and its reading is not computed.
  if (auto* text = gameObject().GetComponent<Text>()) text->SetText(Reading());
}

TARVELO_REGISTER(InputReadout) { TARVELO_FIELDS(what); }

}  // namespace tarvelo
