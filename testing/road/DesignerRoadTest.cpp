// The designer's road: design mode entered, a supply line with two branches
// drawn in the 3D view in a working size, given the flows of its terminals
// in the sizing dialog, filled, the fill read back on the contents page and
// taken back by undo.
#include "testing/VokTest.h"
#include "testing/road/RoadProgram.h"

#include <set>
#include <string>

namespace {

bool FrameReady(RoadProgram& program)
{
    return program.FindChild(u"SysTabControl32") && !program.HasOtherWindows() &&
           program.MainCaption().find(u" (") != std::u16string::npos;
}

RECT ScreenRect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

std::string Narrow(const std::u16string& text)
{
    return VokTestNarrow(text.c_str());
}

// The pages beside the service buttons: the 3D view and the contents.
HWND Pages(HWND main)
{
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::u16string(reinterpret_cast<const char16_t*>(name)) == u"SysTabControl32" &&
            GetDlgCtrlID(child) == 101)
            return child;
    }
    return nullptr;
}

// The sizing list's size "600 x 400" as the contents page writes it.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string ContentsSize(const std::string& size)
{
    const size_t x = size.find(" x ");
    return x == std::string::npos
               ? Trimmed(size) + ".00"
               : Trimmed(size.substr(0, x)) + ".00 x " + Trimmed(size.substr(x + 3)) + ".00";
}

// The sizing list's column of the lines' rectangular size.
const int kSizingSizeColumn = 6;

struct Contents
{
    int bends = 0;
    int grilles = 0;
    int tees = 0;
    int straights = 0;
    int others = 0;
    std::set<std::string> fittingSizes;
    std::set<std::string> straightSizes;
};

Contents ReadContents(RoadProgram& program, HWND list)
{
    // A filled item is named by its number and, in brackets, the kind of
    // fitting its node asked the service for.
    Contents c;
    const int nameColumn = program.ListColumnOf(list, u"Item Name");
    const int sizeColumn = program.ListColumnOf(list, u"Item Size Text");
    for (int r = 0; r < program.ListRowCount(list); ++r) {
        const std::string name = Narrow(program.ListCellText(list, r, nameColumn));
        const std::string size = Narrow(program.ListCellText(list, r, sizeColumn));
        const size_t open = name.find(" (");
        const std::string kind = open == std::string::npos || name.back() != ')'
                                     ? name
                                     : name.substr(open + 2, name.size() - open - 3);
        if (kind == "Straight") {
            ++c.straights;
            c.straightSizes.insert(size);
            continue;
        }
        (kind == "Bend" ? c.bends : kind == "Terminal" ? c.grilles
                                  : kind == "RedILTee" ? c.tees : c.others) += 1;
        c.fittingSizes.insert(size);
    }
    return c;
}

} // namespace

