#pragma once
// The Performance window's header for one group of stopwatch times: "<name>: <total>ms
// (<share>%)", the group's total (its own stopwatches and all its sub-groups) and that total's
// share of a reference time, the frame's duration or the total of the group it belongs to.
// "###" + name is the header's identity, so it stays open while its text changes every frame.
// Opened, it lists the group's stopwatches, largest rounded share of the group's total first,
// then a header of this kind per sub-group.
//
// The window is drawn every frame, so nothing here is rebuilt while it can be reused: a closed
// header builds nothing below it, and an open one keeps its lines and sub-group headers from
// frame to frame, rewriting the lines' text in place (their strings keep their storage), until
// the group gains or loses a stopwatch or a sub-group.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/StopwatchRegistry.h"
#include "tools/WindowDropdown.h"

class WindowSection;

class StopwatchDropdown : public WindowDropdown {
public:
    // Milliseconds the header's share is taken of, asked for each time the header is drawn.
    using Reference = std::function<double()>;

    // `group` must outlive the header (the registry's tree does: it only grows).
    StopwatchDropdown(const StopwatchTree& group, std::string name,
                      Reference referenceMilliseconds);

    // Writes the header's text, then draws it (and, open, what it lists).
    void Update() override;

    // The share of `part` in `total` as a whole percentage, truncated; 0 when the total is 0.
    static long long ShareOf(double part, double total);

private:
    // One stopwatch of the group as this frame shows it.
    struct Line {
        const std::string* key;
        double milliseconds;
        long long share;
        // Its place in the group's own order, which breaks ties in the share.
        std::size_t position;
    };

    // Called while the header is open, before its content is drawn.
    void RefreshContent();
    // Whether the lines and sub-group headers were built for the group's present stopwatches
    // and sub-groups, in the group's present order.
    bool BuiltForPresentGroup() const;
    void BuildContent();
    WindowSection& Content() const;

    const StopwatchTree& group;
    std::string name;
    Reference reference;
    // This frame's total, in milliseconds: the reference of the sub-groups' shares.
    double total = 0.0;
    // What the content was built for, in the group's order: its stopwatches' keys, then its
    // sub-groups' keys.
    std::vector<std::string> lineKeys;
    std::vector<std::string> subGroupKeys;
    // Reused every frame to put the lines in order without allocating.
    std::vector<Line> lines;
};
