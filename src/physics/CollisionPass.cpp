/*
 * Runs the broad-phase collision pass. Bodies are collected in sequence order and each is measured
 * into boxes. A uniform grid is chosen from quantiles of the box centres and circle sizes, each
 * body is linked to the cells its boxes cover, and one flat cell index is built. The walk then
 * tests each body against later candidates only. After every report, the affected bodies are
 * re-placed: bodies whose cells changed are listed in movedEntries until the index is rebuilt.
 * CollectBodies must precede IndexOwners and the measuring loop, which must precede ChooseGrid,
 * RangesOf and BuildCellIndex.
 */
#include "physics/CollisionPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>

#include "entities/ComponentListSystem.h"
#include "entities/Entity.h"
#include "physics/ColliderCircle.h"
#include "physics/ColliderLine.h"
#include "physics/ColliderSystem.h"
#include "physics/Transform.h"

namespace {

// A circle covering more cells than this is tested against everything instead: the cell size
// follows the typical circle, and a rare big one is cheaper to test everywhere than to list.
constexpr std::size_t kMostCellsOfACircle = 64;
// Grid cells per collider at most, and at least this many in all.
constexpr double kCellsPerCollider = 4.0;
constexpr double kFewestCells = 256.0;
// Circle sizes at this quantile set the cell size: most circles cover one to four cells.
constexpr double kCellSizeQuantile = 0.75;
// Positions beyond these quantiles fall into the border cells, so a stray collider far away
// cannot stretch the grid over empty space.
constexpr double kLowQuantile = 0.005;
constexpr double kHighQuantile = 0.995;

bool IsFinite(double value) {
    return std::isfinite(value);
}

// Returns the element at floor(share * (n - 1)) and reorders `values` in place; the vector must
// not be empty, as n - 1 would wrap. For 201 values and share 0.995, position is 199, the second
// largest. A later call on the same vector is still correct, since nth_element accepts any order.
double Quantile(std::vector<double>& values, double share) {
    const auto position = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(position);
    std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

// Room for at least `count` elements, with as much again to spare, so that sizes that wobble
// from frame to frame settle on a capacity instead of growing it now and then.
template <class T>
void Reserve(std::vector<T>& values, std::size_t count) {
    // For example, capacity 80 and count 100 reserve 200, so a later count of 150 reserves
    // nothing.
    if (values.capacity() < count) {
        values.reserve(2 * count);
    }
}

// Moved bodies listed outside the cell index at most before it is built again: each gather
// looks through all of them.
constexpr std::size_t kMostMovedEntries = 64;

// std::less gives a total order over the pointers. Ties break by index, so each owner's bodies sit
// together in sequence order, and a lower_bound with index 0 finds the first of them.
bool ByOwner(const std::pair<const Entity*, std::size_t>& a,
             const std::pair<const Entity*, std::size_t>& b) {
    return std::less<const Entity*>{}(a.first, b.first) ||
           (a.first == b.first && a.second < b.second);
}

// Sets Transform::changeLog for the pass and restores it however the pass ends.
class ChangeLogScope {
public:
    // Keeps whatever log was installed before, so that a pass started inside another leaves the
    // outer log in place.
    explicit ChangeLogScope(std::vector<Transform*>* log) : previous(Transform::changeLog) {
        Transform::changeLog = log;
    }
    // Runs on return and on an exception alike.
    ~ChangeLogScope() { Transform::changeLog = previous; }
    // Copying is deleted so that the previous log is restored exactly once.
    ChangeLogScope(const ChangeLogScope&) = delete;
    ChangeLogScope& operator=(const ChangeLogScope&) = delete;

private:
    std::vector<Transform*>* previous;
};

}  // namespace

void CollisionPass::Run(ColliderSystem& system) {
    // IndexOwners stores body indices, so the bodies must be collected first.
    CollectBodies();
    IndexOwners();
    const std::size_t count = bodies.size();
    // everywhere and candidates never hold more than one entry per body.
    Reserve(everywhere, count);
    Reserve(candidates, count);
    Reserve(changedTransforms, kMostMovedEntries);
    // A circle's cells at most, over the limit before the index is built again.
    Reserve(movedEntries, kMostMovedEntries + kMostCellsOfACircle);
    // Grows only: the new stamps are 0, which never equals a gathering value, because each gather
    // increments it to at least 1.
    if (gathered.size() < count) {
        Reserve(gathered, count);
        gathered.resize(count);
    }

    // boxSlices[i] is the (first, count) slice of body i in boxes; the slice is empty for bodies
    // tested everywhere or nowhere.
    boxes.clear();
    boxSlices.clear();
    for (Body& body : bodies) {
        const std::size_t first = boxes.size();
        if (body.line != nullptr) {
            // Records what placed the line, so that Replace can skip re-measuring a line whose
            // placement is unchanged.
            body.placement = PlacementOf(*body.line);
        }
        body.reach = Measure(body, boxes, body.bounds);
        boxSlices.emplace_back(first, boxes.size() - first);
    }
    // Reads each body's reach and box slice, so it must follow the measuring loop.
    ChooseGrid();
    // Holds at most one line's segment indices, and so never more than all boxes.
    Reserve(segmentScratch, boxes.size());

    // A range per box, and a circle mostly covers up to four cells; with room for the slices of
    // the colliders moved between two builds of the cell index.
    Reserve(ranges, boxes.size() + kMostMovedEntries);
    Reserve(shapes, boxes.size() + kMostMovedEntries);
    // Four cells per box, the common cover of a circle.
    Reserve(footprints, 4 * (boxes.size() + kMostMovedEntries));
    everywhere.clear();
    ranges.clear();
    shapes.clear();
    footprints.clear();
    movedEntries.clear();
    // While building is set, Link keeps out of movedEntries; the index is built once, from every
    // body, afterwards.
    building = true;
    for (std::size_t i = 0; i < count; ++i) {
        Reach reach = bodies[i].reach;
        bodies[i].reach = Reach::kNowhere;
        rangeScratch.clear();
        // Only bodies in cells get ranges; RangesOf may still demote them to kEverywhere when
        // there is no grid or they cover too many cells.
        if (reach == Reach::kCells) {
            reach = RangesOf(bodies[i], boxes, boxSlices[i].first, boxSlices[i].second,
                             rangeScratch);
        }
        // For a body not in cells, rangeScratch is empty and no box is copied.
        Link(i, reach, rangeScratch, boxes.data() + boxSlices[i].first);
    }
    building = false;
    // Compacts every slice and marks each body in cells as settled; movedEntries is empty
    // afterwards.
    BuildCellIndex(0);

    changedTransforms.clear();
    // From here on, each Transform change made by a report lands in changedTransforms; the
    // previous log returns when Run ends.
    const ChangeLogScope watch(&changedTransforms);
    // current is a member because Replace and Link read it: bodies before it are never re-placed
    // or indexed again.
    for (current = 0; current < count; ++current) {
        // A body without a Transform starts no tests of its own, but earlier bodies still test it
        // through the everywhere list.
        if (bodies[current].collider->OwnerTransform() != nullptr) {
            TestAgainstLater(system);
        }
        // Done: nothing tests against it again.
        Unlink(current);
    }
}

void CollisionPass::TestAgainstLater(ColliderSystem& system) {
    const std::size_t count = bodies.size();
    std::size_t from = current + 1;
    while (from < count) {
        // Checked on each round because a report may re-place the current body itself and change
        // its reach.
        if (bodies[current].reach == Reach::kEverywhere) {
            for (std::size_t other = from; other < count; ++other) {
                // Tests every later body directly, so no candidate list exists for a report to
                // make stale.
                if (Touch(current, other)) {
                    ReportAndFollow(system, current, other);
                }
            }
            return;
        }
        // Candidates come back in sequence order, so reports keep the order of the full walk.
        GatherCandidates(current, from);
        bool gatherAgain = false;
        for (const std::size_t other : candidates) {
            if (!Test(current, other)) {
                continue;
            }
            // A fresh gather resumes after this pair, so no pair is reported twice. For example,
            // with current 3 and candidates {5, 9, 12}, a report of 3 and 5 that moves cells
            // gathers again from 6.
            from = other + 1;
            if (ReportAndFollow(system, current, other)) {
                gatherAgain = true;
                // The candidate list may miss bodies that moved into shared cells, so it is
                // gathered again. A report that only moves boxes within their cells keeps the
                // list, since Test reads the live boxes and bounds.
                break;
            }
        }
        if (!gatherAgain) {
            return;
        }
    }
}

void CollisionPass::CollectBodies() {
    bodies.clear();
    lineBodies.clear();
    const auto& circleLayers = ComponentListSystem<ColliderCircle>::Instance().Layers();
    const auto& lineLayers = ComponentListSystem<ColliderLine>::Instance().Layers();
    // For each layer, its circles come before its lines, matching the sequence. lineLayers is
    // indexed by each circle layer's k, so it must have at least as many layers.
    for (std::size_t k = 0; k < circleLayers.size(); ++k) {
        for (ColliderCircle* circle : circleLayers[k]) {
            bodies.push_back(Body{.collider = circle, .circle = circle});
        }
        for (ColliderLine* line : lineLayers[k]) {
            // Positions are appended in increasing order, so lineBodies stays sorted for the
            // lower_bound in GatherCandidates.
            lineBodies.push_back(bodies.size());
            bodies.push_back(Body{.collider = line, .line = line});
        }
    }
}

void CollisionPass::IndexOwners() {
    owners.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // A collider without an owner cannot be found by ReplaceEntity, so it is not listed.
        if (const Entity* owner = bodies[i].collider->owner) {
            owners.emplace_back(owner, i);
        }
    }
    std::sort(owners.begin(), owners.end(), ByOwner);
}