TEST(DesignerRoad, ASupplyLineWithTwoBranchesIsDrawnSizedFilledAndTheFillUndone)
{
    RoadProgram program;
    ASSERT_EQ("", program.Install());
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(60000);
    ASSERT_NE(nullptr, main) << "the program ended with " << program.ExitCode();
    ASSERT_TRUE(program.WaitFor(FrameReady, 60000)) << program.VisibleWindows();

    // Design mode shows the pane beside the view.
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(7200, 0), 0);
    program.Settle(1000);
    HWND draw = RoadProgram::FindDescendant(main, u"Draw (D)");
    ASSERT_NE(nullptr, draw) << "design mode shows no pane";
    ASSERT_TRUE(IsWindowVisible(draw));
    EXPECT_TRUE(program.Picture("road-design-pane.png"));

    // A working size that no item file holds: the fill must size every fitting.
    HWND width = RoadProgram::FindDescendant(main, nullptr, 7104);
    HWND depth = RoadProgram::FindDescendant(main, nullptr, 7105);
    ASSERT_TRUE(width && depth);
    RoadProgram::TypeInto(width, u"500");
    RoadProgram::TypeInto(depth, u"300");
    program.Settle(300);

    // The main runs right and turns down to its end; the branches leave
    // two of its nodes upwards.
    HWND pages = Pages(main);
    ASSERT_NE(nullptr, pages);
    const RECT viewRect = ScreenRect(pages);
    const int cx = (viewRect.left + viewRect.right) / 2;
    const int y = (viewRect.top + viewRect.bottom) / 2 + 100;
    RoadProgram::Click(draw);
    program.Settle(300);
    const POINT mainRun[] = {{cx - 300, y}, {cx - 100, y}, {cx + 100, y}, {cx + 300, y},
                             {cx + 300, y + 250}};
    for (const POINT& p : mainRun) {
        program.ClickAt(p.x, p.y);
        program.Settle(200);
    }
    program.PressKey(VK_RETURN);
    program.Settle(200);
    for (int x : {cx - 100, cx + 100}) {
        program.ClickAt(x, y);
        program.Settle(200);
        program.ClickAt(x, y - 250);
        program.Settle(200);
        program.PressKey(VK_RETURN);
        program.Settle(200);
    }
    program.PressKey(VK_ESCAPE);
    program.Settle(1000);
    EXPECT_TRUE(program.Picture("road-design-drawn.png"));

    // Sizing: the three open ends become terminals of the flow typed.
    RoadProgram::Click(RoadProgram::FindDescendant(main, u"Size (S)"));
    HWND sizing = program.WaitForTopWindow(u"Size the Design Lines", 10000);
    ASSERT_NE(nullptr, sizing) << "Size opened no sizing dialog\n" << program.VisibleWindows();
    HWND rows = RoadProgram::FindDescendant(sizing, nullptr, 7776);
    ASSERT_EQ(3, program.ListRowCount(rows)) << "the drawing has not three open ends";
    RoadProgram::TypeInto(RoadProgram::FindDescendant(sizing, nullptr, 7777), u"0.3");
    RoadProgram::Click(RoadProgram::FindDescendant(sizing, nullptr, 7778));
    program.Settle(500);
    RoadProgram::Click(RoadProgram::FindDescendant(sizing, nullptr, 1));
    program.Settle(500);
    EXPECT_TRUE(program.Picture("road-design-sizing.png", sizing));
    std::set<std::string> endSizes;
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(0u, Narrow(program.ListCellText(rows, r, 0)).find("Terminal"));
        EXPECT_EQ("0.300", Narrow(program.ListCellText(rows, r, 1)));
        endSizes.insert(ContentsSize(Narrow(program.ListCellText(rows, r, kSizingSizeColumn))));
    }
    ASSERT_EQ(1u, endSizes.size()) << "ends of the same flow were sized differently";
    const std::string endSize = *endSizes.begin();
    RoadProgram::Click(RoadProgram::FindDescendant(sizing, nullptr, 2));
    program.Settle(300);

    // Fill: straights on every line, a bend at the turn, a tee at each
    // branch and a grille box at each terminal, all of the lines' size.
    RoadProgram::Click(RoadProgram::FindDescendant(main, u"Fill (F)"));
    program.Settle(2000);
    EXPECT_TRUE(program.Picture("road-design-filled.png"));
    program.ClickAt(viewRect.left + 94, viewRect.top + 12);
    program.Settle(1000);
    HWND list = program.FindChild(u"SysListView32");
    ASSERT_NE(nullptr, list) << "the contents page shows no item list";
    EXPECT_TRUE(program.Picture("road-design-contents.png"));
    const Contents filled = ReadContents(program, list);
    EXPECT_EQ(1, filled.bends);
    EXPECT_EQ(3, filled.grilles);
    EXPECT_EQ(2, filled.tees);
    EXPECT_GE(filled.straights, 6);
    EXPECT_EQ(0, filled.others);
    EXPECT_EQ("500.00 x 300.00", endSize);
    EXPECT_EQ(std::set<std::string>{endSize}, filled.fittingSizes);
    EXPECT_EQ(std::set<std::string>{endSize}, filled.straightSizes);

    // Undo takes the fill back; the line stays for the next try.
    program.ClickAt(viewRect.left + 30, viewRect.top + 12);
    program.Settle(500);
    RoadProgram::Click(RoadProgram::FindDescendant(main, u"Undo (U)"));
    program.Settle(1000);
    EXPECT_TRUE(program.Picture("road-design-undone.png"));
    program.ClickAt(viewRect.left + 94, viewRect.top + 12);
    program.Settle(1000);
    EXPECT_EQ(0, program.ListRowCount(program.FindChild(u"SysListView32")));
    // The job's ifcXML export comes here once the program writes ifcXML.
    program.Kill();
}
