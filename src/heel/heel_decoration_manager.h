// The heel decoration station, the last of the high-heel line, in three phases:
//
//   glue      the glue gun slides in; the player drags it so that its tip passes over the first
//             glue spot, then the second (one spot per frame, only the current one is tested);
//             then the gun is let go of for good and leaves;
//   parts     the outlines (`Sole`) show and the parts slide in one after another; the player drags
//             each onto the outline of its name (the placement target AttachSole), which calls
//             NextItem because no joining station is live in this scene;
//   dressing  the finished shoe and the two boards show and the category strip (`Container`)
//             rises into place; the player chooses in six categories (colour, heel, ornament,
//             buckle, flap, background), and every press once all six have been used raises the
//             next button.
//
// A colour choice turns the drawing of ReadySole's own sprite off (the colour layers replace it)
// and a heel choice hides ReadySole's child 0 (the heel it comes with); both stay so. The
// decoration handlers work in any phase. The completion sequence hides Grid1 and Grid2 and shows
// Lights, and waits 3 s after the success sound; the camera aspect is set by the advance component.
//
// Depends on the station frame (StationManager), Drag, the placement listener, the option rows,
// the 2D collider boxes and the sound manager. The scene must give at least two glue spots, each
// with a 2D collider and a sprite, a collider on GunTip, Drag and a collider on Gun, and a sprite
// and a child on ReadySole: a scene without them is refused with the field that lacks it.
#pragma once

#include <string>
#include <vector>

#include "services/placement.h"
#include "services/station.h"

namespace game {

class HeelDecorationManager : public StationManager, public PlacementListener {
public:
    static inline engine::Ref<HeelDecorationManager> Instance;

    // Scene fields, in declaration order (Indicator, Nextbtn and Level come from StationManager).
    engine::ObjectHandle Gun;        // carries Drag and a 2D collider; parked right of the view
    engine::ObjectHandle GunTip;     // moves with the gun; glue is laid where its box meets a spot
    engine::ObjectHandle Grid1;      // shown with the finished shoe, hidden by the completion sequence
    engine::ObjectHandle Grid2;
    engine::ObjectHandle Container;  // the category strip, moved along its local Y when the shoe shows
    engine::ObjectHandle OldSole;    // the shoe as assembled so far
    engine::ObjectHandle ReadySole;  // the finished shoe: a sprite, and its heel as child 0
    engine::ObjectHandle Lights;     // shown by the completion sequence
    std::vector<engine::ObjectHandle> DragItems;  // the parts, in the order they slide in
    std::vector<engine::ObjectHandle> Glues;      // the glue spots; the first two are glued
    std::vector<engine::ObjectHandle> Sole;       // shown together when the glue phase ends
    std::vector<engine::ObjectHandle> Butns;      // the category panels, indexed like the category buttons
    std::vector<engine::ObjectHandle> Color;
    std::vector<engine::ObjectHandle> Heels;
    std::vector<engine::ObjectHandle> Ornaments;
    std::vector<engine::ObjectHandle> Buckle;
    std::vector<engine::ObjectHandle> Flaps;
    std::vector<engine::ObjectHandle> BGs;

    // The values the station's steps use (world units, canvas units for the strip).
    static constexpr float kGunInX = 4.0f;
    static constexpr float kGunAwayX = 15.0f;
    static constexpr float kPartX = 3.0f;
    static constexpr engine::Vec3 kGluedHint{1.2f, -0.6f, 0};
    static constexpr float kStripLowY = -188.75f;
    static constexpr float kStripRestY = 188.75f;
    static constexpr int kSpotsToGlue = 2;

    HeelDecorationManager() : StationManager(StationStyle{false, true, 0.7f, 3.0f}) {}

    bool OnValidate(std::string& error) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Brings in the next part, or, once every part is placed, shows the finished shoe (again on
    // every further call). Called when the gun has left and by the placement targets.
    void NextItem() override;

    // The button handlers; each takes the pressed button's index in its list.
    void SelectBtns(int index);
    void Colors(int index);
    void Heel(int index);
    void Oranametns(int index);
    void Buckles(int index);
    void Flap(int index);
    void Background(int index);

    // Shows entry `index` of `arr` and hides the others; once all six categories have been used,
    // raises the next button; then the click.
    void ActiveArrayObj(const std::vector<engine::ObjectHandle>& arr, int index);

    // Read-only views of the run-time state, for tests and tools.
    bool Gluing() const { return Glue; }
    int GluedSpots() const { return countglue; }
    int ItemIndex() const { return items; }
    bool EveryCategoryUsed() const { return Clr && Hel && Ornments && Bukle && Flp && Bgs; }

protected:
    void CompletionFirstSteps() override;

private:
    engine::Sequence GunIn();
    engine::Sequence GunAway();
    void GlueCurrentSpot();
    // An option handler's common part: the category counts as used, then the row is updated.
    void Choose(bool& used, const std::vector<engine::ObjectHandle>& options, int index);

    friend void RegisterHeelDecorationManager();  // publishes the category flags read-only
    bool Glue = false;
    bool Clr = false;
    bool Hel = false;
    bool Ornments = false;
    bool Bukle = false;
    bool Flp = false;
    bool Bgs = false;
    int items = -1;
    int countglue = 0;
};

// Registers "HeelDecorationManager" with the reflection registry (the station frame's fields included).
void RegisterHeelDecorationManager();

}  // namespace game
