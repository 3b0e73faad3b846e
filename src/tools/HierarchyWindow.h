#pragma once
// The editor's "Hierarchy" window: the entity tree under a root, per entity a small button that
// selects it and a header that opens onto its children, with "Delete Entity" on a right click.
//
// A scene may hold thousands of entities under one parent (a tile map's tiles), so an open
// header's children are a row list: only the rows in the window's visible region are built and
// drawn, each anew every frame it shows (so it always shows the entity as it is now), and the
// rows out of view are stood in for by their height. An open row with its own open list below it
// is taller than one line: the window remembers the height each such row last took and lays it
// out at that height, drawing it wherever it is, so the rows after it keep their places.

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "tools/Window.h"
#include "tools/WindowRowList.h"

class Entity;

class HierarchyWindow : public Window {
public:
    // Shows the tree under `root`; a select button points `selection` at its entity.
    HierarchyWindow(Entity* root, Entity*& selection);

private:
    // One row: the select button and the header, whose content is the list of the entity's
    // children.
    std::unique_ptr<WindowSection> CreateEntityRow(Entity* entity);
    std::unique_ptr<WindowRowList> CreateChildList(Entity* entity);
    void ShapeChildList(const Entity& parent, WindowRowList::Shape& shape);
    void ChildRowDrawn(const Entity& parent, std::size_t index, float height);

    // A row last drawn taller than one line: the height it took and its place among its
    // parent's children then, where it is looked for first.
    struct TallRow {
        float height = 0.0f;
        std::size_t index = 0;
    };

    Entity*& selection;
    // The tall rows of each parent's list, by entity. Keyed by address and never dereferenced:
    // an entry whose entity left its parent's children is dropped the next time that list is
    // laid out.
    std::unordered_map<const Entity*, std::unordered_map<const Entity*, TallRow>> tallRows;
};