CollisionPass::Reach CollisionPass::Measure(const Body& body, std::vector<Box>& boxList,
                                            Box& bounds) const {
    // Placed as the pair tests place it: the entity's world position plus relativePos, radii
    // scaled by the larger of the entity's own scale components, segment ends by scale.x (first)
    // and scale.y (second).
    Transform* transform = body.collider->OwnerTransform();
    // Without a Transform there is no position to place it at.
    if (transform == nullptr) {
        return Reach::kEverywhere;
    }
    const Vector2 scale = transform->scale;
    if (body.circle != nullptr) {
        const float factor = scale.y > scale.x ? scale.y : scale.x;
        const Vector2 centre = transform->GetWorldPosition() + body.circle->relativePos;
        // A negative radius still reaches that far: the tests square the sum of the radii.
        const double reach = std::abs(static_cast<double>(factor * body.circle->radius));
        const Box box = ContactBox::Around(centre, centre, reach);
        // A NaN or infinite position or radius has no cell to fall in.
        if (!box.IsFinite()) {
            return Reach::kEverywhere;
        }
        bounds = box;
        boxList.push_back(bounds);
        return Reach::kCells;
    }

    const ColliderLine& line = *body.line;
    const Vector2 centre = transform->GetWorldPosition() + line.relativePos;
    const std::vector<Vector2>& vertices = line.vertices;
    const std::size_t first = boxList.size();
    // Vertices are taken in pairs (0, 1), (2, 3) and so on; an odd last vertex adds nothing, and
    // fewer than two vertices leave the line kNowhere.
    for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
        const Box box = ContactBox::Around(centre + vertices[i] * scale.x,
                                           centre + vertices[i + 1] * scale.y, 0.0);
        if (!box.IsFinite()) {
            // A single non-finite segment drops all of this line's boxes, leaving its slice empty.
            boxList.resize(first);
            return Reach::kEverywhere;
        }
        // The first segment sets the bounds and later ones widen them. For example, boxes (0, 0,
        // 2, 1) and (1, -1, 3, 0) give bounds (0, -1, 3, 1).
        if (boxList.size() == first) {
            bounds = box;
        } else {
            bounds = {std::min(bounds.minX, box.minX), std::min(bounds.minY, box.minY),
                      std::max(bounds.maxX, box.maxX), std::max(bounds.maxY, box.maxY)};
        }
        boxList.push_back(box);
    }
    return boxList.size() == first ? Reach::kNowhere : Reach::kCells;
}

