// The sneaker decoration station, the last of the sneaker line: the player dresses the finished
// sneaker in five categories (colour, sticker, ornament, texture, background). The category
// buttons switch between the option panels; each option button shows its option and hides the
// others of its category. Once every category has been used at least once, every further press
// (the one that used the last category included) raises the next button.
//
// Everything happens in the button handlers; there is no per-frame work. The intro bounces the
// category strip (`Container`) along its local Y. The completion sequence first hides the
// decoration panel (the parent of `Container`'s parent) and `Grids` and shows `Lights`.
// Depends on the station frame (StationManager), the option rows and the sound manager.
#pragma once

#include <vector>

#include "services/station.h"

namespace game {

class JoggerDecorationManager : public StationManager {
public:
    // Scene fields, in declaration order (Nextbtn and Level come from StationManager).
    std::vector<engine::ObjectHandle> Butns;      // the option panels, indexed like the category buttons
    std::vector<engine::ObjectHandle> Color;      // the colour options
    std::vector<engine::ObjectHandle> Sickers;    // the sticker options
    std::vector<engine::ObjectHandle> Ornaments;  // the ornament options
    std::vector<engine::ObjectHandle> Textures;   // the texture options
    std::vector<engine::ObjectHandle> BGs;        // the background options
    engine::ObjectHandle Container;               // the strip the intro moves; its grandparent is the decoration panel
    engine::ObjectHandle Lights;                  // shown by the completion sequence
    engine::ObjectHandle Grids;                   // hidden by the completion sequence

    JoggerDecorationManager() : StationManager(StationStyle{true, true, 0.7f, 3.0f}) {}

    // The completion sequence hides Container's grandparent: a scene without one is refused.
    bool OnValidate(std::string& error) override;
    void Start() override;

    // The button handlers; each takes the pressed button's index in its list.
    void SelectBtns(int index);
    void Colors(int index);
    void Stickers(int index);
    void Oranametns(int index);
    void Texturs(int index);
    void Background(int index);

    // Shows entry `index` of `arr` and hides the others; once all five categories have been
    // used, raises the next button; then the click.
    void ActiveArrayObj(const std::vector<engine::ObjectHandle>& arr, int index);

protected:
    void CompletionFirstSteps() override;

private:
    friend void RegisterJoggerDecorationManager();  // publishes the category flags read-only
    bool Colr = false;
    bool Stickrs = false;
    bool Ornments = false;
    bool Textrs = false;
    bool Bgs = false;
};

// Registers "JoggerDecorationManager" with the reflection registry (the station frame's fields included).
void RegisterJoggerDecorationManager();

}  // namespace game
