// The shoe being made and the shoes made; see made_shoes.h.
#include "flow/made_shoes.h"

#include <algorithm>
#include <limits>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene_object.h"

namespace game {

namespace {

// This key has an "s" where a slot's prefix has its digit, so clearing a slot by prefix never
// deletes the count.
constexpr const char* kCountKey = "MadeShoes.Count";

// The closing dot is part of the match: "MadeShoe1." does not begin a key such as
// "MadeShoe10.Line".
std::string SlotPrefix(int slot) { return "MadeShoe" + std::to_string(slot) + "."; }

}  // namespace

// The slots form a ring: with 10 shoes kept, the next goes to slot 10 % 8 = 2 and replaces the
// shoe kept eight before it. At the largest 32-bit count, 2147483647, the slot is 7 and the stored
// count becomes 8 + 7 + 1 = 16, which leads to slot 0 next.
void KeepMadeShoe(engine::SettingsStore& settings, const MadeShoe& shoe) {
    // A negative count would give a negative remainder and so a slot that MadeShoes never reads;
    // it is taken as 0.
    const int count = std::max(0, settings.GetInt(kCountKey, 0));
    const int slot = count % kMadeShoeSlots;
    const std::string prefix = SlotPrefix(slot);
    // The slot's older shoe goes whole, so none of its choices is read as the new shoe's.
    std::vector<std::string> old;
    // The keys are gathered first and deleted afterwards, so the store does not change while its
    // values are being walked.
    for (const auto& [key, value] : settings.Values()) {
        if (key.starts_with(prefix)) old.push_back(key);
    }
    for (const std::string& key : old) settings.DeleteKey(key);
    settings.SetInt(prefix + "Line", shoe.line);
    for (const auto& [choice, index] : shoe.choices) {
        const std::string key = prefix + choice;
        // A choice called "Line" would share its key with the shoe's line and overwrite the value
        // just written.
        if (choice == "Line" || !engine::IsValidSettingsKey(key)) {
            engine::Log::Warning("SHOES: the choice '" + choice + "' cannot be kept (not a settings key)");
            continue;
        }
        settings.SetInt(key, index);
    }
    // At the top of the range the count steps back by whole rounds of the slots, so the next shoe
    // still takes the slot after this one.
    settings.SetInt(kCountKey, count < std::numeric_limits<int>::max() ? count + 1 : kMadeShoeSlots + slot + 1);
    settings.Save();
}

// Walks the ring backwards from the last slot written: a count of 10 reads slots 1, 0, 7, 6 and so
// on down to 2. A skipped entry leaves no gap, so the older shoes move up one place in the result.
std::vector<MadeShoe> MadeShoes(const engine::SettingsStore& settings) {
    std::vector<MadeShoe> shoes;
    const int count = settings.GetInt(kCountKey, 0);
    if (count <= 0) return shoes;
    for (int back = 1; back <= std::min(count, kMadeShoeSlots); ++back) {
        const std::string prefix = SlotPrefix((count - back) % kMadeShoeSlots);
        if (!settings.HasKey(prefix + "Line")) continue;
        MadeShoe shoe;
        shoe.line = settings.GetInt(prefix + "Line");
        if (shoe.line != 0 && shoe.line != 1) continue;
        for (const auto& [key, value] : settings.Values()) {
            if (key.starts_with(prefix) && key.size() > prefix.size()) {
                const std::string choice = key.substr(prefix.size());
                if (choice != "Line") shoe.choices[choice] = value;
            }
        }
        shoes.push_back(std::move(shoe));
    }
    return shoes;
}

// The index is the position in the list, with empty handles counted, because ShoePicture uses it
// as a child index. While no option is shown, the last recorded choice stays.
void ShoeChoice::Update() {
    for (size_t i = 0; i < Options.size(); ++i) {
        if (Options[i] && Options[i]->ActiveSelf()) {
            ShoeInProgress::Set(Choice, static_cast<int>(i));
            return;
        }
    }
}

void ShoePicture::Start() {
    if (!FromShoeInProgress) return;
    if (Choices.empty()) {
        Apply(ShoeInProgress::Choices());
        return;
    }
    // A listed name with no recorded choice is left out here, so Apply leaves its group alone.
    std::map<std::string, int, std::less<>> some;
    for (const std::string& name : Choices) {
        const auto it = ShoeInProgress::Choices().find(name);
        if (it != ShoeInProgress::Choices().end()) some.insert(*it);
    }
    Apply(some);
}

void ShoePicture::Apply(const std::map<std::string, int, std::less<>>& choices) {
    for (int g = 0; g < Object().ChildCount(); ++g) {
        engine::ObjectHandle group = Object().GetChild(g);
        if (!group) continue;
        const auto it = choices.find(group->Name());
        // Without the range check an index of 3 in a group of three options would hide all three.
        if (it == choices.end() || it->second < 0 || it->second >= group->ChildCount()) continue;
        for (int o = 0; o < group->ChildCount(); ++o) {
            if (engine::ObjectHandle option = group->GetChild(o)) option->SetActive(o == it->second);
        }
        const std::string prefix = group->Name() + ":";
        for (const std::string& replaced : Replaces) {
            if (!replaced.starts_with(prefix)) continue;
            if (engine::ObjectHandle stood = Object().Find(replaced.substr(prefix.size()))) stood->SetActive(false);
        }
    }
}

// An object already visible at the start counts as kept, so opening the scene in that state stores
// no shoe.
void KeepShoe::Start() { kept_ = Watched && Watched->ActiveInHierarchy(); }

void KeepShoe::Update() {
    if (kept_ || !Watched || !Watched->ActiveInHierarchy()) return;
    kept_ = true;
    MadeShoe shoe;
    shoe.line = Line;
    for (const auto& [choice, index] : ShoeInProgress::Choices()) shoe.choices[choice] = index;
    KeepMadeShoe(GetWorld().Settings(), shoe);
}

void MadeShoeShelf::Start() {
    const std::vector<MadeShoe> shoes = MadeShoes(GetWorld().Settings());
    for (size_t i = 0; i < Slots.size(); ++i) {
        if (!Slots[i]) continue;
        const engine::SceneObject& slot = *Slots[i];
        const bool made = i < shoes.size();
        engine::ObjectHandle generic = slot.Find("Generic");
        engine::ObjectHandle sneaker = slot.Find("Sneaker");
        engine::ObjectHandle heel = slot.Find("Heel");
        engine::ObjectHandle shown = made ? (shoes[i].line == 0 ? sneaker : heel) : engine::ObjectHandle{};
        if (made && !shown) continue;  // the slot cannot draw this line: its generic shoe stays
        if (generic) generic->SetActive(!made);
        if (sneaker) sneaker->SetActive(made && sneaker == shown);
        if (heel) heel->SetActive(made && heel == shown);
        if (!made) continue;
        if (auto picture = shown->GetComponent<ShoePicture>()) picture->Apply(shoes[i].choices);
    }
}

// This station's own part starts hidden even if it was finished before, so it can pop in again.
// The resting height and the scale are read now, before Update moves past the one and changes the
// other.
void FinishedParts::Start() {
    for (int i = 0; i < Object().ChildCount(); ++i) {
        if (engine::ObjectHandle part = Object().GetChild(i)) part->SetActive(i != Own && ShoeInProgress::Finished(i));
    }
    if (Done) parkedY_ = Done->Position().y;
    if (Own >= 0 && Own < Object().ChildCount()) ownScale_ = Object().GetChild(Own)->LocalScale();
}

// The age drives three stages: below 0 it waits for the button, up to PopSeconds it grows the
// part, and beyond that it does nothing.
void FinishedParts::Update() {
    if (Own < 0 || Own >= Object().ChildCount()) return;
    engine::ObjectHandle part = Object().GetChild(Own);
    if (!part) return;
    if (age_ < 0) {
        if (!Done || Done->Position().y < parkedY_ + 0.5f) return;
        age_ = 0;
        ShoeInProgress::Finish(Own);
        part->SetActive(true);
        // A part drawn from a choice of this station (the sock knitted) shows that choice.
        if (auto picture = part->GetComponent<ShoePicture>()) picture->Apply(ShoeInProgress::Choices());
    }
    // The test comes before the time is added, so the step that passes PopSeconds still runs, with
    // t held at 1, and leaves the part at exactly 1.12 - 0.12 = 1 times its scale. With the
    // default 0.4 s the peak of 1.12 falls at 0.28 s.
    if (age_ > PopSeconds) return;
    age_ += GetWorld().Time().deltaTime;
    const float t = PopSeconds > 0 ? std::min(age_ / PopSeconds, 1.0f) : 1.0f;
    // A little past full size, then back: it is hung up, not faded in.
    const float grow = t < 0.7f ? t / 0.7f * 1.12f : 1.12f - (t - 0.7f) / 0.3f * 0.12f;
    part->SetLocalScale({ownScale_.x * grow, ownScale_.y * grow, ownScale_.z});
}

void RegisterMadeShoes() {
    engine::TypeRegistry::Global()
        .Add<ShoeChoice>("ShoeChoice")
        .Field("Choice", &ShoeChoice::Choice)
        .Field("Options", &ShoeChoice::Options);
    engine::TypeRegistry::Global()
        .Add<ShoePicture>("ShoePicture")
        .Field("FromShoeInProgress", &ShoePicture::FromShoeInProgress)
        .Field("Choices", &ShoePicture::Choices)
        .Field("Replaces", &ShoePicture::Replaces);
    engine::TypeRegistry::Global().Add<NewShoe>("NewShoe");
    engine::TypeRegistry::Global()
        .Add<KeepShoe>("KeepShoe")
        .Field("Line", &KeepShoe::Line)
        .Field("Watched", &KeepShoe::Watched);
    engine::TypeRegistry::Global()
        .Add<FinishedParts>("FinishedParts")
        .Field("Own", &FinishedParts::Own)
        .Field("Done", &FinishedParts::Done)
        .Field("PopSeconds", &FinishedParts::PopSeconds);
    engine::TypeRegistry::Global()
        .Add<MadeShoeShelf>("MadeShoeShelf")
        .Field("Slots", &MadeShoeShelf::Slots);
}

}  // namespace game
