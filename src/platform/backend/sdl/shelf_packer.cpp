// Shelf packing. See shelf_packer.h.
#include "platform/backend/sdl/shelf_packer.h"

namespace engine {

void ShelfPacker::Reset(int size) {
    size_ = size > 0 ? size : 0;
    top_ = 0;
    shelves_.clear();
}

bool ShelfPacker::Place(int width, int height, int& x, int& y) {
    if (width <= 0 || height <= 0 || width > size_ || height > size_) return false;
    // The lowest shelf it fits on without wasting more than a third of the shelf's height ...
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height < height || s.height * 3 > height * 4 + 6 || size_ - s.used < width) continue;
        if (!best || s.height < best->height) best = &s;
    }
    // ... else a new shelf, else any shelf with room.
    if (!best && top_ + height <= size_) {
        shelves_.push_back({top_, height, 0});
        top_ += height;
        best = &shelves_.back();
    }
    if (!best) {
        for (Shelf& s : shelves_) {
            if (s.height >= height && size_ - s.used >= width && (!best || s.height < best->height)) best = &s;
        }
    }
    if (!best) return false;
    x = best->used;
    y = best->y;
    best->used += width;
    return true;
}

}  // namespace engine
