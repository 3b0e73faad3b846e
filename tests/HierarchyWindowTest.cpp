// The Hierarchy window over the running engine with a crowd of 20 000 entities under one parent,
// driven with real X input on a private X server and read back through the GUI library's text
// capture (which records every row built, also one out of view) and the places the rows were
// drawn at: an open header builds only the rows that show, the scroll range is the whole list's,
// rows reached by scrolling select and delete their entity, and an open header among the rows
// keeps the rows after it where they belong, above the view as well as inside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/Engine.h"
#include "entities/Entity.h"
#include "support/DrawnText.h"
#include "support/InGameTest.h"
#include "support/WidgetPlaces.h"
#include "tools/EditorSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHierarchy = "Hierarchy";
constexpr int kMembers = 20000;
constexpr const char* kMember = "Member";
constexpr const char* kCountPrefix = "Entity count: ";
// The open rows above the list's end, built wherever they are: the root's and the crowd's.
constexpr int kOpenRowsAbove = 2;
// Children of two members: a long list near the top and a short one near the end.
constexpr int kLeafOwner = 1;
constexpr int kLeaves = 30;
constexpr int kTwigOwner = kMembers - 2;
constexpr int kTwigs = 3;
// Rows reached at the end of the list.
constexpr int kSelectedAtEnd = kMembers - 6;
constexpr int kDeletedAtEnd = kMembers - 4;
// Pixels between the scroll bar's lower end and the press that drags it: clear of the window's
// resize grip in the corner below it.
constexpr float kAboveResizeGrip = 14.0f;
// Far enough below the window that the dragged bar reaches its end.
constexpr float kPastWindowBottom = 40.0f;

std::string Member(int index) {
    return kMember + std::to_string(index);
}

// The member's number, or -1 for a row of another name.
int MemberIndex(const std::string& name) {
    if (!name.starts_with(kMember) || name.size() == std::string(kMember).size()) {
        return -1;
    }
    const std::string digits = name.substr(std::string(kMember).size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::stoi(digits);
}

ImGuiWindow* HierarchyGuiWindow() {
    return ImGui::FindWindowByName(kHierarchy);
}

// The window's vertical scroll bar; empty, and a failure, when the window has none.
ImRect ScrollBar() {
    ImGuiWindow* window = HierarchyGuiWindow();
    if (window == nullptr || !window->ScrollbarY) {
        ADD_FAILURE() << "the Hierarchy shows no scroll bar";
        return {};
    }
    return ImGui::GetWindowScrollbarRect(window, ImGuiAxis_Y);
}

// Rows a window of this height shows whole at any scroll position, at least.
int RowsThatFit() {
    const ImRect visible = HierarchyGuiWindow()->InnerClipRect;
    const float pitch = std::floor(ImGui::GetFrameHeightWithSpacing());
    return static_cast<int>(visible.GetHeight() / pitch) - 1;
}

// Rows the window may build at most: every row that shows, whole or in part (one more than fit
// its height at most), and one for rounding.
int RowsThatShowInPart() {
    const ImRect visible = HierarchyGuiWindow()->InnerClipRect;
    const float pitch = std::floor(ImGui::GetFrameHeightWithSpacing());
    return static_cast<int>(std::ceil(visible.GetHeight() / pitch)) + 2;
}

class HierarchyWindowTest : public InGameTest {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(TARNWICK_SOURCE_DIR) / "Data" / "DefaultInputMappings.txt",
                      tree.root() / "Data" / "DefaultInputMappings.txt");
        // Edit, paused: one update a frame, so the places' frame numbers count drawn frames.
        tree.WriteFile("Data/EngineSettingFiles/SettingsRouter.txt", "Edit.json");
        tree.WriteFile("Data/EngineSettingFiles/Edit.json",
                       R"({"defaultEntityFile": "", "runOnStart": "0"})");
    }

    // The crowd under the engine's root, the Hierarchy's widgets tracked and its text captured.
    void PlayWithCrowd() {
        Play([this] {
            crowd = new Entity("Crowd");
            for (int i = 0; i < kMembers; ++i) {
                crowd->AddChild(new Entity(Member(i)));
            }
            for (int i = 0; i < kLeaves; ++i) {
                crowd->children[kLeafOwner]->AddChild(new Entity("Leaf" + std::to_string(i)));
            }
            for (int i = 0; i < kTwigs; ++i) {
                crowd->children[kTwigOwner]->AddChild(new Entity("Twig" + std::to_string(i)));
            }
            engine.originEntity->AddChild(crowd);
            Window& hierarchy = *EditorSystem::Instance().hierarchyWindow;
            places.Track(*hierarchy.root);
            CaptureText(hierarchy, drawn, tree.root() / "hierarchy.log");
        });
    }

    // Waits until the widget was drawn this frame, then clicks its middle.
    void ClickOn(const std::string& key, int button = DisplayWindow::kLeftButton) {
        Until([this, key] { return places.DrawnNow(key); });
        Click([this, key] { return places.Centre(key); }, button);
    }

    // Presses the scroll bar `along` its length (0 top, 1 bottom): the bar jumps there.
    void JumpScrollBar(float along) {
        Click([along] {
            const ImRect bar = ScrollBar();
            return std::pair{static_cast<int>(bar.GetCenter().x),
                             static_cast<int>(bar.Min.y + (bar.GetHeight() * along))};
        });
    }

    // Drags the scroll bar from near its lower end to below the window: the list's end shows.
    void DragScrollBarToEnd() {
        PointAt([] {
            const ImRect bar = ScrollBar();
            return std::pair{static_cast<int>(bar.GetCenter().x),
                             static_cast<int>(bar.Max.y - kAboveResizeGrip)};
        });
        ButtonDown(DisplayWindow::kLeftButton);
        PointAt([] {
            const ImRect bar = ScrollBar();
            return std::pair{static_cast<int>(bar.GetCenter().x),
                             static_cast<int>(bar.Max.y + kPastWindowBottom)};
        });
        ButtonUp(DisplayWindow::kLeftButton);
    }

    // The rows built this frame (their headers' names), top to bottom.
    std::vector<std::string> Rows() const { return drawn.Headers(); }

    // The rows whose select button shows whole in the window this frame.
    std::vector<std::string> WholeRows() const {
        std::vector<std::string> whole;
        for (const std::string& row : Rows()) {
            const std::string key = "select " + row;
            if (places.DrawnNow(key) && places.ShownWhole(key, kHierarchy)) {
                whole.push_back(row);
            }
        }
        return whole;
    }

    // Whether the rows are members with consecutive numbers.
    static bool Consecutive(const std::vector<std::string>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (MemberIndex(rows[i]) < 0 ||
                (i > 0 && MemberIndex(rows[i]) != MemberIndex(rows[i - 1]) + 1)) {
                return false;
            }
        }
        return true;
    }

    Entity* crowd = nullptr;
    DrawnWindow drawn;
    WidgetPlaces places{probe.frame};
};