void CollisionPass::ChooseGrid() {
    sizes.clear();
    centresX.clear();
    centresY.clear();
    Reserve(sizes, boxes.size());
    Reserve(centresX, boxes.size());
    Reserve(centresY, boxes.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i].reach != Reach::kCells) {
            continue;
        }
        const auto [first, count] = boxSlices[i];
        for (std::size_t j = first; j < first + count; ++j) {
            const Box& box = boxes[j];
            centresX.push_back((box.minX + box.maxX) * 0.5);
            centresY.push_back((box.minY + box.maxY) * 0.5);
            // Only circle boxes set the cell size, since one long segment's box says little about
            // the spacing of colliders.
            if (bodies[i].circle != nullptr) {
                sizes.push_back(std::max(box.maxX - box.minX, box.maxY - box.minY));
            }
        }
    }
    // With columns at 0, RangesOf sends every body everywhere.
    columns = 0;
    rows = 0;
    if (centresX.empty()) {
        return;
    }
    const double lowX = Quantile(centresX, kLowQuantile);
    const double highX = Quantile(centresX, kHighQuantile);
    const double lowY = Quantile(centresY, kLowQuantile);
    const double highY = Quantile(centresY, kHighQuantile);
    // Without circles, the grid spans about 16 cells along its longer side. For example, spans of
    // 320 by 160 give a size of 20.
    double size = sizes.empty() ? std::max(highX - lowX, highY - lowY) / 16.0
                                : Quantile(sizes, kCellSizeQuantile);
    // The negated test also catches NaN; zero-radius circles alone give 0, which becomes 1.
    if (!(size > 0.0) || !IsFinite(size)) {
        size = 1.0;
    }
    // For example, 1000 bodies allow 4000 cells.
    const double mostCells =
        std::max(kFewestCells, kCellsPerCollider * static_cast<double>(bodies.size()));
    double across = 0.0;
    double down = 0.0;
    // Doubling ends, because the spans come from finite boxes and a large enough size gives one
    // cell. For example, a span of 1000 by 1000 at size 10 needs 101 x 101 = 10201 cells; at size
    // 20 it needs 51 x 51 = 2601.
    for (;;) {
        across = std::floor((highX - lowX) / size) + 1.0;
        down = std::floor((highY - lowY) / size) + 1.0;
        if (across * down <= mostCells) {
            break;
        }
        size *= 2.0;
    }
    cellSize = size;
    originX = lowX;
    originY = lowY;
    columns = static_cast<std::int32_t>(across);
    rows = static_cast<std::int32_t>(down);
}

