// The rendering model: sprite renderers, sprite masks, the render list. See render.h.
#include "platform/render.h"

#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/particles.h"

namespace engine {
namespace {

// A draw item together with what sorts it.
struct Sortable {
    // The item is built in place and moved out once sorted; its own sortingOrder is the first sort
    // key.
    DrawItem item;
    float z = 0;
};

// Separating axis test along the edge normals of `a`.
bool SeparatedByEdgesOf(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    // Tries the four edge normals of `a` in turn and stops at the first along which the two quads'
    // shadows are apart.
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 p = a[i];
        const Vec2 q = a[(i + 1) % 4];
        // The edge turned by 90 degrees. It is not normalised: both quads are projected on the
        // same axis, so its length scales both intervals alike and can't change which one comes
        // first.
        const Vec2 axis{-(q.y - p.y), q.x - p.x};
        if (axis.x == 0 && axis.y == 0) continue;  // a degenerate edge separates nothing
        float aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
        for (size_t k = 0; k < 4; ++k) {
            const float pa = a[k].x * axis.x + a[k].y * axis.y;
            const float pb = b[k].x * axis.x + b[k].y * axis.y;
            aMin = std::min(aMin, pa);
            aMax = std::max(aMax, pa);
            bMin = std::min(bMin, pb);
            bMax = std::max(bMax, pb);
        }
        // Strict comparison keeps touching quads together: intervals 0..1 and 1..2 give 1 < 1,
        // which is false, so this axis does not part them.
        if (aMax < bMin || bMax < aMin) return true;
    }
    return false;
}

}  // namespace

// Each corner is taken relative to the pivot, flipped, scaled, rotated and then moved, in that
// order. With size (2, 1), pivot (0.5, 0.5), scale 1, position (0, 0) and 90 degrees, the
// bottom-right corner starts as (1, -0.5) and lands at (0.5, 1).
std::array<Vec2, 4> PictureQuad(Vec3 position, float rotationZ, Vec3 scale, Vec2 localSize, Vec2 pivot, bool flipX, bool flipY) {
    const float c = std::cos(rotationZ * kDegToRad);
    const float s = std::sin(rotationZ * kDegToRad);
    // The picture's corners as (u, v) in 0..1, bottom-left first, counter-clockwise.
    constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::array<Vec2, 4> quad{};
    for (size_t i = 0; i < 4; ++i) {
        float x = (kCorners[i][0] - pivot.x) * localSize.x;
        float y = (kCorners[i][1] - pivot.y) * localSize.y;
        // Negating after the pivot is subtracted mirrors about the pivot, not the middle: width 4
        // with pivot.x 0.25 spans -1..3 before and 1..-3 after. The array index still names the
        // texture's corner, so quad[0] may end up on the right.
        if (flipX) x = -x;
        if (flipY) y = -y;
        // Scaling before the rotation stretches the picture along its own axes; the other way
        // round would shear a turned picture with unequal scales.
        x *= scale.x;
        y *= scale.y;
        quad[i] = {position.x + c * x - s * y, position.y + s * x + c * y};
    }
    return quad;
}

bool QuadsOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    // Convex quads are apart exactly when an edge normal of one of them separates them. A quad
    // squashed to a point (scale 0) is then tested as a point against the other's edges.
    return !SeparatedByEdgesOf(a, b) && !SeparatedByEdgesOf(b, a);
}

// Each axis falls back on its own: in a sliced or tiled mode, size (3, 0) over a natural size of
// (1, 2) gives (3, 2).
Vec2 SpriteRenderer::LocalDrawSize() const {
    const Vec2 natural = sprite.naturalSize;
    if (drawMode == DrawMode::Simple) return natural;
    return {size.x > 0 ? size.x : natural.x, size.y > 0 ? size.y : natural.y};
}

std::vector<MaskShape> CollectMasks(World& world) {
    std::vector<MaskShape> masks;
    for (const Ref<SpriteMask>& ref : world.FindComponents<SpriteMask>()) {
        SpriteMask* mask = ref.Get();
        // A mask without a sprite has no shape, so it is left out here and can't count as an
        // applying mask later.
        if (!mask || !mask->IsActiveAndEnabled() || !mask->sprite.IsSet()) continue;
        const SceneObject& object = mask->Object();
        MaskShape shape;
        shape.mask = ref.Handle();
        shape.sprite = mask->sprite;
        // The quad is computed once for each mask and then tested against many sprites. It uses
        // the natural size and no flips, since a SpriteMask has neither a draw size nor flip
        // fields.
        shape.quad = PictureQuad(object.Position(), object.RotationZ(), object.LossyScale(), mask->sprite.naturalSize, mask->sprite.pivot, false, false);
        shape.alphaCutoff = mask->alphaCutoff;
        shape.backSortingOrder = mask->backSortingOrder;
        shape.frontSortingOrder = mask->frontSortingOrder;
        masks.push_back(std::move(shape));
    }
    return masks;
}

