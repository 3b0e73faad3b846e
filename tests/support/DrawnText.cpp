/*
 * Captures a tool window's drawn text with two added objects: one placed before the window's
 * widgets starts the library's logging to a file and records where the window sits, and one placed
 * after them ends the log and keeps the file's squeezed, non-blank lines. DrawnWindow's queries
 * then search those lines.
 */
#include "support/DrawnText.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>

#include <imgui.h>

#include "support/ChildProcess.h"
#include "tools/Window.h"

namespace {

// Headers are captured as they are drawn: a closed header's content must not be opened for the
// capture.
constexpr int kNoAutoOpen = 0;
constexpr const char* kHeaderMark = "###";

// Splits the line on whitespace and rejoins the words with single spaces, so "  a   b " becomes "a
// b" and a blank line becomes empty, which LinesOf then drops.
std::string Squeezed(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    std::string squeezed;
    while (words >> word) {
        squeezed += (squeezed.empty() ? "" : " ") + word;
    }
    return squeezed;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (const std::string squeezed = Squeezed(line); !squeezed.empty()) {
            lines.push_back(squeezed);
        }
    }
    return lines;
}

}  // namespace

std::string DrawnWindow::LineAfter(const std::string& start) const {
    // The last line is never matched because no line follows it, and an empty list returns empty
    // at once.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with(start)) {
            return lines[i + 1];
        }
    }
    return "";
}

bool DrawnWindow::Shows(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> DrawnWindow::Below(const std::string& name, std::size_t count) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("### " + name + ": ")) {
            const std::size_t end = std::min(lines.size(), i + 1 + count);
            return {lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    lines.begin() + static_cast<std::ptrdiff_t>(end)};
        }
    }
    return {};
}

std::vector<std::string> DrawnWindow::Headers() const {
    std::vector<std::string> headers;
    for (const std::string& line : lines) {
        const std::size_t open = line.find(kHeaderMark);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : line.rfind(kHeaderMark);
        // Two distinct marks are needed. For "### Stats: 3 ###", open is 0 and close is 13, so the
        // text is " Stats: 3 ", squeezed to "Stats: 3". A single mark gives close equal to open
        // and is skipped.
        if (close != std::string::npos && close > open) {
            headers.push_back(Squeezed(line.substr(open + 3, close - open - 3)));
        }
    }
    return headers;
}

void CaptureText(Window& window, DrawnWindow& drawn, const std::filesystem::path& file) {
    WindowObjectDescription start;
    start.onDraw = [&drawn, file](WindowObject&) {
        // The file is removed first so that the lines read at the end hold only this frame's
        // capture.
        std::filesystem::remove(file);
        ImGui::LogToFile(kNoAutoOpen, file.c_str());
        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        drawn.window = {position.x, position.y, position.x + size.x, position.y + size.y};
        drawn.contentLeft = ImGui::GetCursorScreenPos().x;
        drawn.contentRight = position.x + ImGui::GetWindowContentRegionMax().x;
        drawn.collapsed = ImGui::IsWindowCollapsed();
    };
    WindowObjectDescription end;
    end.onDraw = [&drawn, file](WindowObject&) {
        ImGui::LogFinish();
        drawn.lines = LinesOf(ReadFileText(file));
        ++drawn.frames;
    };
    auto& children = window.root->children;
    // The two objects go first and last among the root's children, so the capture encloses every
    // other widget of the window.
    children.insert(children.begin(), std::make_unique<WindowObject>(std::move(start)));
    children.push_back(std::make_unique<WindowObject>(std::move(end)));
}