std::int32_t CollisionPass::CellColumn(double x) const {
    const double column = std::floor((x - originX) / cellSize);
    // Clamping puts outliers beyond the quantiles into the border columns; columns must be
    // positive here. With origin 0 and size 10, x = -35 gives 0 and x = 25 gives 2.
    return static_cast<std::int32_t>(std::clamp(column, 0.0, static_cast<double>(columns - 1)));
}

std::int32_t CollisionPass::CellRow(double y) const {
    const double row = std::floor((y - originY) / cellSize);
    return static_cast<std::int32_t>(std::clamp(row, 0.0, static_cast<double>(rows - 1)));
}

CollisionPass::Reach CollisionPass::RangesOf(const Body& body, const std::vector<Box>& boxList,
                                             std::size_t first, std::size_t count,
                                             std::vector<CellRange>& rangesOut) const {
    if (columns == 0) {
        return Reach::kEverywhere;
    }
    // A line may cover up to half the grid, and at least 64 cells. For example, a 40 x 30 grid
    // allows 600 cells.
    const std::size_t limit =
        body.line != nullptr
            ? std::max(kMostCellsOfACircle,
                       static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) / 2)
            : kMostCellsOfACircle;
    const std::size_t start = rangesOut.size();
    std::size_t covered = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        const Box& box = boxList[i];
        const CellRange range{CellColumn(box.minX), CellRow(box.minY), CellColumn(box.maxX),
                              CellRow(box.maxY)};
        // Cells shared by two segments' ranges are counted once per range here.
        covered += static_cast<std::size_t>(range.lastColumn - range.firstColumn + 1) *
                   static_cast<std::size_t>(range.lastRow - range.firstRow + 1);
        if (covered > limit) {
            // Removes what this call appended, leaving ranges the caller already held.
            rangesOut.resize(start);
            return Reach::kEverywhere;
        }
        rangesOut.push_back(range);
    }
    return Reach::kCells;
}