// Collects sprites and particles in one walk, resolves the masks of each sprite on the way, then
// sorts. The items hold copies of sprites and masks, so later steps need no look back at the
// components for them.
std::vector<DrawItem> BuildRenderList(World& world) {
    std::vector<MaskShape> allMasks;
    bool masksCollected = false;  // only when some sprite asks for masks

    std::vector<Sortable> list;
    // Asking for the base type gives sprites and effects in one shared sequence. Two separate
    // searches would lose their order relative to each other, which the stable sort below relies
    // on for ties.
    for (const Ref<Component>& ref : world.FindComponents<Component>()) {
        Component* component = ref.Get();
        if (!component || !component->IsActiveAndEnabled()) continue;

        if (auto* renderer = dynamic_cast<SpriteRenderer*>(component)) {
            if (!renderer->sprite.IsSet()) continue;
            const SceneObject& object = renderer->Object();
            Sortable entry;
            DrawItem& item = entry.item;
            item.kind = DrawKind::Sprite;
            item.source = ref.Handle();
            item.sprite = renderer->sprite;
            item.position = object.Position();
            item.rotationZ = object.RotationZ();
            item.scale = object.LossyScale();
            item.localSize = renderer->LocalDrawSize();
            // A negative scale mirrors, and the quad shows that; the size is an extent, so
            // localSize 2 at scale -1.5 gives 3.
            item.size = {std::fabs(item.localSize.x * item.scale.x), std::fabs(item.localSize.y * item.scale.y)};
            item.quad = PictureQuad(item.position, item.rotationZ, item.scale, item.localSize, item.sprite.pivot, renderer->flipX, renderer->flipY);
            item.drawMode = renderer->drawMode;
            item.sliceBorder = renderer->sliceBorder;
            item.color = renderer->color;
            // This comes after the quad is built and before masks are matched, so the overlap test
            // sees the shrunken quad. Only quad, size and colour change; position, scale and
            // localSize keep their unpressed values.
            if (const Button* pressed = PressedButtonAbove(object)) {
                // A pressed world button (and what it carries) shrinks about its own origin.
                const Vec3 c = pressed->Object().Position();
                for (Vec2& corner : item.quad) corner = {c.x + (corner.x - c.x) * kPressedScale, c.y + (corner.y - c.y) * kPressedScale};
                item.size = item.size * kPressedScale;
                item.color = {item.color.r * kPressedShade, item.color.g * kPressedShade, item.color.b * kPressedShade, item.color.a};
            }
            item.sortingOrder = renderer->sortingOrder;
            item.maskInteraction = renderer->maskInteraction;
            if (item.maskInteraction != MaskInteraction::None) {
                // The flag, not an empty list, records that the search was done, so a world
                // without masks is not searched again for every sprite that asks.
                if (!masksCollected) {
                    masksCollected = true;
                    allMasks = CollectMasks(world);
                }
                for (const MaskShape& mask : allMasks) {
                    const bool inRange = mask.backSortingOrder <= item.sortingOrder && item.sortingOrder <= mask.frontSortingOrder;
                    // The cheap range test runs first. When no mask passes, the list stays empty
                    // while maskInteraction is kept, which lets the drawer tell an unmasked sprite
                    // from one that found no mask.
                    if (inRange && QuadsOverlap(item.quad, mask.quad)) item.masks.push_back(mask);
                }
            }
            entry.z = item.position.z;
            list.push_back(std::move(entry));
            continue;
        }

        if (auto* effect = dynamic_cast<ParticleEffect*>(component)) {
            // All particles of an effect share its object's Z; a particle itself supplies only X
            // and Y.
            const float z = effect->Object().Position().z;
            for (const Particle& p : effect->Particles()) {
                // A particle refers to its picture by index into the effect's list; one whose
                // index is out of range is skipped, not drawn as a placeholder.
                if (p.sprite < 0 || static_cast<size_t>(p.sprite) >= effect->sprites.size()) continue;
                Sortable entry;
                DrawItem& item = entry.item;
                item.kind = DrawKind::Particle;
                item.source = ref.Handle();
                item.sprite = effect->sprites[static_cast<size_t>(p.sprite)];
                item.position = {p.position.x, p.position.y, z};
                item.rotationZ = p.rotation;
                // The particle's size goes into localSize and item.scale stays at its default of
                // 1, so the object's scale does not enter here.
                item.localSize = item.sprite.naturalSize * effect->SizeOf(p);
                item.size = {std::fabs(item.localSize.x), std::fabs(item.localSize.y)};
                item.quad = PictureQuad(item.position, item.rotationZ, item.scale, item.localSize, item.sprite.pivot, false, false);
                item.color = effect->ColorOf(p);
                item.sortingOrder = effect->sortingOrder;
                entry.z = z;
                list.push_back(std::move(entry));
            }
        }
    }

    // Creation order is the collection order; a stable sort keeps it among equals. A Z that is
    // not a number sorts as 0 so that the order stays well defined.
    auto depth = [](float z) { return std::isfinite(z) ? z : 0.0f; };
    // Orders and depths (0, z 5), (0, z 1), (1, z 9) stay in that sequence: the sorting order
    // decides first, and depth counts only between equals. Infinite depths also count as 0.
    std::stable_sort(list.begin(), list.end(), [&](const Sortable& a, const Sortable& b) {
        if (a.item.sortingOrder != b.item.sortingOrder) return a.item.sortingOrder < b.item.sortingOrder;
        return depth(a.z) > depth(b.z);
    });
    std::vector<DrawItem> items;
    items.reserve(list.size());
    for (Sortable& entry : list) items.push_back(std::move(entry.item));
    return items;
}

