#include "tools/WindowRowList.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// The smallest pitch the layout divides by, against an owner that reports none.
constexpr float kSmallestPitch = 1.0f;

// The number of pitches in `distance`, rounded down or up, within [0, limit].
std::size_t RowsIn(float distance, float pitch, std::size_t limit, bool roundUp) {
    if (distance <= 0.0f) {
        return 0;
    }
    const float rows = roundUp ? std::ceil(distance / pitch) : std::floor(distance / pitch);
    return rows >= static_cast<float>(limit) ? limit : static_cast<std::size_t>(rows);
}

// Moves the cursor down by `space`, as that many pixels of rows would have. An item of the
// height less the spacing: the GUI adds the spacing after every item, as after a row.
void LeaveSpace(float space) {
    if (space > 0.0f) {
        ImGui::Dummy(ImVec2(0.0f, std::max(0.0f, space - ImGui::GetStyle().ItemSpacing.y)));
    }
}

}  // namespace

WindowRowList::WindowRowList(float childIndent, ShapeOf shapeOf, RowBuilder buildRow,
                             RowDrawn rowDrawn)
    : WindowSection({}, childIndent, {}),
      shapeOf(std::move(shapeOf)),
      buildRow(std::move(buildRow)),
      rowDrawn(std::move(rowDrawn)) {
    onDraw = [this](WindowObject&) { LayOut(); };
}

void WindowRowList::LayOut() {
    shape.count = 0;
    shape.pitch = 0.0f;
    shape.tallRows.clear();
    if (shapeOf) {
        shapeOf(shape);
    }
    shape.pitch = std::max(shape.pitch, kSmallestPitch);
    children.clear();
    rowIndices.clear();
    spaceBefore.clear();
    next = 0;
    top = ImGui::GetCursorScreenPos().y;
    pendingSpace = 0.0f;

    // The band of the window that shows: the clip rectangle the window's items are drawn in.
    const ImRect visible = ImGui::GetCurrentWindowRead()->ClipRect;
    for (const auto& [index, height] : shape.tallRows) {
        // An index out of order or past the end names no row to place.
        if (index < next || index >= shape.count) {
            continue;
        }
        LayOutRun(index, visible.Min.y, visible.Max.y);
        AddRow(index, height);
        top += height;
        next = index + 1;
    }
    LayOutRun(shape.count, visible.Min.y, visible.Max.y);
}

void WindowRowList::LayOutRun(std::size_t end, float visibleTop, float visibleBottom) {
    const std::size_t count = end - next;
    // Rows partly in view count as in view.
    const std::size_t first = RowsIn(visibleTop - top, shape.pitch, count, false);
    const std::size_t last = std::max(first, RowsIn(visibleBottom - top, shape.pitch, count, true));
    pendingSpace += static_cast<float>(first) * shape.pitch;
    for (std::size_t row = first; row < last; ++row) {
        AddRow(next + row, shape.pitch);
    }
    pendingSpace += static_cast<float>(count - last) * shape.pitch;
    top += static_cast<float>(count) * shape.pitch;
    next = end;
}

void WindowRowList::AddRow(std::size_t index, float height) {
    std::unique_ptr<WindowObject> row = buildRow ? buildRow(index) : nullptr;
    if (!row) {
        // Nothing to draw: the row's place stays empty.
        pendingSpace += height;
        return;
    }
    children.push_back(std::move(row));
    rowIndices.push_back(index);
    spaceBefore.push_back(pendingSpace);
    pendingSpace = 0.0f;
}

void WindowRowList::Update() {
    if (childIndent != 0.0f) {
        ImGui::Indent(childIndent);
    }
    // Indexed: a row's callback may rebuild its own subtree, never this list.
    for (std::size_t i = 0; i < children.size(); ++i) {
        LeaveSpace(i < spaceBefore.size() ? spaceBefore[i] : 0.0f);
        const float rowTop = ImGui::GetCursorPosY();
        children[i]->Draw();
        if (rowDrawn && i < rowIndices.size()) {
            rowDrawn(rowIndices[i], ImGui::GetCursorPosY() - rowTop);
        }
    }
    // What the layout left over is the space of the rows after the last one built.
    LeaveSpace(pendingSpace);
    if (childIndent != 0.0f) {
        ImGui::Unindent(childIndent);
    }
}
