// The open-world controller's missions: the offer, the clock and progress displays, success,
// failure, going back to free roaming, the mode continuations and the result-screen videos.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/ModeHandler.h"
#include "game/modes/DriftCtrl.h"
#include "game/modes/ParkingMissionController.h"
#include "game/modes/TaxiMissionController.h"
#include "game/openworld/CarController.h"
#include "game/openworld/DirectionArrow.h"
#include "game/openworld/GameController.h"
#include "game/openworld/Toggles.h"
#include "game/state/GlobalValue.h"
#include "game/state/PlayerData.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"

namespace tarvelo {

using toggles::SetActive;
using toggles::SetText;

namespace {

// Does nothing for an empty handle or an object without a ChaseCamera component, so callers can
// pass a scene's camera unchecked.
void SetCameraMode(const Handle<GameObject>& cameraObject, ChaseCameraMode mode) {
  if (!cameraObject) return;
  if (auto* camera = cameraObject->GetComponent<ChaseCamera>()) camera->SetMode(mode);
}

}  // namespace

// ---- The offer ----

void GameController::SetCurrentMission(MissionType /*type*/, int index) {
  // A bad index leaves the current offer untouched. Past this check TrigMission() finds a record,
  // which is why its result is used without a null test below.
  if (index < 0 || index >= static_cast<int>(missions.size())) return;
  // A second trigger replaces the offer; the countdown goes on where it was.
  trigMission = index;
  ShowMissionStatement(TrigMission()->missionStatement, true);
}

void GameController::ShowMissionStatement(const std::string& statment, bool status) {
  SetText(mission_txt, statment);
  SetActive(missionPanel, status);
  // The seconds come from the record at trigMission, so that index has to be set before this call;
  // without a record the old text stays.
  if (const Missions* m = TrigMission()) SetText(Statement_timer_txt, std::to_string(m->givenTime) + " sec");
}

void GameController::MissionReject() {
  AutoMission = false;
  timer = 7;
}

// The controls go off first and come back on at the end of EnterIntoMission, once the car has been
// given its mission.
void GameController::MissionAccept() {
  StartRoutine(InActiveMissionPrefab(false, 0));
  ShowMissionStatement("", false);
  Controlls(false);
  SetActive(stunts, false);
  EnterIntoMission();
  AutoMission = false;
  timer = 7;
}

// Shared by an accepted offer and by the drift mode start; both set trigMission beforehand,
// because the car receives that index rather than the record.
void GameController::EnterIntoMission() {
  if (!TrigMission()) return;  // a countdown without an offer has nothing to start
  if (currentPlayer) {
    if (auto* car = currentPlayer->GetComponent<CarController>()) car->SetupMission(trigMission);
  }
  // For a drift mission the changer is left as it was, not hidden.
  if (const Missions* m = TrigMission(); m && m->missionType != MissionType::earnWithDrift) SetActive(bhvrChanger, true);
  SetActive(ResertSamePos, false);
  Controlls(true);
}

// ---- Clock and progress ----

void GameController::ShowTimer(int givenTime, bool state) {
  SetActive(TimerPanel, state);
  // LevelFail copies this value back into givenTime. After a start with 60, a failed attempt
  // leaves givenTime at 60 even if it was changed in between.
  if (Missions* m = TrigMission()) m->savedTimeForMissionFail = givenTime;
  interval = static_cast<float>(givenTime);
  startTimer = state;
}

// Touches the panel alone: interval and startTimer keep their values, so hiding the panel this way
// does not stop the clock.
void GameController::ShowTimer(bool state) { SetActive(TimerPanel, state); }

// With 3 scored of 10 required, checkpoints read "3 / 10", while distances read "3M /10M ".
void GameController::CPandDistenceShow(int required, int scored, bool isChekPoint) {
  SetActive(CPandDistencePanel, true);
  SetText(CPandDistence_txt, isChekPoint ? std::to_string(scored) + " / " + std::to_string(required)
                                         : std::to_string(scored) + "M /" + std::to_string(required) + "M ");
}

void GameController::CPandDistenceShow(bool status) { SetActive(CPandDistencePanel, status); }

void GameController::ShowDriftScore(bool status) { SetActive(DrifftScorePanel, status); }

void GameController::ShowDriftScore(int score, bool status) {
  SetActive(DrifftScorePanel, status);
  const Missions* m = TrigMission();
  const int goal = m ? m->driftPointsToEarn : 0;
  SetText(drifftScore_txt, std::to_string(score) + " / " + std::to_string(goal));
  // Reaching or passing the goal ends the run, so a score that jumps from 9 to 12 with a goal of
  // 10 still counts. Without a record the goal shows as 0, and the null test keeps that from
  // counting as reached.
  if (m && score >= goal) {
    SetActive(DrifftScorePanel, false);
    if (DriftCtrl::ins) DriftCtrl::ins->ResetMission();
  }
}

// ---- Success and failure ----

void GameController::MissionCompleteShow(bool status) {
  // Needs trigMission still set in career mode. A call with false leaves the camera alone;
  // MissionCompleteContinue puts it back to third person.
  if (status && (ModeHandler::mode == Mode::Parking || (ModeHandler::mode == Mode::Career && TrigMission()))) {
    SetCameraMode(ChaseCamera, ChaseCameraMode::Cinematic);
  }
  startTimer = false;
  SetActive(dirArrow, false);
  StartRoutine(LevelUpCor(1, status));
}

// Refuelling has to come before continuing: FuelRefill switches fuel consumption on, and in drift
// mode the continuation switches it off again for the next run.
void GameController::MissionCompleteContinue() {
  RepairVehicle();
  FuelRefill();
  ContinueOnMissionComplete();
  SetCameraMode(ChaseCamera, ChaseCameraMode::ThirdPerson);
  ShowCoins();
}

void GameController::LevelFail(bool level) {
  SetActive(GamePlayBanner, false);
  if (TrigMission()) {
    if (TrigMission()->missionType == MissionType::taxi && TaxiMissionController::ins) {
      TaxiMissionController::ins->MissionAbort();
    }
    // A failed drift run takes its rivals and its cone with it.
    if (TrigMission()->missionType == MissionType::earnWithDrift && DriftCtrl::ins) DriftCtrl::ins->EndDriftRun();
    // A failed attempt is tried again with the time it had.
    if (Missions* m = TrigMission()) m->givenTime = m->savedTimeForMissionFail;
  }
  StartRoutine(LavelFaildCor(level));
  Controlls(false);
}

// ---- Back to free roaming ----

void GameController::ContinueOnMissionComplete() {
  // Besides the result screen, this stops the mission clock and hides the arrow, which an aborted
  // mission needs as well.
  MissionCompleteShow(false);
  SetActive(LevelFailCanvas, false);
  levelFail = false;
  SetActive(bhvrChanger, true);
  SetActive(ResertSamePos, true);
  ChangeCarBehvior(3);
  // Zeroed so that checkpoints and broken boxes of this mission don't count towards the next.
  if (CarController* car = CarController::ins.Get()) {
    car->CheckPCounter = 0;
    car->countDistruction = 0;
  }
  SetActive(btnAbortMission, false);
  Controlls(true);
  switch (ModeHandler::mode) {
    case Mode::Career:
      CareerModeContinue();
      break;
    case Mode::Parking:
      ParkingModeContinue();
      break;
    case Mode::Drift:
      DriftModeContinue();
      break;
    case Mode::Stunts:
      break;
  }
}

void GameController::CareerModeContinue() {
  StartRoutine(InActiveMissionPrefab(true, 0.5f));
  // Free roaming again: nothing of the mission stays on screen, whichever way it ended.
  SetActive(TimerPanel, false);
  SetActive(CPandDistencePanel, false);
  SetActive(dirArrow, false);
  Missions* m = TrigMission();
  if (!m) {
    SetActive(stunts, true);
    SetActive(DrifftScorePanel, false);
    return;
  }
  if (GameObject* after = m->afterMissionPos.Get()) PlaceCar(after->transform());
  // Won, failed or given up: the boxes broken on the way are whole again for the next try.
  if (CarController::ins) CarController::ins->RestoreMissionItems(*m);
  // Copied before the calls below, so hiding the items afterwards does not depend on the record.
  const Handle<GameObject> items = m->missionItems;
  if (m->missionType == MissionType::parking && ParkingMissionController::ins) {
    ParkingMissionController::ins->ContinueOnMissionComplete();
  } else if (m->missionType == MissionType::checkPoints && CarController::ins) {
    CarController::ins->GetCheckPoints(true, 0);
  }
  SetActive(items, false);
  SetActive(stunts, true);
  // Cleared only after the steps that read the record; from here TrigMission() returns null.
  trigMission = -1;
  SetActive(DrifftScorePanel, false);
}

void GameController::ParkingModeContinue() {
  if (!ParkingMissionController::ins) return;
  ParkingMissionController::ins->ContinueOnMissionComplete();
  ParkingMissionController::ins->InitLevel();
}

void GameController::DriftModeMissionStart() {
  if (VehicleController* kit = carController.Get()) {
    kit->SetUseFuelConsumption(false);
    kit->FillFuelTank();
  }
  trigMission = -1;
  // The first drift record in the list wins; with none, trigMission stays -1 and the start stops
  // below.
  for (size_t i = 0; i < missions.size(); ++i) {
    if (missions[i].missionType == MissionType::earnWithDrift) {
      trigMission = static_cast<int>(i);
      break;
    }
  }
  Missions* record = TrigMission();
  if (!record) return;  // a drift scene without a drift record cannot start
  SetActive(record->missionItems, false);
  if (driftLevel > 0) {
    // The goal rises by one per continued run and stops at 15: a record authored with 10 asks for
    // 11 at level 1, 15 at level 5 and still 15 at level 6. A goal authored above 14 never
    // changes.
    if (record->driftPointsToEarn <= 14) ++record->driftPointsToEarn;
    if (driftLevel >= 5 && DriftCtrl::ins) DriftCtrl::ins->AddSecondAICar();
  }
  ShowDriftScore(true);
  SetActive(TimerPanel, true);
  EnterIntoMission();
}

// MissionAbort also gets here through ContinueOnMissionComplete, so driftLevel counts continued
// runs, not just won ones.
void GameController::DriftModeContinue() {
  ++driftLevel;
  DriftModeMissionStart();
}

void GameController::MissionAbort() {
  SetActive(PauseCanvas, false);
  Controlls(true);
  StartRoutine(InActiveMissionPrefab(true, 0));
  // With no mission on, aborting just closes the pause menu and returns the controls.
  if (!TrigMission()) return;
  // The taxi and drift clean-up must precede ContinueOnMissionComplete, which can clear or replace
  // trigMission.
  if (TrigMission()->missionType == MissionType::taxi && TaxiMissionController::ins) TaxiMissionController::ins->MissionAbort();
  if (TrigMission()->missionType == MissionType::earnWithDrift && DriftCtrl::ins) DriftCtrl::ins->EndDriftRun();
  ContinueOnMissionComplete();
}

// ---- Reward videos on the result screens ----

void GameController::WatchVideo(bool watchAgain) {
  // Set before the reward is paid, since onRewardedVideoCompleted picks the reward by this value.
  watchVideoType = watchAgain ? WatchVideoType::WatchAgain : WatchVideoType::Other;
  onRewardedVideoCompleted();
  RequestRewardedVideo();
}

void GameController::onRewardedVideoCompleted() {
  switch (watchVideoType) {
    case WatchVideoType::Other:
      // Pays the mission score once more without raising it: a score of 120 adds 120 coins and
      // still shows 120.
      PlayerData::AddCurrency(thisMissionScore);
      SetText(missionScore_txt_up, std::to_string(thisMissionScore));
      break;
    case WatchVideoType::WatchAgain:
      // The bonus goes into both the score and the balance: 120 becomes 170 on screen, with 50
      // added to the currency.
      thisMissionScore += 50;
      PlayerData::AddCurrency(50);
      SetText(missionScore_txt_up, std::to_string(thisMissionScore));
      break;
    case WatchVideoType::FuelRefill:
      FuelRefill();
      break;
    // Nothing to do here, as WatchVideoToRepair has already repaired the car itself.
    case WatchVideoType::Repair:
      break;
  }
}

}  // namespace tarvelo