bool CollisionPass::SameRanges(const Body& body, const std::vector<CellRange>& rangeList) const {
    // Only meaningful for a body in cells; Replace checks the reach first.
    return body.rangeCount == rangeList.size() &&
           std::equal(rangeList.begin(), rangeList.end(),
                      ranges.begin() + static_cast<std::ptrdiff_t>(body.firstRange));
}

void CollisionPass::Link(std::size_t index, Reach reach, const std::vector<CellRange>& rangeList,
                         const Box* boxList) {
    Body& body = bodies[index];
    body.reach = reach;
    // New cells are seen only through movedEntries until the next build of the index.
    body.settled = false;
    body.rangeCount = 0;
    body.cellCount = 0;
    if (reach == Reach::kEverywhere) {
        // Inserting at the lower_bound keeps everywhere sorted for GatherCandidates.
        everywhere.insert(std::lower_bound(everywhere.begin(), everywhere.end(), index), index);
        return;
    }
    if (reach != Reach::kCells) {
        return;
    }
    // New slices go at the end, and the old ones are abandoned until BuildCellIndex compacts them.
    // shapes shares the offsets of ranges.
    body.firstRange = ranges.size();
    body.rangeCount = rangeList.size();
    ranges.insert(ranges.end(), rangeList.begin(), rangeList.end());
    shapes.insert(shapes.end(), boxList, boxList + rangeList.size());
    body.firstCell = footprints.size();
    for (const CellRange& range : rangeList) {
        for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
            for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
                // Cells are numbered row-major. With 10 columns, row 2 and column 3 give 23.
                footprints.push_back(row * columns + column);
            }
        }
    }
    const auto footprint = footprints.begin() + static_cast<std::ptrdiff_t>(body.firstCell);
    // One range already yields increasing cells; several must be sorted and deduplicated for the
    // binary search in GatherCandidates.
    if (rangeList.size() > 1) {
        std::sort(footprint, footprints.end());
        footprints.erase(std::unique(footprint, footprints.end()), footprints.end());
    }
    body.cellCount = footprints.size() - body.firstCell;
    if (building) {
        return;
    }
    for (std::size_t i = body.firstCell; i < footprints.size(); ++i) {
        movedEntries.emplace_back(footprints[i], index);
    }
    // A rebuild from current drops the bodies already done and empties movedEntries.
    if (movedEntries.size() > kMostMovedEntries) {
        BuildCellIndex(current);
    }
}

void CollisionPass::Unlink(std::size_t index) {
    Body& body = bodies[index];
    if (body.reach == Reach::kEverywhere) {
        const auto found = std::lower_bound(everywhere.begin(), everywhere.end(), index);
        if (found != everywhere.end() && *found == index) {
            everywhere.erase(found);
        }
    } else if (body.reach == Reach::kCells && !body.settled) {
        std::erase_if(movedEntries, [index](const auto& entry) { return entry.second == index; });
    }
    body.reach = Reach::kNowhere;
    body.settled = false;
    body.rangeCount = 0;
    body.cellCount = 0;
}

