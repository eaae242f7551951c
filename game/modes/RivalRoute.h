#pragma once
// Keeps a drift rival on the streets: the kit's AI car drives straight at its target, which
// through a city grid means into the buildings between it and the lit cone. This component
// plans the way along the road graph instead (crossing to crossing, the shortest by length)
// and hands the AI the next point of it, the cone itself once on its street.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class AiCarController;
class RoadGraph;

class RivalRoute : public Component {
  TARVELO_COMPONENT(RivalRoute)
 public:
  std::string goalTag = "Cone";  // the goal: the active object with this tag nearest the car
  Handle<RoadGraph> roads;       // empty: the scene's road graph
  float reachRadius = 9;         // metres from a crossing at which the next point is taken
  float replanTime = 0.5f;       // seconds between plans

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDeactivated() override;
  void OnDestroyed() override;

  // The way from `from` to `to` over the graph's lanes: the crossings to pass, then `to`. The
  // crossing nearest `from` is left out when `from` already lies beyond it on the way to the
  // next one, and likewise the last crossing when `to` lies before it.
  static std::vector<glm::vec3> Route(const RoadGraph& graph, const glm::vec3& from, const glm::vec3& to);

  // Where the AI is sent now (for tests).
  glm::vec3 NextPoint() const;

 private:
  void Plan();

  Fresh<Handle<GameObject>> mark_;  // the point the AI drives at, outside the car
  Fresh<Handle<AiCarController>> ai_;
  Fresh<std::vector<glm::vec3>> route_;
  Fresh<float> wait_;
};

}  // namespace tarvelo
