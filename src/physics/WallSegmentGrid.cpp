#include "physics/WallSegmentGrid.h"

#include <algorithm>
#include <cmath>

#include "physics/ColliderLine.h"
#include "physics/Transform.h"

namespace {

// A segment spanning more cells than this is met by its box alone, not filed cell by cell.
constexpr std::int64_t kMostCellsOfASegment = 64;
// Cells no smaller than this, whatever the outline: a line of one point still gets a grid.
constexpr double kSmallestCell = 1.0 / 1024.0;

}  // namespace

WallSegmentGrid::Box WallSegmentGrid::CircleBox(Vector2 centre, float radius) {
    // A negative radius still reaches that far: the test squares it.
    return ContactBox::Around(centre, centre, std::abs(static_cast<double>(radius)));
}

bool WallSegmentGrid::PlacementOf(const ColliderLine& line, Placement& out) {
    Transform* transform = line.OwnerTransform();
    if (transform == nullptr) {
        return false;
    }
    out = {&line,          transform,   transform->GetWorldPosition(),   transform->scale,
           line.relativePos, line.vertices.data(), line.vertices.size()};
    return true;
}

bool WallSegmentGrid::Matches(const ColliderLine& line) const {
    Placement now;
    return PlacementOf(line, now) && now == placement;
}

bool WallSegmentGrid::Build(const ColliderLine& line) {
    boxes.clear();
    entries.clear();
    unfiled.clear();
    cellStart.clear();
    columns = 0;
    rows = 0;
    if (!PlacementOf(line, placement)) {
        placement = {};
        return false;
    }
    // Placed exactly as the circle-line test places them: the entity's world position plus the
    // offset, the first end scaled by scale.x and the second by scale.y.
    const Vector2 centre = placement.position + placement.offset;
    const std::vector<Vector2>& vertices = line.vertices;
    for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
        const Box box = ContactBox::Around(centre + vertices[i] * placement.scale.x,
                                           centre + vertices[i + 1] * placement.scale.y, 0.0);
        if (!box.IsFinite()) {
            placement = {};
            boxes.clear();
            return false;
        }
        bounds = boxes.empty() ? box
                               : Box{std::min(bounds.minX, box.minX), std::min(bounds.minY, box.minY),
                                     std::max(bounds.maxX, box.maxX), std::max(bounds.maxY, box.maxY)};
        boxes.push_back(box);
    }
    if (boxes.empty()) {
        return true;
    }

    // About one cell per segment, square cells over the bounds; a thin outline gets a row.
    const auto count = static_cast<double>(boxes.size());
    const double width = bounds.maxX - bounds.minX;
    const double height = bounds.maxY - bounds.minY;
    cellSize = std::max({std::sqrt(width * height / count), std::max(width, height) / count,
                         kSmallestCell});
    columns = static_cast<std::int32_t>(std::min(count, std::floor(width / cellSize))) + 1;
    rows = static_cast<std::int32_t>(std::min(count, std::floor(height / cellSize))) + 1;

    // Filed by counting: each cell's segments in increasing order.
    const auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    cellStart.assign(cells + 1, 0);
    const auto eachCell = [&](const Box& box, auto&& visit) {
        for (std::int32_t row = Row(box.minY); row <= Row(box.maxY); ++row) {
            for (std::int32_t column = Column(box.minX); column <= Column(box.maxX); ++column) {
                visit(static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                      static_cast<std::size_t>(column));
            }
        }
    };
    const auto filed = [&](const Box& box) {
        const std::int64_t span = std::int64_t{Column(box.maxX) - Column(box.minX) + 1} *
                                  std::int64_t{Row(box.maxY) - Row(box.minY) + 1};
        return span <= kMostCellsOfASegment;
    };
    for (std::size_t segment = 0; segment < boxes.size(); ++segment) {
        if (filed(boxes[segment])) {
            eachCell(boxes[segment], [&](std::size_t cell) { ++cellStart[cell + 1]; });
        } else {
            unfiled.push_back(segment);
        }
    }
    for (std::size_t cell = 0; cell < cells; ++cell) {
        cellStart[cell + 1] += cellStart[cell];
    }
    entries.resize(cellStart[cells]);
    std::vector<std::size_t>& fill = scratchFill;
    fill.assign(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t segment = 0; segment < boxes.size(); ++segment) {
        if (filed(boxes[segment])) {
            eachCell(boxes[segment], [&](std::size_t cell) { entries[fill[cell]++] = segment; });
        }
    }
    taken.assign(boxes.size(), 0);
    query = 0;
    return true;
}

std::int32_t WallSegmentGrid::Column(double x) const {
    const double at = std::floor((x - bounds.minX) / cellSize);
    return static_cast<std::int32_t>(std::clamp(at, 0.0, static_cast<double>(columns - 1)));
}

std::int32_t WallSegmentGrid::Row(double y) const {
    const double at = std::floor((y - bounds.minY) / cellSize);
    return static_cast<std::int32_t>(std::clamp(at, 0.0, static_cast<double>(rows - 1)));
}

void WallSegmentGrid::SegmentsMeeting(const Box& box, std::vector<std::size_t>& out) {
    out.clear();
    // Room for every segment at once: the first body to come near a wall allocates nothing.
    out.reserve(boxes.size());
    if (boxes.empty()) {
        return;
    }
    if (!box.IsFinite()) {
        for (std::size_t segment = 0; segment < boxes.size(); ++segment) {
            out.push_back(segment);
        }
        return;
    }
    if (!box.Meets(bounds)) {
        return;
    }
    const std::int64_t span = std::int64_t{Column(box.maxX) - Column(box.minX) + 1} *
                              std::int64_t{Row(box.maxY) - Row(box.minY) + 1};
    // A box over more cells than there are segments: the boxes one by one are cheaper.
    if (span > static_cast<std::int64_t>(boxes.size())) {
        for (std::size_t segment = 0; segment < boxes.size(); ++segment) {
            if (box.Meets(boxes[segment])) {
                out.push_back(segment);
            }
        }
        return;
    }
    if (++query == 0) {
        std::fill(taken.begin(), taken.end(), 0);
        query = 1;
    }
    for (std::int32_t row = Row(box.minY); row <= Row(box.maxY); ++row) {
        const std::size_t rowStart = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
        for (std::int32_t column = Column(box.minX); column <= Column(box.maxX); ++column) {
            const std::size_t cell = rowStart + static_cast<std::size_t>(column);
            for (std::size_t e = cellStart[cell]; e < cellStart[cell + 1]; ++e) {
                const std::size_t segment = entries[e];
                if (taken[segment] != query) {
                    taken[segment] = query;
                    if (box.Meets(boxes[segment])) {
                        out.push_back(segment);
                    }
                }
            }
        }
    }
    for (const std::size_t segment : unfiled) {
        if (box.Meets(boxes[segment])) {
            out.push_back(segment);
        }
    }
    std::sort(out.begin(), out.end());
}
