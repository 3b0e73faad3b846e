#include "tools/HierarchyWindow.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <imgui.h>

#include "entities/Entity.h"
#include "tools/EditorWidgets.h"
#include "tools/SceneEdits.h"
#include "tools/TraitPopup.h"
#include "tools/UniqueId.h"
#include "tools/WindowButton.h"
#include "tools/WindowDropdown.h"
#include "tools/WindowText.h"

namespace {

constexpr const char* kWindowName = "Hierarchy";
// On the left above the Inspector, clear of the game's centre; the right side of the 1080 x 720
// game window belongs to the performance, input and settings windows.
const Vector2 kPosition{0.0f, 0.0f};
const Vector2 kSize{240.0f, 300.0f};

constexpr const char* kEntityCountPrefix = "Entity count: ";
constexpr const char* kDeleteEntityLabel = "Delete Entity";
constexpr const char* kPopupPrefix = "HierarchyPopup##";
// A row measured this much taller than one line is a tall row; less is rounding.
constexpr float kTallRowMargin = 0.5f;

// From one closed row to the next: a row is a button and a header on one line, each one frame
// high, and the GUI starts the next line on the whole pixel at or above the line's end plus the
// item spacing.
float RowPitch() {
    return std::floor(ImGui::GetFrameHeightWithSpacing());
}

}  // namespace

HierarchyWindow::HierarchyWindow(Entity* root, Entity*& selection)
    : Window(kWindowName), selection(selection) {
    initialPosition = kPosition;
    initialSize = kSize;
    AddObject(std::make_unique<WindowText>(kEntityCountPrefix, DrawnBy([](WindowObject& object) {
                                               static_cast<WindowText&>(object).text =
                                                   kEntityCountPrefix +
                                                   std::to_string(Entity::liveEntityCount);
                                           })));
    AddObject(CreateEntityRow(root));
}

std::unique_ptr<WindowSection> HierarchyWindow::CreateEntityRow(Entity* entity) {
    const std::string identity = IdentityOf(entity);
    // Reset before the identifiers are taken: the Inspector takes identifiers from the same name,
    // and a row rebuilt after it must still get the identifiers of its predecessor, or selecting
    // an entity would close its header.
    ResetUniqueId(identity);

    WindowObjects popupItems;
    popupItems.push_back(std::make_unique<WindowButton>(
        kDeleteEntityLabel, [entity](WindowButton&) {
            SceneEdits::DeleteEntity(*entity);
            // The choice is made: the popup goes, and the next click goes where it points.
            ImGui::CloseCurrentPopup();
        }));
    auto popup = std::make_unique<TraitPopup>(
        kPopupPrefix + identity, EditorSection(std::move(popupItems), kEditorFlatIndent));

    WindowObjectDescription dropdownDescription = DrawnBy(KeepOnLine);
    dropdownDescription.traits.push_back(std::move(popup));
    const std::string headerLabel = entity->name + MakeUniqueId(identity);
    // The list is drawn only while the header is open, so a closed header costs nothing below it.
    auto dropdown = std::make_unique<WindowDropdown>(
        headerLabel, CreateChildList(entity), DropdownCallback{}, std::move(dropdownDescription));

    // A label of nothing but an identifier: a small empty button.
    auto select = std::make_unique<WindowButton>(
        MakeUniqueId(identity), [this, entity](WindowButton&) { selection = entity; });

    WindowObjects row;
    row.push_back(std::move(select));
    row.push_back(std::move(dropdown));
    return EditorSection(std::move(row), kEditorNestedIndent);
}

std::unique_ptr<WindowRowList> HierarchyWindow::CreateChildList(Entity* entity) {
    return std::make_unique<WindowRowList>(
        kEditorNestedIndent,
        [this, entity](WindowRowList::Shape& shape) { ShapeChildList(*entity, shape); },
        [this, entity](std::size_t index) { return CreateEntityRow(entity->children[index]); },
        [this, entity](std::size_t index, float height) { ChildRowDrawn(*entity, index, height); });
}

void HierarchyWindow::ShapeChildList(const Entity& parent, WindowRowList::Shape& shape) {
    shape.count = parent.children.size();
    shape.pitch = RowPitch();
    const auto tall = tallRows.find(&parent);
    if (tall == tallRows.end()) {
        return;
    }
    auto& rows = tall->second;
    for (auto row = rows.begin(); row != rows.end();) {
        const Entity* entity = row->first;
        TallRow& place = row->second;
        // Where it was, unless children came or went before it; then searched for, comparing
        // addresses only (the entity may be gone).
        if (place.index >= parent.children.size() || parent.children[place.index] != entity) {
            const auto found = std::find(parent.children.begin(), parent.children.end(), entity);
            if (found == parent.children.end()) {
                row = rows.erase(row);
                continue;
            }
            place.index = static_cast<std::size_t>(found - parent.children.begin());
        }
        shape.tallRows.emplace_back(place.index, place.height);
        ++row;
    }
    std::sort(shape.tallRows.begin(), shape.tallRows.end());
}

void HierarchyWindow::ChildRowDrawn(const Entity& parent, std::size_t index, float height) {
    if (index >= parent.children.size()) {
        return;
    }
    const Entity* child = parent.children[index];
    if (height > RowPitch() + kTallRowMargin) {
        tallRows[&parent].insert_or_assign(child, TallRow{height, index});
    } else if (const auto tall = tallRows.find(&parent); tall != tallRows.end()) {
        tall->second.erase(child);
    }
}
