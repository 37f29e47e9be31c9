// A table of values reached by generation-checked keys: the one id pool behind scene objects,
// components and tweens.
//
// Insert puts a value in a free slot (the one freed last, else a new one) and returns its key: the
// slot's index and the slot's generation. Remove takes the value out, frees the slot and moves its
// generation on, so every key handed out for that value stops finding anything; a later Insert
// may reuse the index, never the key. Generation 0 is never handed out, so a default key is null.
//
// Values are kept by value in a vector: a pointer returned by Lookup lasts until the next Insert.
// Tables whose values must stay put while the table grows (something runs a value's callback that
// inserts more) store owning pointers, and keep the pointee alive past Remove where it may still
// be running. Not thread-safe. Depends on nothing.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct SlotKey {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no value
    friend bool operator==(SlotKey, SlotKey) = default;
};

template <class T>
class SlotTable {
public:
    // Stores `value` and returns the key that reaches it.
    SlotKey Insert(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.value = std::move(value);
        ++live_;
        return {index, slot.generation};
    }

    // The value `key` names, or null once it was removed (or for a key of no slot). A free slot
    // already carries the generation its next value will get, which no key handed out holds.
    T* Lookup(SlotKey key) {
        if (key.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[key.index];
        return slot.generation == key.generation ? &slot.value : nullptr;
    }
    const T* Lookup(SlotKey key) const { return const_cast<SlotTable*>(this)->Lookup(key); }

    // For tables of pointers, raw or owning: the pointee `key` names, or null. The hot path of
    // every handle: one compare, and a free slot's null value needs no second test.
    template <class U = T>
    auto Pointee(SlotKey key) const -> decltype(std::to_address(std::declval<const U&>())) {
        if (key.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[key.index];
        return slot.generation == key.generation ? std::to_address(slot.value) : nullptr;
    }

    // Takes the value out and frees its slot; `key` and every copy of it find nothing from now.
    // The key must be live (a programmer's bug otherwise).
    T Remove(SlotKey key) {
        T* found = Lookup(key);
        assert(found && "removing a value that is not in the table");
        if (!found) return T{};
        Slot& slot = slots_[key.index];
        T out = std::move(slot.value);
        slot.value = T{};
        // Wrapping past the last generation skips 0, which stands for "no value".
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(key.index);
        --live_;
        return out;
    }

    // Values in the table now.
    size_t LiveCount() const { return live_; }
    // Slots ever made, live or free: the bound of every index.
    size_t SlotCount() const { return slots_.size(); }

private:
    struct Slot {
        T value{};
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace engine
