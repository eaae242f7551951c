#pragma once
// The mission records of the open world, authored in the scene as GameController.missions.
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace tarvelo {

class GameObject;

enum class MissionType { checkPoints = 0, stunts = 1, earnWithDrift = 2, destruction = 3, taxi = 4, parking = 5 };

// Dialogue lines shown with a mission offer; content only.
struct PlayerDriver {
  std::vector<std::string> Dialogue;
};

struct Challanger {
  std::string name;
  std::vector<std::string> Dialogue;
};

struct Missions {
  PlayerDriver player;
  Challanger challanger;
  MissionType missionType = MissionType::checkPoints;
  Handle<GameObject> missionPrefab;  // the trigger in the world (tag "mission")
  Handle<GameObject> missionItems;   // checkpoints, boxes, end trigger, taxi or drift props
  std::string missionStatement;
  int savedTimeForMissionFail = 0;
  int givenTime = 0;
  int reduceTime_ForNextMission = 0;
  int minimumtime_ForMission = 0;
  int scoreReward = 0;
  int successCounter = 0;
  int distenceToCover = 0;
  int boxesToDistruct = 0;
  int driftPointsToEarn = 0;
  int checkPointsToPick = 0;
  Handle<GameObject> startpos;
  Handle<GameObject> afterMissionPos;
  bool isCompletedOnce = false;
  bool minimumTimeReached = false;
};

}  // namespace tarvelo
