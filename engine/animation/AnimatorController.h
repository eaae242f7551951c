#pragma once
// What an animation controller plays, a content resource shared by every figure that names it:
// parameters (float, int, bool, trigger), states that play a clip or a 1-D blend of clips by a
// parameter, and transitions between states with conditions and a cross-fade.
#include <string>
#include <vector>

#include "engine/animation/AnimClip.h"

namespace tarvelo {

enum class AnimParameterType { Float, Int, Bool, Trigger };

struct AnimParameter {
  std::string name;
  AnimParameterType type = AnimParameterType::Float;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

// If: a bool or trigger is set; IfNot: it is not; Greater/Less/Equals/NotEqual against threshold.
enum class AnimConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
  std::string parameter;
  AnimConditionMode mode = AnimConditionMode::If;
  float threshold = 0;
};

struct BlendPoint {
  const AnimClip* clip = nullptr;
  float threshold = 0;  // the parameter's value at which this clip plays alone
};

struct AnimState {
  std::string name;
  const AnimClip* clip = nullptr;  // a state of one clip
  std::string blendParameter;      // with blend points: a 1-D blend by this parameter
  std::vector<BlendPoint> blend;   // by rising threshold
  float speed = 1;
};

struct AnimTransition {
  std::string from;  // empty: from any state (never into the state itself)
  std::string to;
  std::vector<AnimCondition> conditions;  // all must hold; triggers they name are used up
  float duration = 0.25f;                 // seconds of cross-fade; 0 cuts
  float exitTime = -1;                    // >= 0: not before this share of the state's length
};

struct AnimatorController {
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;  // the first is where the figure starts
  std::vector<AnimTransition> transitions;
};

}  // namespace tarvelo
