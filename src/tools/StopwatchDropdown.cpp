#include "tools/StopwatchDropdown.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "tools/WindowSection.h"
#include "tools/WindowText.h"

namespace {

using Objects = std::vector<std::unique_ptr<WindowObject>>;

constexpr float kContentIndent = 15.0f;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kPercent = 100.0;
// Room for the numbers of a line or a header: "%f" writes at most 309 digits before the point
// and 6 after it for a double, and a long long has at most 20 characters.
constexpr std::size_t kNumbersCapacity = 384;

// Seconds summed over the group and all its sub-groups, in milliseconds.
double TotalMilliseconds(const StopwatchTree& group) {
    double seconds = 0.0;
    for (const auto& [key, value] : group.values) {
        seconds += value;
    }
    double milliseconds = seconds * kMillisecondsPerSecond;
    for (const auto& [key, child] : group.groups) {
        milliseconds += TotalMilliseconds(child);
    }
    return milliseconds;
}

// A line's share of its group's total, rounded to the nearest percent.
long long RoundedShare(double milliseconds, double totalMilliseconds) {
    if (totalMilliseconds == 0.0) {
        return 0;
    }
    return static_cast<long long>(std::floor(milliseconds * kPercent / totalMilliseconds + 0.5));
}

// "<name>: <milliseconds>ms (<share>%)" written over `text`, whose storage is kept: once a line
// has been as long as it gets, writing it again allocates nothing.
void WriteTiming(std::string& text, std::string_view name, double milliseconds, long long share) {
    char numbers[kNumbersCapacity];
    std::snprintf(numbers, sizeof numbers, "%fms (%lld%%)", milliseconds, share);
    text.assign(name).append(": ").append(numbers);
}

}  // namespace

StopwatchDropdown::StopwatchDropdown(const StopwatchTree& group, std::string name,
                                     Reference referenceMilliseconds)
    : WindowDropdown(name, std::make_unique<WindowSection>(Objects{}, kContentIndent),
                     [this](WindowDropdown&) { RefreshContent(); }),
      group(group),
      name(std::move(name)),
      reference(std::move(referenceMilliseconds)) {}

long long StopwatchDropdown::ShareOf(double part, double total) {
    // A total of 0 (the top header while paused, an empty group) has no shares to show.
    if (total == 0.0) {
        return 0;
    }
    return static_cast<long long>(part * kPercent / total);
}

void StopwatchDropdown::Update() {
    total = TotalMilliseconds(group);
    WriteTiming(label, name, total, ShareOf(total, reference ? reference() : 0.0));
    label.append("###").append(name);
    WindowDropdown::Update();
}

WindowSection& StopwatchDropdown::Content() const {
    return static_cast<WindowSection&>(*content);
}

bool StopwatchDropdown::BuiltForPresentGroup() const {
    if (group.values.size() != lineKeys.size() || group.groups.size() != subGroupKeys.size()) {
        return false;
    }
    auto line = lineKeys.begin();
    for (const auto& [key, seconds] : group.values) {
        if (key != *line++) {
            return false;
        }
    }
    auto subGroup = subGroupKeys.begin();
    for (const auto& [key, child] : group.groups) {
        if (key != *subGroup++) {
            return false;
        }
    }
    return true;
}

void StopwatchDropdown::BuildContent() {
    lineKeys.clear();
    subGroupKeys.clear();
    Objects& children = Content().children;
    children.clear();
    for (const auto& [key, seconds] : group.values) {
        lineKeys.push_back(key);
        children.push_back(std::make_unique<WindowText>(""));
    }
    for (const auto& [key, child] : group.groups) {
        subGroupKeys.push_back(key);
        children.push_back(
            std::make_unique<StopwatchDropdown>(child, key, [this] { return total; }));
    }
}

void StopwatchDropdown::RefreshContent() {
    if (!BuiltForPresentGroup()) {
        BuildContent();
    }
    lines.clear();
    for (const auto& [key, seconds] : group.values) {
        const double milliseconds = seconds * kMillisecondsPerSecond;
        lines.push_back({&key, milliseconds, RoundedShare(milliseconds, total), lines.size()});
    }
    // Largest share first; equal shares keep the group's order. The position makes the order
    // total, so the unstable sort (which, unlike a stable one, needs no buffer) gives it.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.share != b.share ? a.share > b.share : a.position < b.position;
    });
    Objects& children = Content().children;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        WriteTiming(static_cast<WindowText&>(*children[i]).text, *lines[i].key,
                    lines[i].milliseconds, lines[i].share);
    }
}
