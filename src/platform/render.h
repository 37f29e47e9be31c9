// The rendering model: what the frame shows, in world terms, for the backend to draw.
//
// The engine does not draw. After World::Step the backend asks BuildRenderList(world) for the
// world's sprites and particles in draw order, draws them back to front into the camera's view
// (camera.h: orthographic, letterboxed), and then draws world.GetGui().SortedDrawings() over
// everything, in screen pixels: the immediate-mode GUI pass (the scene fader among it) always
// covers the world.
//
// Sprites (SpriteRenderer) draw an SVG sprite (sprite.h) at their object's world transform with a
// colour, a draw mode and a mask interaction. Sprite masks (SpriteMask) cut what those sprites
// show. The mask rule, kept simple on purpose:
//   - a mask applies to a sprite whose maskInteraction is not None, whose sortingOrder lies in
//     the mask's [backSortingOrder, frontSortingOrder] (both inclusive; by default every order),
//     and whose drawn quad overlaps the mask's quad (touching counts);
//   - the mask's shape is its sprite's pixels with alpha above alphaCutoff, placed on its quad;
//   - VisibleInside: the sprite shows only inside the union of its masks (nowhere when none
//     apply); VisibleOutside: only outside that union (whole when none apply); None: whole.
// Masks draw nothing themselves. Erasing a mask (destroying or disabling it) reveals or hides
// the sprite beneath it in the next frame.
//
// Depends on: world.h, sprite.h, animation.h (ColorTarget), particles.h (in the .cpp). 2D only
// (rotation about Z); a parent's non-uniform scale under rotation is approximated by the lossy
// scale, as for every transform.
#pragma once

#include <array>
#include <climits>
#include <vector>

#include "platform/animation.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace engine {

enum class DrawMode { Simple, Sliced, Tiled };
enum class MaskInteraction { None, VisibleInside, VisibleOutside };

// A picture on a scene object.
class SpriteRenderer : public Component, public ColorTarget {
public:
    // Names the object of a scene that asks for a missing picture (the picture shows as a placeholder).
    bool OnValidate(std::string& error) override;
    SpriteAsset sprite;                // none: nothing is drawn
    Color color{1, 1, 1, 1};           // multiplies the picture
    int sortingOrder = 0;              // higher draws later (in front)
    DrawMode drawMode = DrawMode::Simple;
    // Sliced and tiled: the draw size in world units before the object's scale; an axis at 0 or
    // below takes the sprite's natural size. Simple ignores it (natural size x scale).
    Vec2 size{0, 0};
    // Sliced: the width of the unstretched border on every side, world units before scale.
    float sliceBorder = 0;
    bool flipX = false;                // mirrored about the pivot
    bool flipY = false;
    MaskInteraction maskInteraction = MaskInteraction::None;

    // The size of the drawn quad in world units before the object's scale.
    Vec2 LocalDrawSize() const;
    // The colour an animation clip writes.
    void SetAnimatedColor(Color value) override { color = value; }
};

// Cuts the sprites beneath it; see the mask rule above. Its shape is its sprite at natural size x
// the object's scale.
class SpriteMask : public Component {
public:
    SpriteAsset sprite;
    float alphaCutoff = 0.2f;          // picture alpha above this counts as inside the mask
    int frontSortingOrder = INT_MAX;   // the sprite sorting orders it applies to, inclusive
    int backSortingOrder = INT_MIN;
};

// A mask as it applies to one draw item.
struct MaskShape {
    ComponentHandle mask;              // the SpriteMask
    SpriteAsset sprite;
    std::array<Vec2, 4> quad{};        // world corners, same order as DrawItem::quad
    float alphaCutoff = 0;
    int backSortingOrder = INT_MIN;    // the mask's range, inclusive
    int frontSortingOrder = INT_MAX;
};

enum class DrawKind { Sprite, Particle };

// One picture to draw.
struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    ComponentHandle source;            // the SpriteRenderer, or the ParticleEffect of a particle
    SpriteAsset sprite;                // missing: draw a visible placeholder on the quad
    Vec3 position;                     // world units; the pivot's place
    float rotationZ = 0;               // degrees, counter-clockwise
    Vec3 scale{1, 1, 1};               // the object's world (lossy) scale; 1 for particles
    Vec2 localSize;                    // world units before scale (see SpriteRenderer::size)
    Vec2 size;                         // world units as drawn: |localSize x scale|
    // Where the picture's corners land, in world units: its bottom-left, bottom-right, top-right
    // and top-left, with flips and negative scales already applied. Map the texture's corners to
    // these and the picture comes out right; the backend needs no flip logic of its own.
    std::array<Vec2, 4> quad{};
    DrawMode drawMode = DrawMode::Simple;  // tiled: tiles of sprite.naturalSize over localSize
    float sliceBorder = 0;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    MaskInteraction maskInteraction = MaskInteraction::None;
    std::vector<MaskShape> masks;      // the masks that apply (empty for None)
};

// Every active, enabled sprite renderer with a sprite and every live particle, of the current
// scene and the kept objects, back to front: sorting order ascending, then world Z descending
// (the camera at z = -10 looks down +Z, so larger Z is farther and drawn first), then creation
// order of the component (a particle effect's particles in emission order).
std::vector<DrawItem> BuildRenderList(World& world);

// Every active, enabled sprite mask with a sprite, in creation order.
std::vector<MaskShape> CollectMasks(World& world);

// Whether two convex quads share any point (touching counts).
bool QuadsOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b);

// The world corners of a picture of `localSize` with `pivot` at `position`, turned by
// `rotationZ` degrees and scaled by `scale` (see DrawItem::quad).
std::array<Vec2, 4> PictureQuad(Vec3 position, float rotationZ, Vec3 scale, Vec2 localSize, Vec2 pivot, bool flipX, bool flipY);

// Registers SpriteRenderer, SpriteMask and ParticleEffect with the type registry.
void RegisterRenderTypes();

// Scene files give draw modes as "simple", "sliced", "tiled" and mask interactions as "none",
// "visibleInside", "visibleOutside" (any letter case).
template <>
struct FieldCodec<DrawMode> {
    static const char* Name() { return "draw mode"; }
    static bool Read(const DataValue& v, FieldContext& context, DrawMode& out, std::string& error);
    static std::string Print(DrawMode v);
};
template <>
struct FieldCodec<MaskInteraction> {
    static const char* Name() { return "mask interaction"; }
    static bool Read(const DataValue& v, FieldContext& context, MaskInteraction& out, std::string& error);
    static std::string Print(MaskInteraction v);
};

}  // namespace engine