// What the window showed at one moment of a test, kept for the checks after the run.
struct Seen {
    std::vector<std::string> rows;
    std::vector<std::string> whole;
    int fit = 0;
    int showInPart = 0;
};

TEST_F(HierarchyWindowTest, TwentyThousandChildrenBuildOnlyTheRowsInViewAndTheLastOnesAreReached) {
    Seen top, end, twigs;
    std::string countShown = "(never read)";
    std::string countExpected;
    const auto see = [this](Seen& seen) {
        seen.rows = Rows();
        seen.whole = WholeRows();
        seen.fit = RowsThatFit();
        seen.showInPart = RowsThatShowInPart();
    };

    ClickOn("OriginEntity");
    ClickOn("Crowd");
    Until([&] { return places.DrawnNow("select " + Member(0)); });
    Do([&] {
        see(top);
        for (const std::string& line : drawn.lines) {
            if (line.starts_with(kCountPrefix)) {
                countShown = line;
            }
        }
        countExpected = kCountPrefix + std::to_string(Entity::liveEntityCount);
    });

    // The whole list's height scrolls: the bar's end shows the last member.
    DragScrollBarToEnd();
    Until([&] { return places.ShownWhole("select " + Member(kMembers - 1), kHierarchy); });
    Do([&] { see(end); });

    // A row reached by scrolling selects its entity, and deletes it from its right-click menu.
    ClickOn("select " + Member(kSelectedAtEnd));
    Until([&] { return EditorSystem::Instance().inspected == crowd->children[kSelectedAtEnd]; });
    ClickOn(Member(kDeletedAtEnd), DisplayWindow::kRightButton);
    ClickOn("Delete Entity");
    Until([&] {
        const std::vector<std::string> rows = Rows();
        return crowd->children.size() == static_cast<std::size_t>(kMembers - 1) &&
               std::find(rows.begin(), rows.end(), Member(kDeletedAtEnd)) == rows.end() &&
               !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    });

    // A header opened near the end lists its children right below it, before the next row.
    ClickOn(Member(kTwigOwner));
    Until([&] { return places.DrawnNow("select Twig0"); });
    DragScrollBarToEnd();
    Until([&] {
        see(twigs);
        return places.ShownWhole("select " + Member(kMembers - 1), kHierarchy) &&
               places.DrawnNow("select Twig2");
    });

    PlayWithCrowd();

    EXPECT_EQ(countShown, countExpected);
    // At the top: the root, the crowd and the first members, as many as the window shows.
    ASSERT_GE(top.rows.size(), 3u);
    EXPECT_EQ(top.rows[0], "OriginEntity");
    EXPECT_EQ(top.rows[1], "Crowd");
    const std::vector<std::string> topMembers(top.rows.begin() + 2, top.rows.end());
    EXPECT_TRUE(Consecutive(topMembers)) << ::testing::PrintToString(top.rows);
    EXPECT_EQ(topMembers.front(), Member(0));
    EXPECT_LE(static_cast<int>(top.rows.size()), top.showInPart)
        << "built " << top.rows.size() << " rows for a window that shows " << top.fit;
    EXPECT_GE(static_cast<int>(top.whole.size()), top.fit);

    // At the end: the open rows above, then the last members, filling the window down to the
    // last one.
    ASSERT_GT(end.rows.size(), static_cast<std::size_t>(kOpenRowsAbove));
    EXPECT_EQ(end.rows[0], "OriginEntity");
    EXPECT_EQ(end.rows[1], "Crowd");
    const std::vector<std::string> endMembers(end.rows.begin() + kOpenRowsAbove, end.rows.end());
    EXPECT_TRUE(Consecutive(endMembers)) << ::testing::PrintToString(end.rows);
    EXPECT_EQ(endMembers.back(), Member(kMembers - 1));
    EXPECT_LE(static_cast<int>(endMembers.size()), end.showInPart);
    EXPECT_GE(static_cast<int>(end.whole.size()), end.fit);
    EXPECT_TRUE(Consecutive(end.whole)) << ::testing::PrintToString(end.whole);

    // The twigs stand between their owner and the next member; the deleted member is gone.
    ASSERT_GE(twigs.rows.size(), 6u);
    const std::vector<std::string> last(twigs.rows.end() - 6, twigs.rows.end());
    EXPECT_EQ(last, (std::vector<std::string>{Member(kTwigOwner - 1), Member(kTwigOwner), "Twig0",
                                              "Twig1", "Twig2", Member(kMembers - 1)}));
    EXPECT_LE(static_cast<int>(twigs.rows.size()), twigs.showInPart + kOpenRowsAbove);
    EXPECT_GE(static_cast<int>(twigs.whole.size()), twigs.fit);
}