namespace {

// One table serves both Read and Print, so a printed mode can be read back.
constexpr EnumName<DrawMode> kDrawModes[] = {{"simple", DrawMode::Simple}, {"sliced", DrawMode::Sliced}, {"tiled", DrawMode::Tiled}};
constexpr EnumName<MaskInteraction> kMaskInteractions[] = {
    {"none", MaskInteraction::None}, {"visibleInside", MaskInteraction::VisibleInside}, {"visibleOutside", MaskInteraction::VisibleOutside}};

}  // namespace

bool FieldCodec<DrawMode>::Read(const DataValue& v, FieldContext&, DrawMode& out, std::string& error) {
    return detail::ReadEnum(v, kDrawModes, "a draw mode", out, error, LetterCase::Any);
}

bool FieldCodec<MaskInteraction>::Read(const DataValue& v, FieldContext&, MaskInteraction& out, std::string& error) {
    return detail::ReadEnum(v, kMaskInteractions, "a mask interaction", out, error, LetterCase::Any);
}

std::string FieldCodec<DrawMode>::Print(DrawMode v) { return EnumNameOf(kDrawModes, v); }

std::string FieldCodec<MaskInteraction>::Print(MaskInteraction v) { return EnumNameOf(kMaskInteractions, v); }

// The names given here are the keys a scene file uses: SceneBuilder finds the type by the first
// and its fields by the others, so renaming one breaks the files that use it.
void RegisterRenderTypes() {
    auto& registry = TypeRegistry::Global();
    registry.Add<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size)
        .Field("sliceBorder", &SpriteRenderer::sliceBorder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("maskInteraction", &SpriteRenderer::maskInteraction);
    registry.Add<SpriteMask>("SpriteMask")
        .Field("sprite", &SpriteMask::sprite)
        .Field("alphaCutoff", &SpriteMask::alphaCutoff)
        .Field("frontSortingOrder", &SpriteMask::frontSortingOrder)
        .Field("backSortingOrder", &SpriteMask::backSortingOrder);
    registry.Add<ParticleEffect>("ParticleEffect")
        .Field("sprites", &ParticleEffect::sprites)
        .Field("count", &ParticleEffect::count)
        .Field("lifetime", &ParticleEffect::lifetime)
        .Field("speed", &ParticleEffect::speed)
        .Field("spread", &ParticleEffect::spread)
        .Field("direction", &ParticleEffect::direction)
        .Field("gravity", &ParticleEffect::gravity)
        .Field("spin", &ParticleEffect::spin)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("endSize", &ParticleEffect::endSize)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("endColor", &ParticleEffect::endColor)
        .Field("sortingOrder", &ParticleEffect::sortingOrder)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("emitPerUnit", &ParticleEffect::emitPerUnit)
        .Operation("Play", &ParticleEffect::Play)
        .Operation("Stop", &ParticleEffect::Stop);
}

// A missing image only warns and returns true, because false would make the scene builder refuse
// the whole file.
bool SpriteRenderer::OnValidate(std::string&) {
    if (sprite.missing) Log::Warning("RENDER: '" + Object().Path() + "' asks for the missing image '" + sprite.path + "'; it is drawn as a placeholder");
    return true;
}

}  // namespace engine
