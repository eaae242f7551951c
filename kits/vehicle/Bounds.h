#pragma once
// The bounds measure: the largest half-size of the box around everything an object and its
// active children draw (their mesh renderers, enabled or not), in world units, the box lying
// along the object's own axes (so a wheel's measure does not change as it rolls or the car
// turns). 0 when the object draws nothing. Used to size a physics wheel from the wheel model
// fitted to it.
namespace tarvelo {

class GameObject;

float MaxBoundsExtent(GameObject& object);

}  // namespace tarvelo
