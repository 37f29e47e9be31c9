// The decoration stations' option rows; see option_row.h.
#include "services/option_row.h"

#include "services/sounds.h"
#include "services/station.h"

namespace game {

namespace {
constexpr int kClickEffect = 0;
constexpr float kNextRiseSeconds = 1.0f;
}  // namespace

void ShowOnly(const std::vector<engine::ObjectHandle>& group, int index) {
    // The sign is tested before the cast, which would turn -1 into a huge size_t.
    for (size_t i = 0; i < group.size(); ++i) SetActive(group[i], index >= 0 && static_cast<size_t>(index) == i);
}

void ChooseOption(const std::vector<engine::ObjectHandle>& group, int index, bool everyCategoryUsed, const engine::ObjectHandle& nextbtn) {
    ShowOnly(group, index);
    if (everyCategoryUsed) SlideY(nextbtn, kDecorationNextY, kNextRiseSeconds);
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->PlaySoundEffects(kClickEffect, false);
}

// `strip` is held by value because the coroutine can outlive the caller's argument between the two
// legs.
engine::Sequence SlideStrip(engine::ObjectHandle strip, float via, float rest, float seconds) {
    co_await SlideLocalY(strip, via, seconds);
    // Not awaited, so the sequence ends while the strip is still travelling to `rest`.
    SlideLocalY(strip, rest, seconds);
}

}  // namespace game
