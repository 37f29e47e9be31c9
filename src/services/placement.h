// Who hears that a part was placed on its target when no joining station is live.
//
// A placement target (AttachSole) tells the joining station's single shared instance first; where
// there is none (its scene has gone), it tells the live placement listener instead: the heel
// decoration station, whose parts phase is the same drag-onto-the-outline step. That station
// implements PlacementListener and makes itself the world's live one when it registers its
// single shared instance (services/live.h):
//
//   class HeelDecorationManager : public StationManager, public PlacementListener {
//       void NextItem() override;   // the next part slides in
//       void Awake() override { ...; RegisterInstance(Instance); MakeLive<PlacementListener>(*this); }
//   };
//
//   if (PlacementListener* listener = Live<PlacementListener>(GetWorld())) listener->NextItem();
//
// The world holds it by a weak handle, so a listener destroyed with its scene counts as absent.
#pragma once

#include "services/live.h"

namespace game {

class PlacementListener {
public:
    // A part has just been placed on its target: bring in the next one.
    virtual void NextItem() = 0;

protected:
    ~PlacementListener() = default;
};

}  // namespace game