void CollisionPass::BuildCellIndex(std::size_t from) {
    const std::size_t cellTotal =
        static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    Reserve(cellStart, cellTotal + 1);
    Reserve(cellFill, cellTotal);
    cellStart.assign(cellTotal + 1, 0);
    // The spares get the live capacities, so the swaps below keep both buffers large.
    spareRanges.reserve(ranges.capacity());
    spareShapes.reserve(shapes.capacity());
    spareFootprints.reserve(footprints.capacity());
    spareRanges.clear();
    spareShapes.clear();
    spareFootprints.clear();
    // Bodies before `from` are done and never read again, so their slices are not carried over.
    for (std::size_t i = from; i < bodies.size(); ++i) {
        Body& body = bodies[i];
        if (body.reach != Reach::kCells) {
            continue;
        }
        const auto rangesFrom = ranges.begin() + static_cast<std::ptrdiff_t>(body.firstRange);
        const auto cellsFrom = footprints.begin() + static_cast<std::ptrdiff_t>(body.firstCell);
        const auto shapesFrom = shapes.begin() + static_cast<std::ptrdiff_t>(body.firstRange);
        body.firstRange = spareRanges.size();
        spareRanges.insert(spareRanges.end(), rangesFrom,
                           rangesFrom + static_cast<std::ptrdiff_t>(body.rangeCount));
        spareShapes.insert(spareShapes.end(), shapesFrom,
                           shapesFrom + static_cast<std::ptrdiff_t>(body.rangeCount));
        body.firstCell = spareFootprints.size();
        spareFootprints.insert(spareFootprints.end(), cellsFrom,
                               cellsFrom + static_cast<std::ptrdiff_t>(body.cellCount));
        for (auto cell = cellsFrom; cell != cellsFrom + static_cast<std::ptrdiff_t>(body.cellCount);
             ++cell) {
            // Each count is stored one slot up so that the prefix sum below turns it into the
            // start of the cell.
            ++cellStart[static_cast<std::size_t>(*cell) + 1];
        }
        body.settled = true;
    }
    ranges.swap(spareRanges);
    shapes.swap(spareShapes);
    footprints.swap(spareFootprints);
    // For example, counts 2, 0 and 3 give cellStart values of 0, 2, 2 and 5.
    for (std::size_t c = 0; c < cellTotal; ++c) {
        cellStart[c + 1] += cellStart[c];
    }
    Reserve(cellEntries, cellStart[cellTotal]);
    cellEntries.resize(cellStart[cellTotal]);
    // cellFill is each cell's write cursor.
    cellFill.assign(cellStart.begin(), cellStart.begin() + static_cast<std::ptrdiff_t>(cellTotal));
    // Bodies are visited in increasing order, so each cell lists them in sequence order.
    for (std::size_t i = from; i < bodies.size(); ++i) {
        const Body& body = bodies[i];
        if (body.reach != Reach::kCells) {
            continue;
        }
        for (std::size_t j = body.firstCell; j < body.firstCell + body.cellCount; ++j) {
            cellEntries[cellFill[static_cast<std::size_t>(footprints[j])]++] = i;
        }
    }
    movedEntries.clear();
}

void CollisionPass::GatherCandidates(std::size_t index, std::size_t from) {
    candidates.clear();
    // After 2^32 gathers the stamp wraps, and all old stamps are cleared so none can match.
    if (++gathering == 0) {
        std::fill(gathered.begin(), gathered.end(), 0);
        gathering = 1;
    }
    const auto take = [&](std::size_t other) {
        // Skips earlier bodies and bodies already taken from another cell.
        if (other >= from && gathered[other] != gathering) {
            gathered[other] = gathering;
            candidates.push_back(other);
        }
    };
    const Body& body = bodies[index];
    const auto cellsFrom = footprints.begin() + static_cast<std::ptrdiff_t>(body.firstCell);
    const auto cellsTo = cellsFrom + static_cast<std::ptrdiff_t>(body.cellCount);
    for (auto cell = cellsFrom; cell != cellsTo; ++cell) {
        const auto c = static_cast<std::size_t>(*cell);
        for (std::size_t k = cellStart[c]; k < cellStart[c + 1]; ++k) {
            // An unsettled body's index entries are stale; its current cells are in movedEntries,
            // or it is unlinked.
            if (bodies[cellEntries[k]].settled) {
                take(cellEntries[k]);
            }
        }
    }
    for (const auto& [cell, other] : movedEntries) {
        if (std::binary_search(cellsFrom, cellsTo, cell)) {
            take(other);
        }
    }
    // Bodies tested everywhere are always candidates.
    for (auto other = std::lower_bound(everywhere.begin(), everywhere.end(), from);
         other != everywhere.end(); ++other) {
        take(*other);
    }
    // Line-line pairs are always tested in full, so every later line is a candidate for a line.
    if (body.line != nullptr) {
        for (auto other = std::lower_bound(lineBodies.begin(), lineBodies.end(), from);
             other != lineBodies.end(); ++other) {
            take(*other);
        }
    }
    std::sort(candidates.begin(), candidates.end());
}

