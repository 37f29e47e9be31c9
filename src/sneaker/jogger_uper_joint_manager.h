// The joining station (sneaker "JoggerUperJoint" and heel "HeelJoint"): the parts slide in one
// after another and the player drags each onto its outline (an AttachSole target of the same
// name, which calls nextItem); then the assembled piece slides in and the player drags it under
// the stitch point, which stitches the marks of `Masks` one per frame in seam order. When every
// mark is stitched the piece can no longer be dragged, leaves, and the next button rises.
//
// The scene's name decides only where the hint stands when stitching starts and the two mid-seam
// hints ("JoggerUperJoint" only, at the 42nd and 47th mark). The per-frame work is one box test
// against the current mark, and nothing outside the stitching phase.
//
// Depends on the station frame (StationManager), Drag on every item, 2D colliders on the items,
// the marks and the stitch point, tweens and the sound manager.
#pragma once

#include <vector>

#include "services/station.h"

namespace game {

class JoggerUperJointManager : public StationManager {
public:
    static inline engine::Ref<JoggerUperJointManager> Instance;

    // Scene fields, in declaration order (Nextbtn, Indicator and Level come from StationManager).
    std::vector<engine::ObjectHandle> DragItems;  // the parts in order; the last is the piece stitched
    std::vector<engine::ObjectHandle> Masks;      // the stitch marks, in seam order
    engine::ObjectHandle StichPoint;              // carries the stitch point's 2D collider

    // Where the parts stop, the piece stops and leaves to (world X).
    static constexpr float kPartX = 2.5f;
    static constexpr float kPieceX = -4.8f;
    static constexpr float kPieceAwayX = -12.0f;

    JoggerUperJointManager() : StationManager(StationStyle{}) {}

    // Brings in the next part, or after the last placement the piece to stitch. Called once
    // before the first frame and by AttachSole at each placement; a call once the piece has been
    // brought in does nothing.
    void nextItem();

    // The run-time state, read by tests and tools: the item brought in last, the next mark to
    // stitch, whether stitching runs.
    int ItemIndex() const { return index; }
    int MaskIndex() const { return maskindex; }
    bool Stitching() const { return Stich; }

    // Refuses a scene whose stitch point or any mark has no 2D collider: the seam could never be
    // stitched.
    bool OnValidate(std::string& error) override;
    void Awake() override {
        StationManager::Awake();
        RegisterInstance(Instance);
    }
    // The greeting cheer, then the first part.
    void Start() override;
    // The stitching step, while stitching.
    void Update() override;

private:
    engine::Sequence BringInPiece();
    engine::Sequence Finish();
    void StitchCurrentMark();
    void PlaceIndicator(engine::Vec3 at);

    bool Stich = false;
    int index = -1;
    int maskindex = 0;
};

// Registers "JoggerUperJointManager" with the reflection registry (the station frame's fields
// included).
void RegisterJoggerUperJointManager();

}  // namespace game
