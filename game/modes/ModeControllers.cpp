// The single instances of the taxi, parking and drift controllers. Their operations come with
// those modes; until then no scene holds these controllers, and a call that arrives anyway
// is logged so it cannot pass unnoticed.
#include "engine/core/Log.h"
#include "game/modes/DriftCtrl.h"
#include "game/modes/ParkingMissionController.h"
#include "game/modes/TaxiMissionController.h"

namespace tarvelo {

namespace {
void NotInThisBuild(const char* what) { Log::Info(what, ": this mode is not part of this build yet"); }
}  // namespace

SingleInstance<TaxiMissionController> TaxiMissionController::ins;
void TaxiMissionController::PreLevelStart() { NotInThisBuild("TaxiMissionController.PreLevelStart"); }
void TaxiMissionController::MissionAbort() { NotInThisBuild("TaxiMissionController.MissionAbort"); }

SingleInstance<ParkingMissionController> ParkingMissionController::ins;
void ParkingMissionController::InitLevel() { NotInThisBuild("ParkingMissionController.InitLevel"); }
void ParkingMissionController::Parked() { NotInThisBuild("ParkingMissionController.Parked"); }
void ParkingMissionController::Stay(Collider&) { NotInThisBuild("ParkingMissionController.Stay"); }
void ParkingMissionController::CarCollisionWithHurdle() { NotInThisBuild("ParkingMissionController.CarCollisionWithHurdle"); }
void ParkingMissionController::ContinueOnMissionComplete() {
  NotInThisBuild("ParkingMissionController.ContinueOnMissionComplete");
}

SingleInstance<DriftCtrl> DriftCtrl::ins;
void DriftCtrl::StartDriftMission() { NotInThisBuild("DriftCtrl.StartDriftMission"); }
void DriftCtrl::ConePicked(GameObject*, bool) { NotInThisBuild("DriftCtrl.ConePicked"); }
void DriftCtrl::ResetMission() { NotInThisBuild("DriftCtrl.ResetMission"); }
void DriftCtrl::AddSecondAICar() { NotInThisBuild("DriftCtrl.AddSecondAICar"); }

}  // namespace tarvelo