bool CollisionPass::Disjoint(const Box& a, const Box& b) {
    // Boxes that only share an edge are treated as meeting.
    return a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}

bool CollisionPass::Test(std::size_t first, std::size_t second) {
    const Body& a = bodies[first];
    const Body& b = bodies[second];
    // Two lines are always tested in full (their crossing test classifies in single precision,
    // so no box is trusted there); so is any collider not in cells.
    if (a.reach != Reach::kCells || b.reach != Reach::kCells ||
        (a.line != nullptr && b.line != nullptr)) {
        return Touch(first, second);
    }
    // The bounds are the union of the boxes, so disjoint bounds rule the pair out.
    if (Disjoint(a.bounds, b.bounds)) {
        return false;
    }
    if (a.line == nullptr && b.line == nullptr) {
        return Touch(first, second);
    }
    // A circle touches a line only within the box of one of its segments, and a wall outline
    // has hundreds of segments: only those whose boxes meet the circle's are looked at.
    const Body& line = a.line != nullptr ? a : b;
    const Body& circle = a.line != nullptr ? b : a;
    segmentScratch.clear();
    for (std::size_t j = 0; j < line.rangeCount; ++j) {
        // Segment j's box is shapes[firstRange + j]. Segments are visited in increasing j.
        if (!Disjoint(shapes[line.firstRange + j], circle.bounds)) {
            segmentScratch.push_back(j);
        }
    }
    // When no segment box meets the circle's box, the pair cannot touch.
    return !segmentScratch.empty() &&
           ColliderSystem::CircleTouchesLineSegments(circle.circle, line.line, segmentScratch);
}

bool CollisionPass::Touch(std::size_t first, std::size_t second) const {
    const Body& a = bodies[first];
    const Body& b = bodies[second];
    if (a.circle != nullptr) {
        // In a mixed pair, the circle is always passed first.
        return b.circle != nullptr ? ColliderSystem::CirclesTouch(a.circle, b.circle)
                                   : ColliderSystem::CircleTouchesLine(a.circle, b.line);
    }
    return b.circle != nullptr ? ColliderSystem::CircleTouchesLine(b.circle, a.line)
                               : ColliderSystem::LinesTouch(a.line, b.line);
}

bool CollisionPass::ReportAndFollow(ColliderSystem& system, std::size_t first,
                                    std::size_t second) {
    Collider* a = bodies[first].collider;
    Collider* b = bodies[second].collider;
    // The report may move entities and log Transform changes in changedTransforms.
    system.ReportCollision(a, b);

    // The told entities' colliders are re-placed even without a logged change, so that shape edits
    // by their own handlers are caught.
    bool changed = ReplaceEntity(a->owner);
    if (b->owner != a->owner) {
        // The call comes before the ||, so it runs even when changed is already true.
        changed = ReplaceEntity(b->owner) || changed;
    }
    if (!changedTransforms.empty()) {
        // Deduplicated so that each transform's subtree is followed once.
        std::sort(changedTransforms.begin(), changedTransforms.end());
        changedTransforms.erase(std::unique(changedTransforms.begin(), changedTransforms.end()),
                                changedTransforms.end());
        for (const Transform* transform : changedTransforms) {
            if (transform->owner != nullptr) {
                changed = ReplaceSubtree(transform->owner) || changed;
            }
        }
        // Emptied so the next report starts a fresh log.
        changedTransforms.clear();
    }
    return changed;
}

