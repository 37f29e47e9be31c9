// The shoe the player is making, and the shoes they made.
//
// While a shoe is made, each station that offers a choice records which option the player took
// (ShoeChoice: the index of the option shown), in one small record that lives for the run
// (ShoeInProgress). The Selection, where every new shoe begins, clears it. Later stations show
// the earlier choices on the shoe (ShoePicture): the sneaker being dressed wears the laces drawn
// at the lace station. When the shoe is finished (the object a KeepShoe watches shows: the
// finale's lights), the line and every choice are kept in the settings store as integers, and
// the main menu's shelves (MadeShoeShelf) show the last shoes made, newest first, each drawn
// from its choices; a slot shows its generic shoe until there are enough made ones.
//
// In the settings store: "MadeShoes.Count" (shoes kept so far) and, for the shoe in slot k
// (the count before it was kept, modulo kMadeShoeSlots), "MadeShoe<k>.Line" (0 sneaker, 1 high
// heel) and "MadeShoe<k>.<choice>" for each choice recorded. Nothing else in the store is read
// or written here. A damaged entry (a count below zero, a line that is neither 0 nor 1, a slot
// without its line) is left out of the shelf; the slot's generic shoe stands in for it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "platform/world.h"

namespace game {

inline constexpr int kMadeShoeSlots = 8;

struct MadeShoe {
    int line = 0;  // 0 sneaker, 1 high heel
    std::map<std::string, int, std::less<>> choices;
    bool operator==(const MadeShoe&) const = default;
};

// The record of the shoe being made: one per run.
class ShoeInProgress {
public:
    static void Clear() {
        Record().clear();
        Parts().clear();
    }
    // The shoe's finished parts, by their place in the line's strip (FinishedParts).
    static void Finish(int part) { Parts().insert(part); }
    static bool Finished(int part) { return Parts().contains(part); }
    static void Set(const std::string& choice, int index) { Record()[choice] = index; }
    static const std::map<std::string, int, std::less<>>& Choices() { return Record(); }

private:
    static std::set<int>& Parts() {
        static std::set<int> parts;
        return parts;
    }
    static std::map<std::string, int, std::less<>>& Record() {
        static std::map<std::string, int, std::less<>> record;
        return record;
    }
};

// Keeps `shoe` as the newest made shoe (writes the store and saves it). Choice names that would
// not make a valid settings key are left out, with a log line.
void KeepMadeShoe(engine::SettingsStore& settings, const MadeShoe& shoe);
// The kept shoes, newest first, at most kMadeShoeSlots.
std::vector<MadeShoe> MadeShoes(const engine::SettingsStore& settings);

// Records the index of the first shown option of `Options` as choice `Choice`, every frame one
// is shown (a choice changed later is recorded again).
class ShoeChoice : public engine::Component {
public:
    std::string Choice;
    std::vector<engine::ObjectHandle> Options;
    void Update() override;
};

// A shoe drawn in layers: each child whose name is a choice holds that choice's options, in
// index order. Apply shows the chosen option of each group named in `choices` and hides the
// others; a group without a choice, or with an index outside it, keeps what the scene gives it.
// With FromShoeInProgress set the picture takes the record of the shoe being made before the
// first frame (only the groups in `Choices`, or every group when that list is empty). Each entry
// "Group:Child" of `Replaces` names a child that a choice in Group stands in for (the pump's own
// heel, hidden once another heel is chosen).
class ShoePicture : public engine::Component {
public:
    bool FromShoeInProgress = false;
    std::vector<std::string> Choices;
    std::vector<std::string> Replaces;
    void Start() override;
    void Apply(const std::map<std::string, int, std::less<>>& choices);
};

// Starts a new shoe: clears the record when the scene opens (the Selection).
class NewShoe : public engine::Component {
public:
    void Awake() override { ShoeInProgress::Clear(); }
};

// Keeps the shoe being made, as line `Line`, in the frame in which `Watched` first shows.
class KeepShoe : public engine::Component {
public:
    int Line = 0;
    engine::ObjectHandle Watched;
    void Start() override;
    void Update() override;

private:
    bool kept_ = false;
};

// The main menu's shelves: slot i (a child of `Slots`, newest first) shows the i-th last made
// shoe: its child "Sneaker" or "Heel" (a ShoePicture) with the shoe's choices, its "Generic"
// hidden; slots without a made shoe show only "Generic".
class MadeShoeShelf : public engine::Component {
public:
    std::vector<engine::ObjectHandle> Slots;
    void Start() override;
};

// The strip of the shoe's finished parts along the top of the bench: child i is part i of the
// line (sole, mid-sole, ...). The parts finished at earlier stations hang there from the start;
// this station's part (`Own`, or none when below 0) joins them once the station is done, when its
// next button has come in (`Done` has risen more than half a unit from where it was parked), so
// the table never ends empty: the piece has left by the station's own exit, and here it rests.
// It pops in over `PopSeconds` of game time.
class FinishedParts : public engine::Component {
public:
    int Own = -1;
    engine::ObjectHandle Done;
    float PopSeconds = 0.4f;
    void Start() override;
    void Update() override;

private:
    float parkedY_ = 0;
    float age_ = -1;  // seconds since this station's part came in; below 0: not yet
    engine::Vec3 ownScale_{1, 1, 1};
};

// Registers the components above with the reflection registry.
void RegisterMadeShoes();

}  // namespace game
