#pragma once
// Ease curves: progress 0..1 in, eased progress 0..1 out.
namespace tarvelo {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

float Evaluate(Ease ease, float t);

}  // namespace tarvelo
