// A burst of sparkles where something the player earned goes away: when `Watched` (a lock on a
// choice, say) is hidden while the scene runs, each object of `Pieces` flies out from the
// watched object's place to its own place in the scene data, growing and fading as it goes.
// Pictures only: the moment makes no sound of its own. Nothing plays for an object that is
// already hidden when the scene opens (an unlock from an earlier visit), and while an overlay
// (a full-screen ad) covers the screen the burst waits for it to go.
//
// The pieces are UI elements (a RectTransform and an Image each), hidden in the scene data,
// under the same parent as the watched object so that its anchored position is theirs too.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace game {

class RevealBurst : public engine::Component {
public:
    // Scene fields.
    engine::ObjectHandle Watched;
    std::vector<engine::ObjectHandle> Pieces;
    float Duration = 0.9f;  // seconds of game time from the centre to the end, then gone

    void Start() override;
    void Update() override;
    // Plays the burst now (also when nothing was hidden).
    void Play();

private:
    bool OverlayShowing() const;
    engine::Sequence FadeOut(engine::ObjectHandle piece, engine::Ref<engine::Image> image);
    bool wasShown_ = false;
    bool pending_ = false;  // hidden, waiting for the screen to be seen
    std::vector<engine::Vec2> ends_;  // each piece's anchored position from the scene data
};

// Registers "RevealBurst" with the reflection registry.
void RegisterRevealBurst();

}  // namespace game
