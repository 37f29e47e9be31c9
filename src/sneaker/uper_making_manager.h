// The upper cutting station of the sneaker line: the scissors come in, the player presses the
// start object once and then holds the pointer while the scissors cut out the upper's designs, one
// after another. The cut of each design is a clip of the Animator on the manager's own object; it
// advances only while the pointer is held, with the cutting loop. When a clip ends (its event
// calls AnimationComplete) the scissors leave, the cut-away parts of the design leave, the screen
// flashes white while the next design is put in place (ScreenFader), and the scissors come back;
// from the second design on, holding alone cuts. After the last design the next button rises.
//
// Each design is an object with at least four children: 1 and 2 are hidden when its cut is done,
// 3 (the offcut) slides off to the right. There are at most three designs, one per cutting state
// of Anim; a scene that asks for more, for none, or gives a design fewer children is refused at
// load. Depends on the station frame (StationManager), tweens, the Animator, a UI Image for the
// flash and the sound manager.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/ui.h"
#include "services/station.h"

namespace game {

class UperMakingManager : public StationManager {
public:
    // Scene fields, in declaration order (Level, Indicator and Nextbtn come from StationManager).
    std::vector<engine::ObjectHandle> Designs;  // cutting order; only the current one is shown
    engine::ObjectHandle Scissor;
    engine::Ref<engine::Image> Fader;           // full-screen overlay, transparent at the start

    UperMakingManager() : StationManager(StationStyle{}) {}

    bool OnValidate(std::string& error) override;
    void Start() override;
    void Update() override;

    // A design's cut is done: called by the event at the end of each cutting clip.
    void AnimationComplete();

    // Read-only views of the run-time state, for tests and tools.
    int DesignIndex() const { return index; }
    bool IsReady() const { return Ready; }
    const std::array<std::string, 3>& CuttingStates() const { return Anim; }

private:
    engine::Ref<engine::Animator> Player() const { return GetComponent<engine::Animator>(); }
    // Shows the design at `index` with its clip standing at its first frame.
    void PutDesignInPlace();
    engine::Sequence Intro();
    engine::Sequence ClearCutDesign();
    // The white flash between designs, and the switch to the next one. A step of the flash is a
    // fixed change of alpha per short wait, whatever the frame time.
    engine::Sequence ScreenFader();

    int index = 0;
    std::array<std::string, 3> Anim{"UperDesginAnimationRed", "UperDesginAnimationWhite", "UperDesginAnimationBlue"};
    bool Ready = false;
};

// Registers "UperMakingManager" with the reflection registry (the station frame's fields included).
void RegisterUperMakingManager();

}  // namespace game
