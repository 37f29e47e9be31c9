// What the autoplay's station strategies are written with: the hands of the bot (taps, holds,
// drags at the places of scene objects) and a table of strategies by station manager type.
//
// The bot handles what all stations share: it waits for the scene to fade in, presses the next
// button once it has come to rest on screen, and takes a picture there. Everything before that
// is the station's strategy, called once per frame while the bot's hands are free:
//
//   // app/autoplay_heel_sole.cpp
//   const bool registered = game::RegisterStationStrategy("HeelSoleManager", [](game::StationHands& hands) {
//       return game::HoldOnTaggedStarts(hands);
//   });
//
// A strategy returns true when it did something (or is waiting on something it started), false
// when it sees nothing to do; the bot then counts the frame as no progress.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/world.h"
#include "services/station.h"

namespace game {

class StationHands {
public:
    virtual ~StationHands() = default;
    virtual engine::World& World() = 0;
    virtual StationManager& Station() = 0;
    // A tap (down, then up two frames later) on the object, logged as `step`.
    virtual void Tap(const engine::ObjectHandle& object, const std::string& step) = 0;
    // The pointer goes down on the object and stays down until Release.
    virtual void HoldOn(const engine::ObjectHandle& object, const std::string& step) = 0;
    virtual void Release() = 0;
    // The pointer goes down again where the station's last hold went down, when the hold was cut
    // short from outside (the player lifted the finger to open the settings panel, say): a
    // held clip runs on from wherever the pointer is held. False when this station had no hold.
    virtual bool HoldAgain(const std::string& step) = 0;
    // While held: the pointer moves to the world point (one move, fed before the next frame), as
    // a finger sliding on the screen.
    virtual void MoveTo(engine::Vec3 worldPoint) = 0;
    virtual bool Held() const = 0;
    // Presses on `object`, moves the pointer to the world point `to` over `seconds` and lets go.
    virtual void Drag(const engine::ObjectHandle& object, engine::Vec3 to, float seconds, const std::string& step) = 0;
    // Says the station is moving on (a clip running while held, say), so the bot is not stuck.
    virtual void Progress() = 0;
    virtual void Picture(const std::string& moment) = 0;
    // Is the world object inside the camera's view?
    virtual bool OnScreen(const engine::ObjectHandle& object) = 0;
};

using StationStrategy = std::function<bool(StationHands&)>;

// Adds the strategy for stations whose manager is registered as `typeName`. Returns true, so
// that a file can register at static initialisation: `const bool kAdded = RegisterStation...`.
bool RegisterStationStrategy(const std::string& typeName, StationStrategy strategy);
const StationStrategy* FindStationStrategy(const std::string& typeName);

// The decoration stations' play: each category in turn, its button (SelectBtns with the
// category's index), then one of its options, each tapped once it stands still (the category
// strip slides in), with a picture of the shoe after each category but the last.
struct DecorationChoice {
    const char* handler;  // what the category's option tiles are bound to
    int option;           // the option the bot chooses
    const char* picture;  // the picture's name, and what the log calls the category
};
StationStrategy DressInEveryCategory(std::vector<DecorationChoice> choices);

// The trace-and-cut stations' play: hold on the tagged start object ("Player", then "Finish")
// whenever one is offered, and keep holding while the clip runs; a hold cut short is taken up
// again.
bool HoldOnTaggedStarts(StationHands& hands);

}  // namespace game