TEST_F(HierarchyWindowTest, AnOpenHeaderAboveTheViewKeepsTheRowsBelowItInPlace) {
    Seen middle;
    std::string picked;
    // How far the window scrolls, with the open header in view and out of it.
    float rangeAtTop = -1.0f;
    float rangeInMiddle = -2.0f;
    ClickOn("OriginEntity");
    ClickOn("Crowd");
    // The first leaf-bearing member opens: its leaves stand between it and the next member.
    ClickOn(Member(kLeafOwner));
    Until([&] { return places.DrawnNow("select Leaf0"); });
    Do([&] { rangeAtTop = HierarchyGuiWindow()->ScrollMax.y; });
    // Halfway down, far below the open header, the rows fill the window.
    JumpScrollBar(0.5f);
    Until([&] {
        const std::vector<std::string> whole = WholeRows();
        return !whole.empty() && MemberIndex(whole.front()) > kMembers / 4;
    });
    Do([&] {
        middle.rows = Rows();
        middle.whole = WholeRows();
        middle.fit = RowsThatFit();
        middle.showInPart = RowsThatShowInPart();
        picked = middle.whole.empty() ? "" : middle.whole[middle.whole.size() / 2];
        rangeInMiddle = HierarchyGuiWindow()->ScrollMax.y;
    });
    // A row of the middle is where it was drawn: a click there selects its own entity.
    Until([&] { return !picked.empty() && places.DrawnNow("select " + picked); });
    Click([&] { return places.Centre("select " + picked); });
    Until([&] {
        const Entity* inspected = EditorSystem::Instance().inspected;
        return inspected != nullptr && inspected->name == picked;
    });

    PlayWithCrowd();

    EXPECT_EQ(rangeInMiddle, rangeAtTop)
        << "the list's height changed as the open header left view";
    // Built: the open rows above the view (the root's, the crowd's and the open member's, whose
    // leaves are out of view and not built), then the rows in view.
    ASSERT_GT(middle.rows.size(), static_cast<std::size_t>(kOpenRowsAbove + 1));
    EXPECT_EQ(std::vector<std::string>(middle.rows.begin(), middle.rows.begin() + 3),
              (std::vector<std::string>{"OriginEntity", "Crowd", Member(kLeafOwner)}));
    const std::vector<std::string> inView(middle.rows.begin() + 3, middle.rows.end());
    EXPECT_TRUE(Consecutive(inView)) << ::testing::PrintToString(middle.rows);
    EXPECT_LE(static_cast<int>(inView.size()), middle.showInPart);
    EXPECT_GE(static_cast<int>(middle.whole.size()), middle.fit)
        << "the rows built are not the rows in view: " << ::testing::PrintToString(middle.rows);
    EXPECT_TRUE(Consecutive(middle.whole)) << ::testing::PrintToString(middle.whole);
}

}  // namespace
