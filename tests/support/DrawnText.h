#pragma once
// What a tool window drew, read back through the GUI library's own text capture (its logging),
// which records the text of every item drawn, also of one scrolled out of view, but not the
// content of a closed header or of a collapsed window.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ItemRect.h"

class Window;

// The text a window drew in its latest frame, one entry per drawn line with runs of blanks made
// one, and the window's own place. Header lines stand between "###" marks.
struct DrawnWindow {
    std::vector<std::string> lines;
    Rect window;
    // Where the window's content may go across (screen pixels).
    float contentLeft = 0.0f;
    float contentRight = 0.0f;
    bool collapsed = false;
    int frames = 0;

    // The line after the first one that begins with `start`; empty when there is none.
    std::string LineAfter(const std::string& start) const;
    bool Shows(const std::string& line) const;
    // The `count` lines that follow the header whose text begins with `name` + ": ".
    std::vector<std::string> Below(const std::string& name, std::size_t count) const;
    // The texts of the headers drawn, in order, without their "###" marks.
    std::vector<std::string> Headers() const;
};

// Captures what `window` draws each frame into `drawn`: the capture starts before its first
// widget and is read after its last. It goes through `file` because a tooltip drawn on the way
// ends the capture (every top-level window does at its end) and the library then drops a
// capture held in memory.
void CaptureText(Window& window, DrawnWindow& drawn, const std::filesystem::path& file);
