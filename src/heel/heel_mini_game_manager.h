// The knitting and stitching station of the high-heel line. The player picks a sock design; a
// node sweeps from left to right once a second, for ever, and every tap on the knitting control
// while the node is over it knits one more column of the current yarn colour. Seventeen hits
// finish a colour, two colours finish the knitting; then the stitching stage shows and, while the
// pointer is held, the stitches grow one after another to full size. The last full stitch shows
// the finished sock and brings the next button up.
//
// The knitting set of each design has two colour groups (children 0 and 1, with distinct names);
// in each group child 0 is the node (a 2D collider), child 2 the knitted piece (a sprite whose
// draw size grows in width) and child 4 the yarn roll. The node sweep and the yarn roll start
// with the first tap on the control, not with the choice of design; from that tap on the design is
// fixed (the design buttons stop taking presses and SelectSocks refuses another). Before it, a
// second choice shows both sets and decides what is knitted.
//
// Depends on the station frame (StationManager), tweens, 2D physics (the point query under the
// pointer and the box overlap test), the UI (the design strip's intro) and the sound manager.
// While the game is paused (time scale 0) the station takes no taps and grows no stitch.
#pragma once

#include <vector>

#include "services/station.h"

namespace game {

class HeelMiniGameManager : public StationManager {
public:
    // Scene fields, in declaration order (Indicator, Nextbtn and Level come from StationManager).
    std::vector<engine::ObjectHandle> KnittingColors;  // one knitting set per design
    std::vector<engine::ObjectHandle> Stiches;         // in growing order, shared by every design
    std::vector<engine::ObjectHandle> Socks;           // the finished sock of each design
    engine::ObjectHandle KnitttingScene;               // hidden when the knitting ends
    engine::ObjectHandle StichingScene;                // shown then; child i belongs to design i
    engine::ObjectHandle Container;                    // the design strip, swung in by the intro

    HeelMiniGameManager() : StationManager(StationStyle{}) {}

    void Start() override;
    void Update() override;

    // Bound to the design buttons: starts the knitting of design `i`. An index with no knitting
    // set changes nothing and logs an error naming the manager; a choice once the first valid tap
    // has started the sweep changes nothing and logs a warning.
    void SelectSocks(int i);
    // Run by name 1 s of game time after the knitting ends: holding the pointer stitches.
    void stiching();
    // The endless sweep of the node `G` along world X: to 1.22 in 1 s, back to X -3.3, again.
    void NodeMove(engine::ObjectHandle G);
    // The endless clockwise turning of the yarn roll `G`: one turn every 2 s.
    void YarnRotate(engine::ObjectHandle G);

    // Read-only views of the run-time state, for tests and tools.
    bool KnittingActive() const { return startKnitting; }
    bool StitchingActive() const { return StartStiching; }
    bool Rolling() const { return Roll; }
    const engine::ObjectHandle& CurrentColors() const { return Colors; }
    int Count() const { return count; }
    int Design() const { return index; }

private:
    engine::Sequence Intro();
    engine::Sequence Sweep(engine::ObjectHandle node);
    engine::Sequence Bob(engine::ObjectHandle control);
    void Knit(engine::World& world);
    void Hit(engine::World& world);
    void EndKnitting(engine::World& world);
    void Stitch();
    void LockDesigns();

    bool startKnitting = false;
    bool StartStiching = false;
    bool Roll = false;
    engine::ObjectHandle Colors;
    int count = 0;
    int index = 0;
};

// Registers "HeelMiniGameManager" with the reflection registry (the station frame's fields included).
void RegisterHeelMiniGameManager();

}  // namespace game
