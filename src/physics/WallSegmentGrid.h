#pragma once
// The segments of one line collider, placed in the world as the pair tests place them and filed
// in a uniform grid of cells, so that a body beside a wall outline of hundreds of segments looks
// only at the few whose boxes meet its own. The last of the wall steps tests every solid circle
// against every solid line each tick; without the grid it visited every segment of the outline
// for every circle, which made it the costliest part of the collision system with a crowd.
//
// A grid answers for the line as it stood when it was built: Matches tells whether it still
// stands there (a body's push-out also moves lines on that body's child entities). The boxes are
// contact boxes, as the collision pass's are, so a segment the single-precision tests find
// touching is always among those listed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Vector2.h"
#include "physics/ContactBox.h"

class ColliderLine;
class Transform;

class WallSegmentGrid {
public:
    using Box = ContactBox;

    // The box a circle of `radius` (already scaled) around `centre` can touch anything in.
    static Box CircleBox(Vector2 centre, float radius);

    // Places the line's segments as they stand now. False when they cannot be filed (no
    // Transform, or placed values that are not finite): the caller then visits every segment.
    bool Build(const ColliderLine& line);
    // Whether the line still stands where the grid was built for it.
    bool Matches(const ColliderLine& line) const;
    // The numbers of the segments whose boxes meet `box`, in increasing order, into `out`
    // (cleared first). A box that is not finite meets every segment.
    void SegmentsMeeting(const Box& box, std::vector<std::size_t>& out);

private:
    // What places the segments: compared by Matches.
    struct Placement {
        const ColliderLine* line = nullptr;
        const Transform* transform = nullptr;
        Vector2 position{};
        Vector2 scale{};
        Vector2 offset{};
        const Vector2* vertices = nullptr;
        std::size_t count = 0;
        bool operator==(const Placement&) const = default;
    };
    static bool PlacementOf(const ColliderLine& line, Placement& placement);

    std::int32_t Column(double x) const;
    std::int32_t Row(double y) const;

    Placement placement;
    // One box per segment, and their union.
    std::vector<Box> boxes;
    Box bounds{};
    // The grid over `bounds`: cells of `cellSize`, `columns` x `rows`; the segments of cell c
    // are entries[cellStart[c]] up to entries[cellStart[c + 1]], increasing.
    double cellSize = 1.0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<std::size_t> cellStart;
    std::vector<std::size_t> entries;
    // Segments too long to file cell by cell: met by box alone, whatever the cells.
    std::vector<std::size_t> unfiled;
    // Where each cell's next entry goes while the grid is built; kept for its capacity.
    std::vector<std::size_t> scratchFill;
    // The query that last took each segment, so a segment filed in several cells is taken once.
    std::vector<std::uint32_t> taken;
    std::uint32_t query = 0;
};
