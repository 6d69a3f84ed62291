// The designer's road: design mode entered, a supply line with two branches
// drawn in the 3D view in a working size, given the flows of its terminals
// in the sizing dialog, filled, the fill read back on the contents page,
// the job exported as an ifcXML model that another program's reading finds
// the same items in, and the fill taken back by undo.
#include "testing/VokTest.h"
#include "testing/road/RoadProgram.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

namespace {

bool FrameReady(RoadProgram& program)
{
    return program.FindChild(u"SysTabControl32") && !program.HasOtherWindows() &&
           program.MainCaption().find(u" (") != std::u16string::npos;
}

// The design pane is up: its draw button stands visible.
bool DesignPaneShown(RoadProgram& program)
{
    HWND draw = RoadProgram::FindDescendant(program.MainWindow(), u"Draw (D)");
    return draw && IsWindowVisible(draw);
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
    // Each row's item number and the name the page gives its kind.
    std::multiset<std::string> numbers;
    std::multiset<std::string> kinds;
};

// The kind in an item name the page writes "12 (Straight)".
std::string KindOf(const std::string& name)
{
    const size_t open = name.find(" (");
    if (open == std::string::npos || name.back() != ')')
        return name;
    return name.substr(open + 2, name.size() - open - 3);
}

Contents ReadContents(RoadProgram& program, HWND list)
{
    Contents c;
    const int numberColumn = program.ListColumnOf(list, u"Item Number");
    const int nameColumn = program.ListColumnOf(list, u"Item Name");
    const int sizeColumn = program.ListColumnOf(list, u"Item Size Text");
    for (int r = 0; r < program.ListRowCount(list); ++r) {
        const std::string kind = KindOf(Narrow(program.ListCellText(list, r, nameColumn < 0 ? 0 : nameColumn)));
        const std::string size = Narrow(program.ListCellText(list, r, sizeColumn < 0 ? 2 : sizeColumn));
        c.numbers.insert(Narrow(program.ListCellText(list, r, numberColumn < 0 ? 0 : numberColumn)));
        c.kinds.insert(kind);
        if (kind == "Straight") {
            ++c.straights;
            c.straightSizes.insert(size);
            continue;
        }
        (kind == "Bend" ? c.bends
         : kind == "Terminal" ? c.grilles
         : kind.find("Tee") != std::string::npos ? c.tees
                                                 : c.others) += 1;
        c.fittingSizes.insert(size);
    }
    return c;
}

const int kExport3D = 6201;
// The program's message box: its text and its first button.
const int kMessageText = 1241, kMessageOk = 1330;

std::u16string TextOf(HWND window)
{
    WCHAR text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return reinterpret_cast<const char16_t*>(text);
}

std::string UnixPath(const std::u16string& path)
{
    char* unix = wine_get_unix_file_name(reinterpret_cast<LPCWSTR>(path.c_str()));
    if (!unix)
        return std::string();
    std::string out(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// What the command printed; "failed" when it did not end with 0.
std::string RunQuietly(const std::string& command)
{
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return "failed";
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        output += buffer;
    return pclose(p) == 0 ? output : "failed: " + output;
}

// A product of an ifcXML file, read as text.
struct Product
{
    std::string kind;
    std::string tag;
    std::string description;
    bool hasShape = false;
};

std::string Unescaped(std::string text)
{
    const std::pair<const char*, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    for (const auto& e : entities)
        for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at + 1))
            text.replace(at, strlen(e.first), 1, e.second);
    return text;
}

// The products the spatial structure contains: each reference of its
// RelatedElements leads to the element of that id.
std::vector<Product> ReadProducts(const std::string& unixPath)
{
    std::vector<Product> out;
    FILE* f = fopen(unixPath.c_str(), "rb");
    if (!f)
        return out;
    std::string text;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    fclose(f);
    const size_t relation = text.find("<IfcRelContainedInSpatialStructure");
    const size_t start = text.find("<RelatedElements", relation);
    const size_t end = text.find("</RelatedElements>", start);
    if (relation == std::string::npos || start == std::string::npos || end == std::string::npos)
        return out;
    for (size_t at = text.find("ref=\"", start); at != std::string::npos && at < end;
         at = text.find("ref=\"", at + 1)) {
        const size_t open = text.rfind('<', at);
        Product p;
        p.kind = text.substr(open + 1, text.find(' ', open) - open - 1);
        const std::string id = text.substr(at + 5, text.find('"', at + 5) - at - 5);
        const size_t element = text.find("<" + p.kind + " id=\"" + id + "\"");
        const size_t close = text.find("</" + p.kind + ">", element);
        if (element == std::string::npos || close == std::string::npos)
            continue;
        const std::string body = text.substr(element, close - element);
        auto field = [&](const std::string& name) {
            const size_t d = body.find("<" + name + ">");
            if (d == std::string::npos)
                return std::string();
            const size_t from = d + name.size() + 2;
            return Unescaped(body.substr(from, body.find("</" + name + ">", from) - from));
        };
        p.tag = field("Tag");
        p.description = field("Description");
        p.hasShape = body.find("<IfcFacetedBrep") != std::string::npos;
        out.push_back(p);
    }
    return out;
}

} // namespace

