#pragma once
// On every player car: fills the stop indicator while the car stands in a lit pickup or
// drop-off zone (half a second of overlap), then hides the point and reports the stop to the
// taxi controller. Leaving the zone early empties the indicator. Names the passenger's seat.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace tarvelo {

class Image;

class CarTaxiCtrl : public Component {
  TARVELO_COMPONENT(CarTaxiCtrl)
 public:
  Handle<GameObject> parkImg;
  Handle<Image> imgParkFill;
  float fillAmount = 0;
  bool pickPark = false;
  bool dropPark = false;
  Handle<Transform> passengerSitPos;  // may stay empty: the passenger then rides unseen

  void OnFirstFrame() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Fill();
  void ParkPicked(GameObject& zone);
  void ParkDrop(GameObject& zone);
  void HideIndicator();
};

}  // namespace tarvelo
