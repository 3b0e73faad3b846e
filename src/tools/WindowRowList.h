#pragma once
// A long list of rows of one height, of which only the rows inside the window's visible region
// are built and drawn. The rows above and below them are stood in for by empty space of their
// height, so the window scrolls as over the whole list and a row appears in its place as soon as
// it is scrolled into view. A few rows may be taller than the others (a header open onto a list
// of its own): those are built and drawn wherever they are, and laid out at the height they are
// given, so that the rows after them keep their places.
//
// The layout is made each time the list is drawn, before its rows are: the list's children are
// then exactly the rows built for this frame, in order (whoever walks the widget tree finds rows
// only, as in a plain section). A row is built anew every frame it shows; a row out of view costs
// nothing. This differs from the GUI library's own list clipper, which draws every row while its
// text is being captured: here what is captured is what is built.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tools/WindowSection.h"

class WindowRowList : public WindowSection {
public:
    // The list as its owner sees it when it is drawn.
    struct Shape {
        std::size_t count = 0;
        // From the top of one row to the top of the next, the spacing included.
        float pitch = 0.0f;
        // Rows drawn wherever they are, with the height each is laid out at, ascending by index.
        std::vector<std::pair<std::size_t, float>> tallRows;
    };
    // Fills in a cleared shape.
    using ShapeOf = std::function<void(Shape&)>;
    using RowBuilder = std::function<std::unique_ptr<WindowObject>(std::size_t index)>;
    // Told of every row drawn, with the height it took: how the owner learns which rows are tall.
    using RowDrawn = std::function<void(std::size_t index, float height)>;

    WindowRowList(float childIndent, ShapeOf shapeOf, RowBuilder buildRow, RowDrawn rowDrawn);

    // Draws the rows built by the layout, with the space of the rows left out between them.
    void Update() override;

private:
    // Runs as the list's draw callback: decides which rows show and builds them.
    void LayOut();
    // Builds the rows of [next, end), all one pitch high and starting at `top` (screen pixels),
    // that fall inside the visible band [visibleTop, visibleBottom).
    void LayOutRun(std::size_t end, float visibleTop, float visibleBottom);
    // Builds row `index`; when it builds nothing, `height` is left empty in its place.
    void AddRow(std::size_t index, float height);

    ShapeOf shapeOf;
    RowBuilder buildRow;
    RowDrawn rowDrawn;

    // Filled by each layout and reused.
    Shape shape;
    // Per built row: its index in the list and the space left for the rows before it.
    std::vector<std::size_t> rowIndices;
    std::vector<float> spaceBefore;
    // The layout's cursor: the next row to place, where it starts (screen pixels) and the space
    // not yet given to a built row, which after the layout is the space below the last one.
    std::size_t next = 0;
    float top = 0.0f;
    float pendingSpace = 0.0f;
};
