// Places rectangles on a square texture page in shelves: rows as high as the first picture put on
// them, filled left to right. Pictures of a scene come in few heights (quantised sizes), so rows
// stay full; a page that has no room says so and its owner starts another or empties one.
#pragma once

#include <vector>

namespace engine {

class ShelfPacker {
public:
    ShelfPacker() = default;
    explicit ShelfPacker(int size) { Reset(size); }
    // Empties the page, `size` pixels square.
    void Reset(int size);
    // The top left of a free `width` x `height` place, which is then taken. False when the page
    // has none (or the rectangle is empty or larger than the page).
    bool Place(int width, int height, int& x, int& y);
    int Size() const { return size_; }

private:
    struct Shelf {
        int y, height, used;
    };
    int size_ = 0;
    int top_ = 0;  // where the next shelf would start
    std::vector<Shelf> shelves_;
};

}  // namespace engine
