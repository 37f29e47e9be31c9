// The sneaker's lace station: the player picks a lace design from the selection panel, presses on
// the lace's start object and holds, and the pieces of the design grow one after another until
// the lace is drawn; then the bow pops in with a bounce and the next button rises.
//
// A design (`Lases`) is a list of pieces that share one root object, hidden until the design is
// chosen. A piece grows by its local scale, 0.01 on X and on Y per frame while held, up to 1 on
// both: per frame, not per second, so a piece takes the same number of frames at any frame rate.
// While the game is paused (time scale 0, the settings panel open) no piece grows.
//
// The intro moves `Container` (a UI element inside the panel) up and down along its anchored Y,
// the UI's local Y; the panel's buttons work during it. Depends on the station frame
// (StationManager), tweens (the bow's bounce ease-out), the 2D point query under the pointer and
// the sound manager. Limits: the scene must give every design at least one piece (checked when
// the scene loads); a design button's index outside the list is logged and does nothing.
#pragma once

#include <vector>

#include "services/station.h"

namespace game {

// One lace design: its pieces in drawing order. A registered record, filled in the scene data.
struct Lases {
    std::vector<engine::ObjectHandle> SingleLase;
};

class JoggerMiniGameManager : public StationManager {
public:
    // Scene fields, in declaration order (Indicator, Nextbtn and Level come from StationManager).
    std::vector<game::Lases> LasesDesign;  // indexed like the design buttons
    engine::ObjectHandle Container;        // inside the panel; its parent's parent is the panel
    engine::ObjectHandle ButterFly;        // the bow, its local scale below 1 until it pops in

    JoggerMiniGameManager() : StationManager(StationStyle{}) {}

    // Refuses a scene in which a design has no piece, or whose Container has no grandparent (the
    // panel a choice hides).
    bool OnValidate(std::string& error) override;
    void Start() override;
    void Update() override;

    // A design button: shows design `index`, hides the panel and the drawing phase begins. Once
    // the first press on the start object has begun the drawing, another choice is logged and
    // ignored (the pieces drawn belong to the design chosen).
    void Selection(int index);

    // Read-only views of the run-time state, for tests and tools.
    int ChosenDesign() const { return Selct; }
    int PieceIndex() const { return LesesIndex; }
    bool Drawing() const { return Lases; }
    bool Pressed() const { return active; }

private:
    engine::Sequence Intro();
    engine::Sequence LaceDone();
    // The press step: true when the press landed on the lace's start object.
    bool PressedOnStart();
    // Grows the current piece by one frame's step and moves on when it is whole.
    void GrowCurrentPiece();

    int Selct = 0;
    int LesesIndex = 0;
    bool Lases = false;   // a design is chosen and the lace is not complete yet
    bool active = false;  // pressed on the start object and held since
    bool begun_ = false;  // the drawing has begun: a first press on the start object since the choice
};

// Registers the record "Lases" and the component "JoggerMiniGameManager".
void RegisterJoggerMiniGameManager();

}  // namespace game
