// The estimator's road: fittings taken off their service buttons are priced
// in the job, their cost breakdown is looked at, and the item report prints
// to the PDF printer with each item and the total of their costs.
#include "testing/VokTest.h"
#include "testing/road/RoadProgram.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool EstimatorFrameReady(RoadProgram& program)
{
    return program.FindChild(u"SysTabControl32") && !program.HasOtherWindows() &&
           program.MainCaption().find(u" (") != std::u16string::npos;
}

RECT ScreenRectOf(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

// The page of the service tabs beside the views.
HWND ButtonPaneOf(HWND main)
{
    HWND tabs = RoadProgram::FindDescendant(main, nullptr, 7238);
    for (HWND child = tabs ? GetWindow(tabs, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::u16string(reinterpret_cast<const char16_t*>(name)) != u"msctls_updown32")
            return child;
    }
    return nullptr;
}

// The main window's pages (3D view, contents, items).
HWND PagesOf(HWND main)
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

std::string Ascii(const std::u16string& text)
{
    return VokTestNarrow(text.c_str());
}

std::string Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string PdfFolder()
{
    const char* home = getenv("HOME");
    return std::string(home ? home : "/root") + "/PDF";
}

// The newest PDF named after the title, once the spooler has finished it.
std::string WaitForPdf(const std::string& title, DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < timeoutMs) {
        std::string found = Shell("ls -t '" + PdfFolder() + "'/" + title + "*.pdf 2>/dev/null | head -1");
        while (!found.empty() && (found.back() == '\n' || found.back() == '\r'))
            found.pop_back();
        if (!found.empty() && Shell("lpstat -o PDF 2>/dev/null").empty())
            return found;
        Sleep(250);
    }
    return std::string();
}

// The numbers of a line of the report's text, in order.
std::vector<double> NumbersOf(const std::string& line)
{
    std::vector<double> numbers;
    const char* p = line.c_str();
    while (*p) {
        char* end = nullptr;
        const double value = strtod(p, &end);
        const bool separate = end != p && (p == line.c_str() || p[-1] == ' ') &&
                              (*end == 0 || *end == ' ');
        if (separate) {
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \f\r");
        lines.push_back(first == std::string::npos ? std::string() : line.substr(first));
        start = end + 1;
    }
    return lines;
}

// The captions of a window's children, one a line (what a message says).
std::string ChildTexts(HWND window)
{
    std::string out;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR text[512] = {};
        GetWindowTextW(child, text, 512);
        if (text[0])
            out += Ascii(reinterpret_cast<const char16_t*>(text)) + "\n";
    }
    return out;
}

} // namespace