TEST(DesignerRoad, ASupplyLineWithTwoBranchesIsDrawnSizedFilledExportedAndTheFillUndone)
{
    RoadProgram program;
    ASSERT_EQ("", program.Install());
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(60000);
    ASSERT_NE(nullptr, main) << "the program ended with " << program.ExitCode();
    ASSERT_TRUE(program.WaitFor(FrameReady, 60000)) << program.VisibleWindows();

    // Design mode shows the pane beside the view.
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(7200, 0), 0);
    ASSERT_TRUE(program.WaitFor(DesignPaneShown, 30000)) << "design mode shows no pane";
    program.Settle(300);
    HWND draw = RoadProgram::FindDescendant(main, u"Draw (D)");
    ASSERT_NE(nullptr, draw);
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
    // branch's node and a grille box at each terminal, all of the lines'
    // size.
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

    // Export: every object of the 3D view selected on its command line, the
    // frame's Export 3D, the ifcXML kind the save dialog offers first.
    program.ClickAt(viewRect.left + 30, viewRect.top + 12);
    program.Settle(500);
    HWND view = WindowFromPoint(POINT{cx, y - 120});
    ASSERT_NE(nullptr, view);
    RoadProgram::TypeChars(view, u"SELA\r");
    program.Settle(500);
    program.MenuCommand(kExport3D);
    HWND save = program.WaitForTopWindow(u"Export 3D", 30000);
    ASSERT_NE(nullptr, save) << "Export 3D showed no save dialog\n" << program.VisibleWindows();
    const std::u16string model = program.Folder() + u"Road Design.ifcXML";
    program.Settle(500);
    ASSERT_TRUE(program.SaveFileAs(save, model)) << "the save dialog has no name box";
    HWND done = nullptr;
    for (int i = 0; i < 600 && !done; ++i) {
        program.Settle(100);
        HWND box = program.FindTopWindow(u"Export 3D");
        if (box && box != save)
            done = box;
    }
    ASSERT_NE(nullptr, done) << "the export said nothing\n" << program.VisibleWindows();
    const std::string said = Narrow(TextOf(RoadProgram::FindDescendant(done, nullptr, kMessageText)));
    EXPECT_NE(std::string::npos, said.find("Road Design.ifcXML")) << said;
    RoadProgram::Click(RoadProgram::FindDescendant(done, nullptr, kMessageOk));
    program.WaitForTopWindowGone(u"Export 3D", 30000);
    EXPECT_TRUE(program.Picture("road-design-exported.png"));

    // Another program's reading: xmllint accepts the file, and its products
    // are the items of the contents page.
    const std::string unixModel = UnixPath(model);
    ASSERT_FALSE(unixModel.empty());
    EXPECT_EQ("", RunQuietly("xmllint --noout '" + unixModel + "' 2>&1"));
    const std::vector<Product> products = ReadProducts(unixModel);
    // Each item a product with its number and its kind's name, as the
    // contents page gives them: straights are flow segments, bends and
    // terminals flow fittings (a tee built on a straight is measured by
    // length, a segment too).
    std::multiset<std::string> productNumbers, productKinds;
    for (const Product& p : products) {
        productNumbers.insert(p.tag);
        productKinds.insert(p.description);
        if (p.description == "Straight")
            EXPECT_EQ("IfcFlowSegment", p.kind) << p.tag;
        else if (p.description == "Bend" || p.description == "Terminal")
            EXPECT_EQ("IfcFlowFitting", p.kind) << p.tag;
        else
            EXPECT_EQ(0u, p.kind.find("IfcFlow")) << p.tag << " " << p.kind;
        EXPECT_TRUE(p.hasShape) << p.tag;
    }
    EXPECT_EQ(filled.numbers, productNumbers);
    EXPECT_EQ(filled.kinds, productKinds);

    // Undo takes the fill back; the line stays for the next try.
    program.ClickAt(viewRect.left + 30, viewRect.top + 12);
    program.Settle(500);
    RoadProgram::Click(RoadProgram::FindDescendant(main, u"Undo (U)"));
    program.Settle(1000);
    EXPECT_TRUE(program.Picture("road-design-undone.png"));
    program.ClickAt(viewRect.left + 94, viewRect.top + 12);
    program.Settle(1000);
    EXPECT_EQ(0, program.ListRowCount(program.FindChild(u"SysListView32")));
    program.Kill();
}
