// Who hears that a part was placed on its target when no joining station is live.
//
// A placement target (AttachSole) tells the joining station's single shared instance first; where
// there is none (its scene has gone), it tells the live placement listener instead: the heel
// decoration station, whose parts phase is the same drag-onto-the-outline step. That station
// implements PlacementListener and names itself when it registers its single shared instance:
//
//   class HeelDecorationManager : public StationManager, public PlacementListener {
//       void NextItem() override;   // the next part slides in
//       void Awake() override { ...; RegisterInstance(Instance); SetPlacementListener(Instance.Handle()); }
//   };
//
// The listener is held by a weak handle, so a listener destroyed with its scene counts as absent.
#pragma once

#include "platform/handle.h"

namespace game {

class PlacementListener {
public:
    // A part has just been placed on its target: bring in the next one.
    virtual void NextItem() = 0;

protected:
    ~PlacementListener() = default;
};

// Names the component that hears placements (it must implement PlacementListener); a null handle
// clears it.
void SetPlacementListener(engine::ComponentHandle listener);
// The listener named last, while its component lives; null otherwise.
PlacementListener* LivePlacementListener();

}  // namespace game
