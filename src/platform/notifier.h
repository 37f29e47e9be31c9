// A multicast list of callbacks with no arguments: each subscription is called once per
// notification, in the order of subscription. Subscribing gives back an id that removes that
// subscription; removing an id that is not subscribed (never was, or already removed) changes
// nothing. A callback may add or remove subscriptions while it is being notified: the round that
// is running calls exactly the subscriptions that were in the list when it began, less any removed
// before their turn.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Notifier {
public:
    using Id = uint64_t;

    Id Add(std::function<void()> callback) {
        const Id id = nextId_++;
        entries_.push_back({id, std::move(callback)});
        return id;
    }
    void Remove(Id id) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }), entries_.end());
    }
    void Notify() {
        std::vector<Id> round;
        round.reserve(entries_.size());
        for (const Entry& e : entries_) round.push_back(e.id);
        for (Id id : round) {
            auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
            if (it == entries_.end() || !it->callback) continue;
            // A copy: the callback may remove itself (and with it the stored function).
            std::function<void()> call = it->callback;
            call();
        }
    }
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        Id id;
        std::function<void()> callback;
    };
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace engine