namespace {

// The file name field of a file dialog.
HWND NameFieldOf(HWND dialog)
{
    if (HWND field = RoadProgram::FindDescendant(dialog, nullptr, 0x47c))
        return field;
    return RoadProgram::FindDescendant(dialog, nullptr, 0x480);
}

struct DialogSearch
{
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindSaveDialog(HWND window, LPARAM param)
{
    DialogSearch* search = reinterpret_cast<DialogSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    if (process == search->process && IsWindowVisible(window) &&
        std::u16string(reinterpret_cast<const char16_t*>(name)) == u"#32770" &&
        NameFieldOf(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The save dialog the first save of a new job shows: a dialog of the
// program with a file name field.
HWND SaveDialogOf(RoadProgram& program)
{
    DialogSearch search = {program.ProcessId(), nullptr};
    EnumWindows(FindSaveDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool SavedAsEstimate(RoadProgram& program)
{
    return program.MainCaption().find(u"(Estimate)") != std::u16string::npos;
}

// The estimator's part on the contents page: all items selected, their
// cost breakdown looked at, and the item report printed to the PDF printer
// and read back: each item with its costs, and the total, which is their
// sum. The pictures are named after the step.
void PriceAndPrint(RoadProgram& program, HWND list, const std::string& step, double& total)
{
    total = 0;
    ASSERT_EQ(3, program.ListRowCount(list)) << program.VisibleWindows();
    std::vector<std::string> names;
    for (int row = 0; row < 3; ++row)
        names.push_back(Ascii(program.ListCellText(list, row, 0)));

    // All three selected: the first row clicked, the last shift-clicked.
    const RECT first = program.ListRowRect(list, 0);
    const RECT last = program.ListRowRect(list, 2);
    ASSERT_GT(first.bottom, first.top) << "the first row shows nowhere";
    RoadProgram::ClickInWindow(list, first.left + 30, (first.top + first.bottom) / 2);
    program.Settle(300);
    RoadProgram::ClickInWindow(list, last.left + 30, (last.top + last.bottom) / 2, MK_SHIFT);
    program.Settle(500);
    EXPECT_TRUE(program.Picture((step + "-contents.png").c_str()));

    // Their cost breakdown: every item priced, with material, fabrication
    // and installation figures.
    RoadProgram::MenuCommand(list, 7548);
    HWND breakdown = program.WaitForTopWindow(u"Cost Breakdown", 30000);
    ASSERT_NE(nullptr, breakdown) << "the cost breakdown did not show\n"
                                  << program.VisibleWindows();
    program.Settle(500);
    HWND lines = RoadProgram::FindDescendant(breakdown, nullptr, 7540);
    ASSERT_NE(nullptr, lines);
    std::string listed;
    int priced = 0, partsPriced = 0;
    for (int row = 0; row < program.ListRowCount(lines); ++row) {
        const std::string text = Ascii(program.ListCellText(lines, row, 0));
        const double value = atof(Ascii(program.ListCellText(lines, row, 1)).c_str());
        listed += text + " | " + std::to_string(value) + "\n";
        const bool part = text.rfind("    ", 0) == 0;
        if (!part && !text.empty() && value > 0)
            ++priced;
        for (const char* figure : {"Material", "Fabrication", "Installation"})
            if (part && text.find(figure) != std::string::npos && value > 0)
                ++partsPriced;
    }
    EXPECT_EQ(3, priced) << listed;
    EXPECT_EQ(9, partsPriced) << listed;
    EXPECT_TRUE(program.Picture((step + "-breakdown.png").c_str(), breakdown));
    RoadProgram::Click(RoadProgram::FindDescendant(breakdown, nullptr, IDOK));
    ASSERT_TRUE(program.WaitForTopWindowGone(u"Cost Breakdown", 30000));

    // The print of the selected items offers the item report, ticked; OK
    // prints it.
    Shell("rm -f '" + PdfFolder() + "'/Item_Costs*.pdf");
    RoadProgram::MenuCommand(list, 7590);
    HWND print = program.WaitForTopWindow(u"Print", 30000);
    ASSERT_NE(nullptr, print) << "the print dialog did not show\n" << program.VisibleWindows();
    program.Settle(500);
    EXPECT_TRUE(program.Picture((step + "-print.png").c_str(), print));
    RoadProgram::Click(RoadProgram::FindDescendant(print, nullptr, IDOK));
    const std::string pdf = WaitForPdf("Item_Costs", 60000);
    if (HWND problem = program.FindTopWindow(u"Problem"))
        ADD_FAILURE() << "the print said: " << ChildTexts(problem);
    ASSERT_FALSE(pdf.empty()) << "no item report reached the PDF printer\n"
                              << program.VisibleWindows();
    EXPECT_TRUE(program.Picture((step + "-printed.png").c_str()));
    Shell("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' " + step + "-report");

    // The report lists each item with its material, fabrication,
    // installation and line cost, and below them the totals; the total cost
    // is the sum of the items' costs.
    const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    const std::vector<std::string> reportLines = LinesOf(text);
    double sum = 0;
    size_t lastItemLine = 0;
    for (const std::string& name : names) {
        size_t found = reportLines.size();
        for (size_t l = 0; l < reportLines.size() && found == reportLines.size(); ++l)
            if (reportLines[l].rfind(name, 0) == 0)
                found = l;
        ASSERT_LT(found, reportLines.size()) << name << " is not in the report:\n" << text;
        const std::vector<double> figures = NumbersOf(reportLines[found]);
        ASSERT_GE(figures.size(), 4u) << reportLines[found];
        const size_t n = figures.size();
        EXPECT_GT(figures[n - 4], 0) << "no material for " << name;
        EXPECT_GT(figures[n - 3], 0) << "no fabrication for " << name;
        EXPECT_GT(figures[n - 2], 0) << "no installation for " << name;
        EXPECT_NEAR(figures[n - 4] + figures[n - 3] + figures[n - 2], figures[n - 1], 0.015)
            << reportLines[found];
        sum += figures[n - 1];
        lastItemLine = std::max(lastItemLine, found);
    }
    // The totals: the first line after the items that holds the four sums.
    std::vector<double> totals;
    for (size_t l = lastItemLine + 1; l < reportLines.size() && totals.size() < 4; ++l)
        if (!reportLines[l].empty() && NumbersOf(reportLines[l]).size() >= 4)
            totals = NumbersOf(reportLines[l]);
    ASSERT_GE(totals.size(), 4u) << "the report shows no totals:\n" << text;
    EXPECT_GT(sum, 0);
    EXPECT_NEAR(sum, totals.back(), 0.005 * (names.size() + 1)) << text;
    total = totals.back();
    Shell("rm -f '" + pdf + "'");
}

} // namespace

TEST(EstimatorRoad, FittingsArePricedAndTheirItemReportPrintsEachItemAndTheTotalBeforeAndAfterReopening)
{
    RoadProgram program;
    ASSERT_EQ("", program.Install());
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(60000);
    ASSERT_NE(nullptr, main) << "the program ended with " << program.ExitCode();
    ASSERT_TRUE(program.WaitFor(EstimatorFrameReady, 60000)) << program.VisibleWindows();
    EXPECT_TRUE(program.Picture("road-estimator-start.png"));

    HWND pane = ButtonPaneOf(main);
    ASSERT_NE(nullptr, pane) << "no service buttons beside the views";
    HWND pages = PagesOf(main);
    ASSERT_NE(nullptr, pages);
    const RECT paneRect = ScreenRectOf(pane);
    const RECT viewRect = ScreenRectOf(pages);
    const int cx = (viewRect.left + viewRect.right) / 2;
    const int cy = (viewRect.top + viewRect.bottom) / 2;

    // A straight of 1200 mm taken off its button and set down in the 3D
    // view; a bend and a square-to-round from theirs join its open end.
    HWND list = program.FindChild(u"SysListView32");
    ASSERT_NE(nullptr, list) << "the main window has no item list";
    // The take-off dialog is captioned with the item's name, its button's.
    const struct {
        int button;
        const char16_t* name;
        const char16_t* length;
        const char* picture;
    } takeOffs[] = {{0, u"Straight", u"1200", "road-estimator-straight.png"},
                    {1, u"Bend", nullptr, "road-estimator-bend.png"},
                    {4, u"Square to Round", nullptr, "road-estimator-square-to-round.png"}};
    int expected = 0;
    for (const auto& t : takeOffs) {
        ++expected;
        program.ClickAt(paneRect.left + 50, paneRect.top + 40 + 96 * t.button);
        // A fitting that joins the open end takes its size from it; one
        // placed on its own asks for its dims first.
        HWND takeOff = nullptr;
        const ULONGLONG start = GetTickCount64();
        while (!takeOff && program.ListRowCount(list) < expected &&
               GetTickCount64() - start < 30000) {
            program.Settle(100);
            takeOff = program.FindTopWindow(t.name);
        }
        if (takeOff) {
            if (t.length) {
                HWND length = RoadProgram::FindDescendant(takeOff, nullptr, 5002);
                ASSERT_NE(nullptr, length) << "the take-off dialog shows no third dim";
                RoadProgram::TypeInto(length, t.length);
                RoadProgram::Click(RoadProgram::FindDescendant(takeOff, nullptr, 2517));
                program.Settle(300);
            }
            RoadProgram::Click(RoadProgram::FindDescendant(takeOff, nullptr, 3456));
            ASSERT_TRUE(program.WaitForTopWindowGone(t.name, 30000))
                << program.VisibleWindows();
            // It follows the cursor until a click sets it down.
            program.ClickAt(cx, cy);
            program.Settle(500);
            program.ClickAt(cx, cy);
        }
        const ULONGLONG placed = GetTickCount64();
        while (program.ListRowCount(list) < expected && GetTickCount64() - placed < 30000)
            program.Settle(100);
        ASSERT_EQ(expected, program.ListRowCount(list))
            << "button " << t.button << " added no item\n" << program.VisibleWindows();
        program.Settle(500);
        EXPECT_TRUE(program.Picture(t.picture));
    }

    // The contents page lists the three items.
    program.ClickAt(viewRect.left + 94, viewRect.top + 12);
    program.Settle(1000);
    ASSERT_TRUE(IsWindowVisible(list)) << "the contents page shows no item list";
    double firstTotal = 0;
    PriceAndPrint(program, list, "road-estimator", firstTotal);
    if (HasFatalFailure())
        return;

    // Saved under a name of the estimator's, the job closes with the
    // program.
    const std::u16string saved = program.Folder() + u"Estimate.KVJ";
    RoadProgram::MenuCommand(main, 805);
    HWND dialog = nullptr;
    for (ULONGLONG start = GetTickCount64(); !dialog && GetTickCount64() - start < 30000;) {
        program.Settle(100);
        dialog = SaveDialogOf(program);
    }
    ASSERT_NE(nullptr, dialog) << "saving a new job asked for no name\n" << program.VisibleWindows();
    program.Settle(500);
    std::u16string typed = saved;
    for (char16_t& c : typed)
        if (c == u'/')
            c = u'\\';
    RoadProgram::SetFieldText(NameFieldOf(dialog), typed);
    program.Settle(300);
    // The dialog's Save button; its shell view holds other windows of id 1.
    HWND save = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child && !save;
         child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (GetDlgCtrlID(child) == IDOK &&
            std::u16string(reinterpret_cast<const char16_t*>(name)) == u"Button")
            save = child;
    }
    ASSERT_NE(nullptr, save) << "the save dialog has no Save button";
    RoadProgram::Click(save);
    ASSERT_TRUE(program.WaitFor(SavedAsEstimate, 30000))
        << Ascii(program.MainCaption()) << "\n" << program.VisibleWindows();
    EXPECT_NE(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW(reinterpret_cast<LPCWSTR>(saved.c_str())));
    ASSERT_TRUE(program.CloseAndWait(30000)) << program.VisibleWindows();

    // A second run opens the saved job: the same items at the same costs.
    ASSERT_TRUE(program.Start(u"\"" + saved + u"\""));
    main = program.WaitForMainWindow(60000);
    ASSERT_NE(nullptr, main) << "the program ended with " << program.ExitCode();
    ASSERT_TRUE(program.WaitFor(SavedAsEstimate, 60000)) << Ascii(program.MainCaption());
    ASSERT_TRUE(program.WaitFor(EstimatorFrameReady, 60000)) << program.VisibleWindows();
    list = program.FindChild(u"SysListView32");
    ASSERT_NE(nullptr, list);
    pages = PagesOf(main);
    ASSERT_NE(nullptr, pages);
    const RECT reopened = ScreenRectOf(pages);
    program.ClickAt(reopened.left + 94, reopened.top + 12);
    program.Settle(1000);
    ASSERT_TRUE(IsWindowVisible(list)) << "the contents page shows no item list";
    double secondTotal = 0;
    PriceAndPrint(program, list, "road-estimator-reopened", secondTotal);
    EXPECT_NEAR(firstTotal, secondTotal, 0.005);
    program.Kill();
}