CollisionPass::LinePlacement CollisionPass::PlacementOf(const ColliderLine& line) {
    LinePlacement placement;
    Transform* transform = line.OwnerTransform();
    // The default placement has a null transform, which Replace never counts as unchanged.
    if (transform == nullptr) {
        return placement;
    }
    placement.transform = transform;
    placement.position = transform->GetWorldPosition();
    placement.scale = transform->scale;
    placement.offset = line.relativePos;
    // The pointer and count make a reallocated or resized vertex array count as a change.
    placement.vertices = line.vertices.data();
    placement.count = line.vertices.size();
    // The vertices' bits, so that a vertex edited in place counts as a change.
    std::uint64_t contents = 0;
    for (const Vector2 vertex : line.vertices) {
        // Each coordinate's 32-bit pattern is folded in by xor and then multiplied by a fixed
        // 64-bit constant, so that 0.0 and -0.0 differ, as do NaNs.
        contents = (contents ^ std::bit_cast<std::uint32_t>(vertex.x)) * 0x100000001b3ULL;
        contents = (contents ^ std::bit_cast<std::uint32_t>(vertex.y)) * 0x100000001b3ULL;
    }
    placement.contents = contents;
    return placement;
}

bool CollisionPass::ReplaceEntity(const Entity* entity) {
    if (entity == nullptr) {
        return false;
    }
    bool changed = false;
    auto found = std::lower_bound(owners.begin(), owners.end(),
                                  std::pair{entity, std::size_t{0}}, ByOwner);
    for (; found != owners.end() && found->first == entity; ++found) {
        // Replace runs for every body of the entity, whatever changed already holds.
        changed = Replace(found->second) || changed;
    }
    return changed;
}

bool CollisionPass::ReplaceSubtree(const Entity* entity) {
    bool changed = ReplaceEntity(entity);
    // entity must not be null here; the caller checks. Recursion goes as deep as the entity tree.
    for (const Entity* child : entity->children) {
        changed = ReplaceSubtree(child) || changed;
    }
    return changed;
}

bool CollisionPass::Replace(std::size_t index) {
    // Colliders already done are never tested again.
    if (index < current) {
        return false;
    }
    Body& body = bodies[index];
    if (body.line != nullptr) {
        const LinePlacement placement = PlacementOf(*body.line);
        // A line without a Transform is always measured again.
        if (placement.transform != nullptr && placement == body.placement) {
            return false;
        }
        body.placement = placement;
    }
    // measured starts at 0, unlike boxes, so its ranges come from 0 up to its size.
    measured.clear();
    Box bounds{};
    Reach reach = Measure(body, measured, bounds);
    rangeScratch.clear();
    if (reach == Reach::kCells) {
        reach = RangesOf(body, measured, 0, measured.size(), rangeScratch);
    }
    // Updated even when the cells stay the same, so that Test's box checks see the new position.
    body.bounds = bounds;
    // Same reach, and in cells the same ranges: the gathered candidates are still valid, so false
    // is returned.
    if (reach == body.reach && (reach != Reach::kCells || SameRanges(body, rangeScratch))) {
        // Same cells, but the boxes within them may have moved.
        if (reach == Reach::kCells) {
            // SameRanges matched the count, so measured fits the slice exactly.
            std::copy(measured.begin(), measured.end(),
                      shapes.begin() + static_cast<std::ptrdiff_t>(body.firstRange));
        }
        return false;
    }
    // For example, a circle moving from cell 12 into 13 is relinked, and true makes
    // TestAgainstLater gather again.
    Unlink(index);
    Link(index, reach, rangeScratch, measured.data());
    return true;
}
