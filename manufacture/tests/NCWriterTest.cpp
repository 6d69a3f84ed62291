// The NC writer on the main-road sheet: programs through the word-address
// and ESSI plug-ins, refused plug-ins, kept programs, tool problems and passes.
#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/AnsiText.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Section.h"
#include "item/ItemClasses.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/machines/MachineGroup.h"
#include "manufacture/nc/NCFileSettings.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetSection.h"
#include "manufacture/sheets/ToolWork.h"
#include "manufacture/tests/MainRoadSheet.h"
#include "persist/IniFile.h"
#include "persist/StoreArchive.h"
#include "persist/iniStruct.h"
#include "testing/VokTestFolder.h"

namespace {

// Reads the file as raw bytes, so carriage returns stay in the text. A file that cannot be opened
// gives "<missing>", which the tests can tell from a program that exists but is empty. It opens
// with read sharing only, so a file still held open for writing also counts as missing.
std::string NwRead(const std::u16string& path)
{
    std::string out;
    HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[4096];
    DWORD done = 0;
    // ReadFile succeeds with a count of zero at the end of the file, so both the result and the
    // count have to end the loop.
    while (ReadFile(f, buffer, sizeof(buffer), &done, nullptr) && done > 0)
        out.append(buffer, done);
    CloseHandle(f);
    return out;
}

// Creates the file or empties an existing one, and writes the bytes without line-end translation.
// The handle is closed before returning, so the writer under test can replace or delete the file
// at once.
void NwWrite(const std::u16string& path, const std::string& text)
{
    HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    DWORD done = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(f);
}

// Tests the name alone, without opening the file, so it also holds for a file that someone has
// open, and for a folder.
bool NwExists(const std::u16string& path)
{
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())) != INVALID_FILE_ATTRIBUTES;
}

// The converted text is a temporary that lives to the end of the expression, so it is copied into
// the result before it goes.
std::u16string NwWide(const std::string& s) { return std::u16string(AnsiText(s.c_str()).ToWide().CStr()); }

// The main-road sheet with its machine set up to write into a test folder
// through a plug-in of the build.
struct WriterRoad {
    mainroad::MainRoad road;
    VokTestFolder folder{"NCWriter"};
    NCFileSettings settings;
    NCJobData job;
    // Holds borrowed pointers: the array is created as not owning, because the sheet in it belongs
    // to road.
    DynPtrArray<SheetArchive> list{false};
    // Read while the members are initialised, before the constructor body turns quiet on. Where a
    // test has two of these objects, the later one is destroyed first and restores "quiet", then
    // the earlier one restores the state from before the test.
    bool wasQuiet = IsUiQuiet();

    explicit WriterRoad(const char16_t* plugin, const char16_t* extension = u"ngc")
    {
        SetUiQuiet(true);
        MachineInfo& m = *road.machine;
        m.folder = NwWide(VOK_POSTPROCESSOR_FOLDER).c_str();
        m.postProcessor = plugin;
        m.ncFolder = folder.Folder().c_str();
        m.fileExtension = extension;
        m.decimalPlaces = 2;
        // Contours as the islands hold them: circle calls, no transition lines.
        m.fullCircles = 1;
        m.noTransitionLines = 1;
        // With a first number of 1 this gives the name "0001" that most tests look for.
        settings.padToLength = 4;
        // The text holds a comma, a closing bracket, a program-end word and a line break: each
        // could end a remark or start a block of its own if it were copied into a program
        // unchanged.
        job.fields[2] = u"Plant room, level 2) M30\nM00";
        list.InsertAt(road.sheet.get(), -1);
        // The sheet belongs to the machine.
        road.sheet->SetToolWork(new ToolWork(m.name.CStr()));
    }
    ~WriterRoad() { SetUiQuiet(wasQuiet); }
    std::u16string Program(const char16_t* name) { return folder.Path(name); }
    // Runs with a fresh stop flag and no progress display. The result is 0 for a run that went
    // through and 1 for one that was stopped, so 0 alone does not say that a program was written;
    // the tests check lastProgramWritten for that.
    int32_t Run(NCWriter& writer)
    {
        int32_t stop = 0;
        return writer.Run(&stop, nullptr);
    }
    // The islands the writer cut, built again the same way.
    std::vector<Island*> Islands()
    {
        // Builds the nest on the sheet and leaves it built, since the returned pointers refer to
        // its islands. The caller calls ReleaseBuiltNest after the last use of them.
        road.sheet->BuildNest(5, road.machine, nullptr);
        return road.CutIslands();
    }
};

// The contours of a G-code program: each starts at a rapid move and holds
// the end points of the feed moves after it.
struct GContour {
    double x0, y0;
    std::vector<std::pair<double, double>> points;
};

// Turns a program into contours line by line. A line counts only if it names both X and Y and
// begins with its G word, so remarks and plain commands drop out. atof stops at the next letter:
// "G03X275.000Y600.000I250.000J600.000" gives the point 275, 600 and leaves the centre unread. A
// rapid move with no feed move after it still gives a contour, with an empty point list.
std::vector<GContour> GContours(const std::string& program)
{
    std::vector<GContour> out;
    std::istringstream in(program);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '(')
            continue;
        // NAN marks an axis the line does not name; 0 would not do, because it is a real
        // coordinate.
        double x = NAN, y = NAN;
        size_t px = line.find('X'), py = line.find('Y');
        if (px != std::string::npos)
            x = std::atof(line.c_str() + px + 1);
        if (py != std::string::npos)
            y = std::atof(line.c_str() + py + 1);
        if (std::isnan(x) || std::isnan(y))
            continue;
        if (line.compare(0, 3, "G00") == 0)
            out.push_back(GContour{x, y, {}});
        else if (!out.empty() && (line.compare(0, 3, "G01") == 0 || line.compare(0, 3, "G02") == 0 ||
                                  line.compare(0, 3, "G03") == 0))
            out.back().points.emplace_back(x, y);
    }
    return out;
}

} // namespace

// The done road: the nested sheet through the word-address plug-in gives a
// G-code program whose contours are the islands of the nested parts.
TEST(NCWriter, WritesTheNestedSheetAsGCodeContours)
{
    WriterRoad w(u"VokWordAddress.dll");
    NCWriter writer(&w.job, w.list, &w.settings, 0);
    EXPECT_EQ(0, w.Run(writer));
    EXPECT_EQ(1, writer.lastProgramWritten);
    EXPECT_EQ(0, writer.islandsWithoutTool);
    const std::string program = NwRead(w.Program(u"0001.ngc"));
    ASSERT_NE("<missing>", program);
    // The program is written under this temporary name and takes its final name when complete, so
    // after a good run the .part file must be gone.
    EXPECT_FALSE(NwExists(w.Program(u"0001.ngc.part")));
    // One number was taken, 1, and it shows in three places: the counter moved on to 2, the sheet
    // is now called "0001" and its ncNumber is 1.
    EXPECT_EQ(2, w.settings.nextSheetNumber);
    EXPECT_EQ(u"0001", std::u16string(w.road.sheet->GetName().CStr()));
    EXPECT_EQ(1, w.road.sheet->ncNumber);

    // The job line stays one remark: its ")" and line break cannot end it.
    std::istringstream lines(program);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '(')
            continue;
        // The first and the last ")" being the same allows one bracket or none; the next check
        // rules out none. Together they say that each remark line is closed exactly once.
        EXPECT_EQ(line.find(')'), line.rfind(')')) << line;
        EXPECT_NE(std::string::npos, line.find(')')) << line;
    }
    EXPECT_EQ(std::string::npos, program.find("\nM00"));
    // The text from fields[2] after cleaning: the comma became ";", the ")" became "]" and the
    // line break became a blank, so M30 and M00 stay words inside the remark.
    EXPECT_NE(std::string::npos, program.find("Plant room; level 2] M30 M00")) << program.substr(0, 300);

    // One contour per island, in cutting order, through the island's points.
    std::vector<Island*> islands = w.Islands();
    std::vector<GContour> contours = GContours(program);
    std::string listed;
    ASSERT_EQ(islands.size() + 1, contours.size());   // the park move closes the program
    for (size_t i = 0; i < islands.size(); ++i) {
        Island& island = *islands[i];
        std::vector<std::pair<double, double>> ends;
        // Collects the end point of each element that passes the filter, over all sections in
        // order. These are the moves the program should hold; an element that is absent or does
        // not pass must not show up as a move either.
        for (int32_t s = 0; s < island.Count(); ++s)
            for (int32_t e = 0; e < island.SectionAt(s)->Count(); ++e) {
                Def* element = island.SectionAt(s)->ElementAt(e);
                if (element && island.Passes(s, e, 0xAC))
                    ends.emplace_back(element->EndPoint().X(), element->EndPoint().Y());
            }
        // Taken from the first element without asking the filter, because the rapid move goes to
        // where the island begins.
        const Point2D start = island.SectionAt(0)->ElementAt(0)->StartPoint();
        char point[80];
        // The points list starts each contour with a line holding "-", then gives the start and
        // the end points, one pair per line with three decimals. It is built from the islands and
        // not from the program, so it is an independent reference.
        std::snprintf(point, sizeof(point), "-\n%.3f %.3f\n", start.X(), start.Y());
        listed += point;
        for (const auto& p : ends) {
            std::snprintf(point, sizeof(point), "%.3f %.3f\n", p.first, p.second);
            listed += point;
        }
        EXPECT_NEAR(start.X(), contours[i].x0, 0.006) << i;
        EXPECT_NEAR(start.Y(), contours[i].y0, 0.006) << i;
        // The sizes must agree before the loop below, which indexes both lists with the same k.
        ASSERT_EQ(ends.size(), contours[i].points.size()) << i;
        for (size_t k = 0; k < ends.size(); ++k) {
            EXPECT_NEAR(ends[k].first, contours[i].points[k].first, 0.006) << i << " " << k;
            EXPECT_NEAR(ends[k].second, contours[i].points[k].second, 0.006) << i << " " << k;
        }
    }
    // Ends the build made by Islands(); the pointers in islands are not used after this.
    w.road.sheet->ReleaseBuiltNest();

    // The G-code reader of the platform reads this program (test manufacture_rs274_writer).
    NwWrite(NwWide(std::string(VOK_POSTPROCESSOR_FOLDER) + "writer_sheet.ngc"), program);
    // Both files go beside the plug-ins and not into the test folder, and replace those of an
    // earlier run.
    NwWrite(NwWide(std::string(VOK_POSTPROCESSOR_FOLDER) + "writer_sheet.points"), listed);
}

// Writes the same sheet with both plug-ins and compares the two programs as flat lists of points.
// The start of each contour goes into the list before its end points, because the ESSI lines are
// read here as one row of moves without contour limits.
TEST(NCWriter, TheEssiPluginWritesTheSameSheet)
{
    WriterRoad w(u"VokEssi.dll", u"esi");
    NCWriter writer(&w.job, w.list, &w.settings, 0);
    EXPECT_EQ(0, w.Run(writer));
    EXPECT_EQ(1, writer.lastProgramWritten);
    const std::string program = NwRead(w.Program(u"0001.esi"));
    ASSERT_NE("<missing>", program);
    // Absolute ESSI moves in thousandths: the points of the G-code program
    // of the same sheet, move for move.
    std::vector<std::pair<double, double>> moves;
    std::istringstream lines(program);
    std::string line;
    while (std::getline(lines, line)) {
        // A move line begins with the sign of its X value; lines that begin otherwise are commands
        // or remarks and hold no point.
        if (line.empty() || (line[0] != '+' && line[0] != '-'))
            continue;
        char* end = nullptr;
        // The first strtod stops at the sign of the second number, and end then points at it:
        // "+500000+1200000" gives 500000 and 1200000, that is 500 and 1200. Further numbers on the
        // line are not read.
        double x = std::strtod(line.c_str(), &end);
        double y = std::strtod(end, nullptr);
        moves.emplace_back(x / 1000, y / 1000);
    }
    // A second road with a sheet, settings and folder of its own, so its counter also starts at 1
    // and its program is 0001 too.
    WriterRoad g(u"VokWordAddress.dll");
    NCWriter gcode(&g.job, g.list, &g.settings, 0);
    g.Run(gcode);
    std::vector<GContour> contours = GContours(NwRead(g.Program(u"0001.ngc")));
    ASSERT_FALSE(contours.empty());
    std::vector<std::pair<double, double>> expected;
    for (const GContour& c : contours) {
        expected.emplace_back(c.x0, c.y0);
        expected.insert(expected.end(), c.points.begin(), c.points.end());
    }
    ASSERT_EQ(expected.size(), moves.size()) << program;
    for (size_t i = 0; i < moves.size(); ++i) {
        // Two thousandths leave room for each plug-in to round a coordinate to the last digit on
        // its own.
        EXPECT_NEAR(expected[i].first, moves[i].first, 0.002) << i;
        EXPECT_NEAR(expected[i].second, moves[i].second, 0.002) << i;
    }
}

// The sheet in relative ESSI, read back by the plug-in's reader, lands on
// the points of the absolute G-code program within one unit: the relative
// moves do not drift, and every contour closes where the G-code one does.
TEST(NCWriter, RelativeEssiReadsBackOnTheSheetsPoints)
{
    WriterRoad w(u"VokEssi.dll", u"esi");
    // Has to be set before the run, since it decides how the moves are written. The check for the
    // word RELATIVE below makes sure the test does not pass on an absolute program.
    w.road.machine->relativeMotion = 1;
    NCWriter writer(&w.job, w.list, &w.settings, 0);
    w.Run(writer);
    ASSERT_EQ(1, writer.lastProgramWritten);
    const std::string program = NwRead(w.Program(u"0001.esi"));
    ASSERT_NE(std::string::npos, program.find("RELATIVE")) << program;

    PostProcessorHost host;
    ASSERT_TRUE(host.Load(NwWide(std::string(VOK_POSTPROCESSOR_FOLDER) + "VokEssi.dll").c_str(), nullptr, false,
                          nullptr));
    LibraryHandle* pp = host.Library();
    // The reader must be in the writer's state before the first line is parsed: the same sheet
    // size, the same decimals (2 + 1 = 3) and relative motion. Otherwise the numbers would be
    // scaled differently or each step would be taken for a position.
    pp->PPLInitialise(0, mainroad::kSheetWidth, mainroad::kSheetHeight, 1, 1, 0, 0);
    pp->PPLSetDecimalPlaces(w.road.machine->decimalPlaces + 1);   // as the writer sets it
    pp->PPLRelativeMotion();
    std::vector<std::pair<double, double>> points;
    std::istringstream lines(program);
    std::string line;
    while (std::getline(lines, line)) {
        // The file is read as raw bytes and getline cuts at the line feed, so the carriage return
        // is still there and would reach the parser.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int32_t position = 0;
        // One line can hold several records. PPLParse moves position forward and returns null when
        // the line has no more. Each record comes from the plug-in and goes back to it through
        // PPLDiscard, whether or not it was of use here.
        while (NCArgList* record = pp->PPLParse(line.c_str(), &position)) {
            // Records with these two codes supply the points; their arguments 2 and 3 are compared
            // as X and Y.
            if (record->code == 6 || record->code == 7)
                points.emplace_back(record->Get(2), record->Get(3));
            pp->PPLDiscard(record);
        }
    }

    WriterRoad g(u"VokWordAddress.dll");
    NCWriter gcode(&g.job, g.list, &g.settings, 0);
    g.Run(gcode);
    std::vector<GContour> contours = GContours(NwRead(g.Program(u"0001.ngc")));
    std::vector<std::pair<double, double>> expected;
    for (const GContour& c : contours) {
        expected.emplace_back(c.x0, c.y0);
        expected.insert(expected.end(), c.points.begin(), c.points.end());
    }
    ASSERT_EQ(expected.size(), points.size()) << program;
    for (size_t i = 0; i < points.size(); ++i) {
        // The tolerance is the same for the last point as for the first. In a relative program a
        // rounding error in one step shifts all later points, so an error that adds up would show
        // towards the end of the list.
        EXPECT_NEAR(expected[i].first, points[i].first, 1) << i;
        EXPECT_NEAR(expected[i].second, points[i].second, 1) << i;
    }
}

// A plug-in that is missing or refuses writes nothing, and the program's own
// generators never stand in for it.
TEST(NCWriter, ARefusedPluginWritesNothing)
{
    // The four ways to have no plug-in: a file that is not there, the trace plug-in in its
    // "version15" and "create0" modes, and an empty name.
    struct Case {
        const char16_t* plugin;
        const char* mode;
    } cases[] = {
        {u"VokMissing.dll", ""},
        {u"VokTrace.dll", "version15"},
        {u"VokTrace.dll", "create0"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        WriterRoad w(c.plugin);
        // The variable belongs to the whole process. It is removed right after the run, so the
        // mode does not reach later cases or tests.
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", c.mode);
        NwWrite(w.Program(u"0001.ngc"), "OLD");
        NCWriter writer(&w.job, w.list, &w.settings, 0);
        // A refusal is not a stop, so the result is 0 here as well; programsWritten tells the two
        // apart.
        EXPECT_EQ(0, w.Run(writer));
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", nullptr);
        EXPECT_EQ(0, writer.programsWritten) << AnsiText(c.plugin).CStr();
        // The one file is the old program: neither a new one nor a .part file was left beside it.
        EXPECT_EQ(1, w.folder.FileCount()) << AnsiText(c.plugin).CStr();
        EXPECT_EQ("OLD", NwRead(w.Program(u"0001.ngc")));
        // The sheet still has the name it came with, so a number is not put on a sheet whose
        // program was not written.
        EXPECT_EQ(u"S12", std::u16string(w.road.sheet->GetName().CStr()));
    }
}

// A program that cannot be written keeps the previous one and its name.
TEST(NCWriter, AFailedProgramKeepsThePreviousOne)
{
    WriterRoad w(u"VokWordAddress.dll");
    NwWrite(w.Program(u"0001.ngc"), "OLD");
    // No parts on the sheet.
    while (w.road.sheet->PartCount() > 0)
        w.road.sheet->RemovePosition(0, 0);
    w.road.sheet->SetToolWork(new ToolWork(u"Plasma"));
    // The question is a hook shared by all writers, so the previous one is kept and put back after
    // the run. It answers Yes for all files: the old program then survives because the new one
    // failed, not because the user declined. The lambda captures nothing, which lets it convert to
    // a plain function pointer.
    NCWriter::OverwriteAsker old = NCWriter::SetOverwriteAsker(
        [](const char16_t*, const char16_t*, int32_t* all) -> int32_t {
            *all = 1;
            return IDYES;
        });
    NCWriter writer(&w.job, w.list, &w.settings, 0);
    w.Run(writer);
    NCWriter::SetOverwriteAsker(old);
    EXPECT_EQ(0, writer.lastProgramWritten);
    EXPECT_EQ("OLD", NwRead(w.Program(u"0001.ngc")));
    EXPECT_FALSE(NwExists(w.Program(u"0001.ngc.part")));
    EXPECT_EQ(u"S12", std::u16string(w.road.sheet->GetName().CStr()));
    // The failure has to reach the user through the log, since the result of Run is not tested for
    // it.
    EXPECT_FALSE(writer.log.IsEmpty()) << w.road.sheet->PartCount();
}

// An existing program is overwritten only on Yes; No with the choice for
// all files stops the run.
TEST(NCWriter, TheOverwriteQuestionGuardsAnExistingProgram)
{
    // The three outcomes: Yes writes; No skips this program and the run ends normally with 0; No
    // together with the choice for all files skips it and makes Run return 1.
    struct Case {
        int32_t answer, all;
        bool written;
        int32_t stopped;
    } cases[] = {{IDYES, 0, true, 0}, {IDNO, 0, false, 0}, {IDNO, 1, false, 1}};
    // Static because the hook takes a lambda without captures, which can read static variables but
    // not c.
    static int32_t s_answer, s_all;
    for (const Case& c : cases) {
        WriterRoad w(u"VokWordAddress.dll");
        NwWrite(w.Program(u"0001.ngc"), "OLD");
        s_answer = c.answer;
        s_all = c.all;
        NCWriter::OverwriteAsker old = NCWriter::SetOverwriteAsker(
            [](const char16_t*, const char16_t*, int32_t* all) -> int32_t {
                *all = s_all;
                return s_answer;
            });
        NCWriter writer(&w.job, w.list, &w.settings, 0);
        int32_t stop = 0;
        EXPECT_EQ(c.stopped, writer.Run(&stop, nullptr));
        NCWriter::SetOverwriteAsker(old);
        EXPECT_EQ(c.written, NwRead(w.Program(u"0001.ngc")) != "OLD") << c.answer << c.all;
    }
}

// Islands whose tool the machine lacks are not cut and are reported, once
// per material, gauge and machine.
TEST(NCWriter, IslandsWithoutAToolAreCountedAndReported)
{
    WriterRoad w(u"VokWordAddress.dll");
    // Removes the tools after the road is set up, so the islands still name a tool that the
    // machine can no longer supply.
    w.road.machine->tools.DeleteAll();
    NCWriter writer(&w.job, w.list, &w.settings, 0);
    w.Run(writer);
    EXPECT_EQ(10, writer.islandsWithoutTool);
    // Ten islands are counted but one problem is listed, because they share one material, gauge
    // and machine. A second entry would mean that the entries are not merged.
    ASSERT_EQ(1, writer.toolProblems.Count());
    EXPECT_EQ(u"No Tool", std::u16string(writer.toolProblems.Items()[0]->problem.CStr()));
    EXPECT_NE(-1, writer.log.Find(u"contours without a tool"));
    const std::string program = NwRead(w.Program(u"0001.ngc"));
    EXPECT_EQ(std::string::npos, program.find("G01"));
}

// A post-processor that always asks for another pass gets a capped number.
TEST(NCWriter, ToolPassesAreCapped)
{
    WriterRoad w(u"VokTrace.dll");
    // The trace gets a folder of its own, apart from the one the programs are written to.
    VokTestFolder traceFolder{"NCWriterTrace"};
    std::string trace = AnsiText(traceFolder.Path(u"trace.txt").c_str()).CStr();
    SetEnvironmentVariableA("VOK_PPL_TRACE", trace.c_str());
    SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", "passes");
    NCWriter writer(&w.job, w.list, &w.settings, 0);
    w.Run(writer);
    SetEnvironmentVariableA("VOK_PPL_TRACE", nullptr);
    SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", nullptr);
    const std::string calls = NwRead(traceFolder.Path(u"trace.txt"));
    size_t selects = 0;
    // Counts the calls by text search. Going on at at + 1 moves past the hit just found; without
    // it the loop would find the same place for ever.
    for (size_t at = calls.find("PPLToolSelect"); at != std::string::npos; at = calls.find("PPLToolSelect", at + 1))
        ++selects;
    // Each of the sheet's ten islands is selected MaxToolPasses times and then given up, and
    // passesCapped counts each such island once.
    EXPECT_EQ(static_cast<size_t>(10 * NCWriter::MaxToolPasses), selects);
    EXPECT_EQ(10, writer.passesCapped);
    EXPECT_NE(-1, writer.log.Find(u"tool pass"));
}

TEST(NCFileSettings, NamesAreNumberedWithinTheRange)
{
    // With 101 and a range of 1 to 100 the counter has run past the end, so 1 is taken and 2 comes
    // next. In the last case the swapped limits are read as 10 to 100; 0 lies below that, so 10 is
    // taken, padded to three digits as "010", and 11 follows. A pad length of 0 adds no zeros.
    struct Case {
        int32_t pad, next, minimum, maximum;
        const char16_t* name;
        int32_t after;
    } cases[] = {
        {4, 7, 1, 100, u"0007", 8},
        {4, 101, 1, 100, u"0001", 2},
        {0, 5, 1, 100, u"5", 6},
        {3, 0, 100, 10, u"010", 11},    // minimum and maximum swapped
    };
    for (const Case& c : cases) {
        NCFileSettings s;
        s.padToLength = c.pad;
        s.nextSheetNumber = c.next;
        s.minimumFileNumber = c.minimum;
        s.maximumFileNumber = c.maximum;
        // TakeNextNumber returns the number to use and moves the counter in the same call, which
        // the next line checks.
        EXPECT_EQ(std::u16string(c.name), std::u16string(s.FormatNumber(s.TakeNextNumber(1)).CStr()));
        EXPECT_EQ(c.after, s.nextSheetNumber);
    }
}

// Header remarks by the machine's codes: a negative code joins the next
// remark; job text cannot break a remark line.
TEST(NCWriter, SheetHeaderRemarksFollowTheMachinesCodes)
{
    // For {-1, 2} the texts "North; wing" and "Plant room" must stand together in one remark,
    // while {1, 2} gives them one each. The pair -13 and 16 yields three remarks, so the number of
    // remarks is not simply the number of codes.
    struct Case {
        std::vector<int32_t> codes;
        int32_t remarks;
        bool joined;
    } cases[] = {{{1, 2}, 2, false}, {{-1, 2}, 1, true}, {{-13, 16}, 3, false}};
    for (const Case& c : cases) {
        WriterRoad w(u"VokTrace.dll");
        VokTestFolder traceFolder{"NCWriterHeader"};
        std::string trace = AnsiText(traceFolder.Path(u"trace.txt").c_str()).CStr();
        SetEnvironmentVariableA("VOK_PPL_TRACE", trace.c_str());
        w.job.fields[1] = u"North, wing";
        for (int32_t code : c.codes)
            w.road.machine->headerFields.InsertAt(code, -1);
        NCWriter writer(&w.job, w.list, &w.settings, 0);
        // WriteSheetHeader is called directly and not through Run, so the test does the
        // preparation: open the plug-in for the machine, then give the writer its sheet.
        ASSERT_TRUE(writer.OpenPostProcessor(w.road.machine, false, nullptr));
        writer.sheet = w.road.sheet.get();
        writer.WriteSheetHeader(Box2D(0, 0, 100, 50));
        writer.host.Unload();
        SetEnvironmentVariableA("VOK_PPL_TRACE", nullptr);
        std::string calls = NwRead(traceFolder.Path(u"trace.txt"));
        int32_t remarks = 0;
        std::istringstream in(calls);
        std::string line;
        std::vector<std::string> texts;
        while (std::getline(in, line))
            if (line.compare(0, 9, "PPLRemark") == 0) {
                ++remarks;
                texts.push_back(line);
            }
        EXPECT_EQ(c.remarks, remarks) << calls;
        EXPECT_EQ(std::string::npos, calls.find("\nM00")) << calls;   // the line break became a blank
        if (c.codes[0] != -13) {
            EXPECT_NE(std::string::npos, calls.find("North; wing")) << calls;
            // Compares two truth values: the one-remark condition must hold for the joined case
            // and must fail for the separate one.
            EXPECT_EQ(c.joined, texts.size() == 1 && texts[0].find("North; wing") != std::string::npos &&
                                    texts[0].find("Plant room") != std::string::npos)
                << calls;
        } else {
            ASSERT_EQ(3u, texts.size());
            EXPECT_NE(std::string::npos, texts[1].find("POST KERFED"));
            EXPECT_NE(std::string::npos, texts[2].find("CT - PLASMA TORCH : 2.000")) << texts[2];
        }
    }
}

// With sheet numbers, a sheet without one takes the job's counter + 1.
TEST(NCWriter, SheetNumbersNameTheProgram)
{
    WriterRoad w(u"VokWordAddress.dll");
    // The counter holds the last number used, so the sheet gets 41 + 1 = 42, and padding to four
    // digits names the file 0042.
    w.job.lastFlat = 41;
    NCWriter first(&w.job, w.list, &w.settings, 1);
    w.Run(first);
    EXPECT_EQ(42, w.job.lastFlat);
    EXPECT_NE("<missing>", NwRead(w.Program(u"0042.ngc")));
    EXPECT_EQ(42, w.road.sheet->ncNumber);
    // Written again it keeps its number.
    NCWriter again(&w.job, w.list, &w.settings, 1);
    w.Run(again);
    EXPECT_EQ(42, w.job.lastFlat);
    // One file after two runs: the second used the same name and left no temporary file.
    EXPECT_EQ(1, w.folder.FileCount());
}

namespace {

// Keeps each total and position in call order, so a test can look at how the progress ended.
struct ProgressRecord : NCWriterProgress {
    std::vector<std::pair<int32_t, int32_t>> steps;
    void SetText(const char16_t*) override {}
    void SetRangePos(int32_t total, int32_t position) override { steps.emplace_back(total, position); }
};

} // namespace

// A machine group writes the sheet for its other machines in group order,
// then for the sheet's own machine, under one file name.
TEST(NCWriter, AMachineGroupWritesTheSheetForEachMachine)
{
    for (int32_t forGroup = 0; forGroup <= 1; ++forGroup) {
        WriterRoad w(u"VokTrace.dll");
        VokTestFolder traceFolder{"NCWriterGroup"};
        std::string trace = AnsiText(traceFolder.Path(u"trace.txt").c_str()).CStr();
        SetEnvironmentVariableA("VOK_PPL_TRACE", trace.c_str());
        VokDatabase& db = w.road.db.database;
        w.road.machine->filePrefix = u"P";
        const char16_t* others[] = {u"Laser", u"Oxy"};
        // The extra machines share the folders and the plug-in of the road's machine but get their
        // own initial as prefix, L and O. The prefix keeps the three programs of one number apart
        // in the one folder. Each has a tool with the code CT1.
        for (const char16_t* name : others) {
            MachineInfo* m = new MachineInfo();
            m->name = name;
            m->AddTool(u"Torch", u"CT1");
            m->folder = w.road.machine->folder;
            m->postProcessor = u"VokTrace.dll";
            m->ncFolder = w.road.machine->ncFolder;
            m->fileExtension = u"ngc";
            m->filePrefix.Format(u"%c", name[0]);
            db.machines.InsertAt(m, -1);
        }
        MachineGroup* group = new MachineGroup(u"Cutting");
        // The sheet's own machine is placed in the middle of the group on purpose: its program
        // must still come last, so the order is L, O, P and not L, P, O.
        group->AddMachine(u"Laser");
        group->AddMachine(u"Plasma");
        group->AddMachine(u"Oxy");
        db.machineGroups.AddGroup(group);
        w.settings.writeNcForGroup = forGroup;
        w.settings.nextSheetNumber = 7;
        ProgressRecord progress;
        NCWriter writer(&w.job, w.list, &w.settings, 0);
        int32_t stop = 0;
        writer.Run(&stop, &progress);
        SetEnvironmentVariableA("VOK_PPL_TRACE", nullptr);
        db.machineGroups.groups.DeleteAll();

        std::string calls = NwRead(traceFolder.Path(u"trace.txt"));
        std::vector<std::string> created;
        std::istringstream in(calls);
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, 13, "PPLFileCreate") == 0) {
                size_t slash = line.find_last_of("\\/");
                // Cuts the bare file name out of the call: from behind the last slash up to the
                // next blank. The programs are created under their .part names, so those are what
                // the trace shows.
                created.push_back(line.substr(slash + 1, line.find(' ', slash) - slash - 1));
            }
            if (line.compare(0, 13, "PPLSheetRange") == 0) {
                EXPECT_EQ("PPLSheetRange 8 8", line);   // after the sheet took number 7
            }
        }
        std::vector<std::string> expected = forGroup ? std::vector<std::string>{"L0007.ngc.part", "O0007.ngc.part",
                                                                                "P0007.ngc.part"}
                                                     : std::vector<std::string>{"P0007.ngc.part"};
        EXPECT_EQ(expected, created) << calls;
        ASSERT_FALSE(progress.steps.empty());
        // The total counts programs and not sheets: one sheet for three machines ends at 3 of 3,
        // and without the group at 1 of 1.
        EXPECT_EQ(std::make_pair(forGroup ? 3 : 1, forGroup ? 3 : 1), progress.steps.back());
    }
}

// A group of three writes three programs per sheet under the sheet's one
// number; the counter, saved with the settings, names the next run's
// programs, and each machine's program of the old number goes.
TEST(NCWriter, AGroupOfThreeKeepsItsCounterBetweenRuns)
{
    WriterRoad w(u"VokWordAddress.dll");
    VokDatabase& db = w.road.db.database;
    w.road.machine->filePrefix = u"P";
    const char16_t* others[] = {u"Laser", u"Oxy"};
    for (const char16_t* name : others) {
        MachineInfo* m = new MachineInfo();
        m->name = name;
        m->AddTool(u"Torch", u"CT1");
        m->folder = w.road.machine->folder;
        m->postProcessor = u"VokWordAddress.dll";
        m->ncFolder = w.road.machine->ncFolder;
        m->fileExtension = u"ngc";
        m->filePrefix.Format(u"%c", name[0]);
        db.machines.InsertAt(m, -1);
    }
    MachineGroup* group = new MachineGroup(u"Cutting");
    group->AddMachine(u"Oxy");
    group->AddMachine(u"Plasma");
    group->AddMachine(u"Laser");
    db.machineGroups.AddGroup(group);
    // Kept out of the program folder, where the test counts three files and no more.
    VokTestFolder iniFolder{"NCWriterIni"};
    std::u16string ini = iniFolder.Path(u"NC.INI");
    // The maximum number and the group switch are left out, so Load has to supply them. The OTHER
    // section is there to show that Save keeps what it does not own.
    NwWrite(ini, "[OTHER]\r\nKEEP=1\r\n[CNC FILENAMES]\r\nPAD TO LENGTH=4\r\nNEXT SHEET NUMBER=7\r\n"
                 "MINIMUM FILE NUMBER=1\r\n");
    for (int32_t run = 0; run < 2; ++run) {
        // New settings in each run, so the counter can reach the second run through the file
        // alone: run 0 loads 7 and saves 8, run 1 loads 8 and saves 9.
        NCFileSettings settings;
        ASSERT_TRUE(settings.Load(ini.c_str()));
        EXPECT_EQ(1, settings.writeNcForGroup);   // the file's default
        NCWriter writer(&w.job, w.list, &settings, 0);
        w.Run(writer);
        EXPECT_TRUE(writer.log.IsEmpty()) << AnsiText(writer.log.CStr()).CStr();
        EXPECT_EQ(8 + run, settings.nextSheetNumber);
        EXPECT_TRUE(settings.Save());
        for (const char16_t* prefix : {u"O", u"P", u"L"}) {
            std::u16string program = std::u16string(prefix) + (run ? u"0008.ngc" : u"0007.ngc");
            EXPECT_NE(std::string::npos, NwRead(w.Program(program.c_str())).find("G00"))
                << run << AnsiText(program.c_str()).CStr();
        }
        // Three and not six after the second run: when the sheet gets number 8, the files O0007,
        // P0007 and L0007 are removed.
        EXPECT_EQ(3, w.folder.FileCount());
    }
    db.machineGroups.groups.DeleteAll();
    NCFileSettings saved;
    saved.Load(ini.c_str());
    EXPECT_EQ(9, saved.nextSheetNumber);
    EXPECT_EQ(4, saved.padToLength);
    // The file's other sections stay.
    IniFile file(ini.c_str());
    // Starts at 0, with 0 as the default too, so a 1 can come from nowhere but the file.
    int32_t keep = 0;
    file.Add(new iniInteger(u"OTHER", u"KEEP", &keep, 0));
    file.Read();
    EXPECT_EQ(1, keep);
}

// With subroutines on, a part placed again is announced as a repeat of the
// first copy; with them off every part is new.
TEST(NCWriter, RepeatedPartsCallTheFirstCopysSubroutine)
{
    // One entry per part start: -1 is a new part, and another number refers back to an earlier
    // part. In {-1, -1, 1, -1, 0} the third start repeats the second and the fifth repeats the
    // first.
    struct Case {
        const char16_t* features;
        std::vector<int32_t> subroutineOf;   // per part start, in cutting order
    } cases[] = {
        {u"", {-1, -1, -1, -1, -1}},
        {u"6", {-1, -1, 1, -1, 0}},
        {u"75", {-1, -1, 1, -1, 0}},
    };
    std::vector<size_t> moves;
    for (const Case& c : cases) {
        WriterRoad w(u"VokTrace.dll");
        VokTestFolder traceFolder{"NCWriterRepeat"};
        std::string trace = AnsiText(traceFolder.Path(u"trace.txt").c_str()).CStr();
        SetEnvironmentVariableA("VOK_PPL_TRACE", trace.c_str());
        w.road.machine->activeFeatures = c.features;
        NCWriter writer(&w.job, w.list, &w.settings, 0);
        w.Run(writer);
        SetEnvironmentVariableA("VOK_PPL_TRACE", nullptr);
        std::string calls = NwRead(traceFolder.Path(u"trace.txt"));
        std::vector<int32_t> got;
        std::istringstream in(calls);
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, 13, "PPLPartStart ") == 0) {
                // The prefix is 13 characters long with its blank, so what follows are the call's
                // values; the sixth of the nine is the subroutine number.
                std::istringstream values(line.substr(13));
                double v[9] = {};
                for (double& x : v)
                    values >> x;
                got.push_back(static_cast<int32_t>(v[5]));
            }
        EXPECT_EQ(c.subroutineOf, got) << AnsiText(c.features).CStr() << "\n" << calls;
        size_t n = 0;
        for (size_t at = calls.find("PPLLineTo"); at != std::string::npos; at = calls.find("PPLLineTo", at + 1))
            ++n;
        moves.push_back(n);
    }
    // A repeat's moves are the subroutine's: they are not written again.
    EXPECT_EQ(moves[0] * 3 / 5, moves[1]);
}

namespace {

// A writer on a machine of its own, without a sheet.
struct PassWriter {
    nesttest::Database db;
    MachineInfo machine;
    NCFileSettings settings;
    DynPtrArray<SheetArchive> none{false};
    // Declared last because it is given references to none and settings; members are built in the
    // order of declaration, so both exist by then.
    NCWriter writer{nullptr, none, &settings, 0};

    // Sets the machine up and hands it to the writer directly, since there is no sheet to name
    // one. The plug-in is named but not opened: a test that needs it calls OpenPostProcessor first
    // and unloads the host afterwards.
    PassWriter()
    {
        machine.name = u"Punch";
        machine.folder = NwWide(VOK_POSTPROCESSOR_FOLDER).c_str();
        machine.postProcessor = u"VokTrace.dll";
        machine.AddTool(u"Plasma", u"CT1");
        machine.AddTool(u"Fine plasma", u"CT2");
        machine.AddTool(u"Marker", u"MT1");
        machine.AddTool(u"Drill", u"DT1");
        writer.machine = &machine;
    }
    // Looks a tool up by its code. The tests ask for codes added in the constructor, so there is
    // no handling for a code that is not found.
    ToolInfo* Tool(const char16_t* code) { return machine.ToolAt(machine.FindTool(code, false)); }
};

} // namespace

TEST(NCWriterPasses, SmallHolesBecomeMarks)
{
    // TI74 switches the conversion on and TI06 is the size limit, 12. A 10 x 10 hole is within it
    // and becomes a mark. On a pre-kerfed machine the kerf TI04 of 4 is added first, and 14 is
    // over the limit. For the drill TI112 alone decides, so even 100 x 100 is converted.
    struct Case {
        const char16_t* code;
        double ti74, ti06, ti112;
        int32_t preKerfed;
        double size;
        int32_t marked;
    } cases[] = {
        {u"CT1", 1, 12, 0, 0, 10, 1},
        {u"CT1", 1, 12, 0, 1, 10, 0},   // grown by the kerf of 4 to 14 x 14
        {u"CT1", 0, 12, 0, 0, 10, 0},
        {u"DT1", 0, 0, 1, 0, 100, 1},    // any size
    };
    for (const Case& c : cases) {
        PassWriter w;
        w.Tool(u"CT1")->SetItem(u"TI74", c.ti74);
        w.Tool(u"CT1")->SetItem(u"TI06", c.ti06);
        w.Tool(u"CT1")->SetItem(u"TI04", 4);
        w.Tool(u"DT1")->SetItem(u"TI112", c.ti112);
        w.machine.preKerfed = c.preKerfed;
        std::unique_ptr<Island> hole(nesttest::Box(Island::Inner, 20, 30, 20 + c.size, 30 + c.size));
        hole->SectionAt(0)->ToolName(0) = VokText(c.code);
        EXPECT_EQ(c.marked, w.writer.SmallHoleToMark(hole.get())) << AnsiText(c.code).CStr() << c.preKerfed;
        if (c.marked) {
            ASSERT_EQ(1, hole->Count());
            ASSERT_EQ(1, hole->SectionAt(0)->Count());
            Def* mark = hole->SectionAt(0)->ElementAt(0);
            EXPECT_EQ(Def::KindPierce, mark->kind);
            // The mark sits at the centre of the hole: for the size of 10 at 25, 35. Four lines
            // are replaced by one pierce, and the section's tool changes to the marker, for the
            // drill as well.
            EXPECT_NEAR(20 + c.size / 2, mark->StartPoint().X(), 1e-9);
            EXPECT_NEAR(30 + c.size / 2, mark->StartPoint().Y(), 1e-9);
            EXPECT_EQ(u"MT1", std::u16string(hole->SectionAt(0)->ToolName(0).CStr()));
        } else {
            // A hole that is not converted keeps its four sides.
            EXPECT_EQ(4, hole->SectionAt(0)->Count());
        }
    }
}

// Every corner but the closing one gets a fillet of the post-processor's radius.
TEST(NCWriterPasses, CornersAreRoundedWithThePostProcessorsRadius)
{
    PassWriter w;
    // Set before the plug-in is opened and removed after it is unloaded; in this mode the plug-in
    // gives a radius of 5.
    SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", "round5");
    ASSERT_TRUE(w.writer.OpenPostProcessor(&w.machine, false, nullptr));
    std::unique_ptr<Island> hole(nesttest::Box(Island::Inner, 0, 0, 100, 50));
    EXPECT_EQ(1, w.writer.RoundCorners(hole.get()));
    w.writer.host.Unload();
    SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", nullptr);
    Section* s = hole->SectionAt(0);
    // Four sides and three fillets in turn: the sides have the even indexes 0 to 6, the fillets 1,
    // 3 and 5. The loop below relies on this order.
    ASSERT_EQ(7, s->Count());
    // Each centre lies 5 inwards from its corner in both directions: the corner 100, 0 gives 95,
    // 5. The corner at 0, 0, where the contour starts and ends, has none.
    const double centres[3][2] = {{95, 5}, {95, 45}, {5, 45}};
    for (int32_t k = 0; k < 3; ++k) {
        ArcDef* fillet = dynamic_cast<ArcDef*>(s->ElementAt(1 + 2 * k));
        ASSERT_NE(nullptr, fillet) << k;
        EXPECT_NEAR(5, fillet->radius, 1e-9);
        EXPECT_NEAR(centres[k][0], fillet->centreX, 1e-6) << k;
        EXPECT_NEAR(centres[k][1], fillet->centreY, 1e-6) << k;
        // The fillet must begin where the shortened side before it ends and end where the next one
        // begins; a gap would leave the contour open.
        EXPECT_NEAR(0, fillet->StartPoint().DistanceTo(s->ElementAt(2 * k)->EndPoint()), 1e-6) << k;
        EXPECT_NEAR(0, fillet->EndPoint().DistanceTo(s->ElementAt(2 * k + 2)->StartPoint()), 1e-6) << k;
    }
    // The first side loses 5 at its far end, 100 - 5 = 95. The last one loses 5 where it begins,
    // 50 - 5 = 45, and still runs to the sharp closing corner.
    EXPECT_NEAR(95, s->ElementAt(0)->Length(), 1e-6);
    EXPECT_NEAR(45, s->ElementAt(6)->Length(), 1e-6);   // the closing corner keeps its length
}

TEST(NCWriterPasses, ToolChangesAndStitches)
{
    PassWriter w;
    // A code without a number counts as the first tool of its kind, so going from CT to CT1 is no
    // change while CT to CT2 is. These checks need no open plug-in.
    EXPECT_FALSE(w.writer.ToolChangeNeeded(VokText(u"CT"), VokText(u"CT1"), nullptr));
    EXPECT_TRUE(w.writer.ToolChangeNeeded(VokText(u"CT"), VokText(u"CT2"), nullptr));
    EXPECT_FALSE(w.writer.ToolChangeNeeded(VokText(u"CT2"), VokText(u"CT2"), nullptr));
    // Switches off one of the two CT tools; the check on CT1 shows that the state belongs to the
    // single tool and not to its kind.
    w.Tool(u"CT2")->useState = 0;
    EXPECT_TRUE(w.writer.ToolDisabled(VokText(u"CT2")));
    EXPECT_FALSE(w.writer.ToolDisabled(VokText(u"CT1")));

    // The trace plug-in's tools lack CT4: stitches are not cut.
    ASSERT_TRUE(w.writer.OpenPostProcessor(&w.machine, false, nullptr));
    std::unique_ptr<Island> outline(nesttest::Box(Island::Outer, 0, 0, 100, 50));
    outline->SectionAt(0)->ToolName(0) = VokText(u"NT3");
    EXPECT_EQ(1, w.writer.DropStitches(outline.get()));
    EXPECT_EQ(u"NT0", std::u16string(outline->SectionAt(0)->ToolName(0).CStr()));
    w.writer.host.Unload();
}

namespace {

// The calls of one move written through the trace plug-in.
struct MoveTrace {
    PassWriter w;
    VokTestFolder folder{"NCWriterMoves"};
    std::string path = AnsiText(folder.Path(u"trace.txt").c_str()).CStr();
    ToolWork work{u"Punch"};

    // Brings the writer to the point where single moves can be written: trace file named, plug-in
    // open, work record attached, tool CT1 selected. The order matters, since the variable must be
    // set before the plug-in makes its first call.
    MoveTrace()
    {
        SetEnvironmentVariableA("VOK_PPL_TRACE", path.c_str());
        w.machine.decimalPlaces = 2;
        w.machine.fullCircles = 0;
        EXPECT_TRUE(w.writer.OpenPostProcessor(&w.machine, false, nullptr));
        w.writer.toolWork = &work;
        w.writer.SelectSectionTool(nullptr);
        w.writer.currentToolName = u"CT1";
        w.writer.SelectSectionTool(nullptr);
        // Throws away the calls made while setting up; the trace then begins with the first move
        // of the test.
        DeleteFileA(path.c_str());
    }
    // Unloads the plug-in while the trace variable is still set, then removes the variable for the
    // tests that follow.
    ~MoveTrace()
    {
        w.writer.host.Unload();
        SetEnvironmentVariableA("VOK_PPL_TRACE", nullptr);
    }
    // Returns the traced lines that begin with name, in call order. It compares the beginning
    // only, so a name that also begins a longer call name would gather both.
    std::vector<std::string> Calls(const char* name)
    {
        std::vector<std::string> out;
        std::istringstream in(NwRead(folder.Path(u"trace.txt")));
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, std::strlen(name), name) == 0)
                out.push_back(line);
        return out;
    }
};

} // namespace

TEST(NCWriterMoves, ArcsBySizeAsArcsChordsOrNothing)
{
    // Two decimals plus one make 0.001 the smallest step. An arc of radius 0.0015 is below twice
    // that and writes nothing, while 0.004 is written as an arc. The last case runs clockwise from
    // 90 down to 89.9 degrees, which the last ArcDef argument takes from comparing the two angles.
    struct Case {
        double radius, from, to;
        int32_t arcs;
        bool chords;
    } cases[] = {
        {0.004, 0, 90, 1, false},
        {0.0015, 0, 90, 0, false},       // below 2 x 0.001: skipped
        {40000, 90, 89.9, 0, true},      // too large for the control: chords
    };
    for (const Case& c : cases) {
        MoveTrace t;
        ArcDef arc(0, 0, c.radius, c.from, c.to, c.from > c.to ? 1 : 0);
        // ArcTo continues from the current position, so the test has to put the writer on the
        // start of the arc first.
        t.w.writer.currentPosition = arc.StartPoint();
        t.w.writer.ArcTo(&arc);
        EXPECT_EQ(static_cast<size_t>(c.arcs), t.Calls("PPLClockwiseArcTo").size() + t.Calls("PPLAnticlockwiseArcTo").size())
            << c.radius;
        std::vector<std::string> lines = t.Calls("PPLLineTo");
        if (!c.chords) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // The angle of one chord, in degrees. For a radius of 40000 it is about 0.0064, so the 0.1
        // degrees of the arc take 15.6 chords, rounded up to 16.
        const double step = 0.5 * std::acos(c.radius / (c.radius + 0.001)) * 180 / 3.14159265358979323846;
        EXPECT_EQ(static_cast<size_t>(std::ceil((c.from - c.to) / step)), lines.size());
        EXPECT_EQ(3u, t.Calls("PPLSlowCorner").size());
        // The chords must end exactly on the end of the arc, because the next move starts from
        // this position.
        EXPECT_NEAR(0, t.w.writer.currentPosition.DistanceTo(arc.EndPoint()), 1e-6);
    }
}

TEST(NCWriterMoves, CirclesWithoutFullCircleCallsAreTwoHalves)
{
    MoveTrace t;
    CircleDef circle(10, 20, 5, 0, 0);
    t.w.writer.currentPosition = circle.StartPoint();
    t.w.writer.CircleTo(&circle);
    std::vector<std::string> halves = t.Calls("PPLAnticlockwiseArcTo");
    ASSERT_EQ(2u, halves.size());
    // The values are the end point and then the centre. The circle starts at 15, 20, goes half
    // round to 5, 20 and returns to its start. Two halves are needed because MoveTrace switches
    // full circles off, and one arc whose end equals its start would be ambiguous.
    EXPECT_EQ("PPLAnticlockwiseArcTo 5 20 10 20", halves[0]);
    EXPECT_EQ("PPLAnticlockwiseArcTo 15 20 10 20", halves[1]);
}

// A pierce counts seven times TI23 as cut length, or the pierce time when
// the tool has none; a repeated part's moves are counted, not written.
TEST(NCWriterMoves, PiercesCountTheirWorkAndRepeatsWriteNothing)
{
    // The approach from 0, 0 to 3, 4 is 5 long. With TI23 = 2 the pierce adds 7 x 2 = 14 to it and
    // no time; with TI23 = 0 the length stays 5 and the time is the 3 from TI07. The third case
    // repeats the first with a subroutine number, giving the same totals but no calls.
    struct Case {
        double ti23;
        double length;
        double time;
        int32_t subroutine;
        size_t pierces;
    } cases[] = {{2, 14 + 5, 0, -1, 1}, {0, 5, 3, -1, 1}, {2, 14 + 5, 0, 0, 0}};
    for (const Case& c : cases) {
        MoveTrace t;
        ToolInfo* tool = t.w.Tool(u"CT1");
        tool->SetItem(u"TI23", c.ti23);
        tool->SetItem(u"TI07", 3);
        t.w.writer.subroutineNumber = c.subroutine;
        t.w.writer.currentPosition = Point2D(0, 0);
        t.w.writer.PierceAt(Point2D(3, 4));
        EXPECT_EQ(c.pierces, t.Calls("PPLPierce").size());
        EXPECT_EQ(c.pierces, t.Calls("PPLPos").size());
        // The totals are those of the selected tool, so CT1 is chosen before they are read.
        t.work.SelectTool(u"CT1");
        EXPECT_NEAR(c.length, t.work.TotalDistance(), 1e-9) << c.ti23;   // the tool's cut length
        EXPECT_NEAR(5, t.work.traverseDistance, 1e-9);                   // the approach
        EXPECT_NEAR(c.time, t.work.TotalTime(false), 1e-9) << c.ti23;
    }
}

// Height control along a 100 x 50 hole cut from (0, 0): each planned point
// becomes the start of an element, and its call comes just before that
// element's move.
TEST(NCWriterMoves, HeightControlIsPlannedAlongTheIsland)
{
    // In the first case control is off for the first 5 of the cut and again from 8 to 3 before the
    // end, so the first side splits at 5, 0 and the last at 0, 8 and 0, 3. Without TI103 and TI17
    // the four sides stay whole although TI18 is 3. In the freeze case the tool's three values are
    // 0, yet the last side splits at 10 and 4 before the end.
    struct Case {
        double ti103, ti17, ti18;
        const char* mode;
        const char* expected;
    } cases[] = {
        {5, 8, 3, "", "Disable>5,0 Enable>100,0 100,50 0,50 0,8 Disable>0,3 Enable>0,0"},
        {0, 0, 3, "", "100,0 100,50 0,50 0,0"},     // no TI17: nothing at the end
        {0, 0, 0, "freeze", "100,0 100,50 0,50 0,10 Freeze>0,4 Thaw>0,0"},
    };
    for (const Case& c : cases) {
        MoveTrace t;
        // Set after MoveTrace has opened the plug-in and selected the tool, so its setting-up runs
        // without the mode.
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", c.mode);
        ToolInfo* tool = t.w.Tool(u"CT1");
        tool->SetItem(u"TI103", c.ti103);
        tool->SetItem(u"TI17", c.ti17);
        tool->SetItem(u"TI18", c.ti18);
        std::unique_ptr<Island> hole(nesttest::Box(Island::Inner, 0, 0, 100, 50));
        int32_t stop = 0;
        EXPECT_EQ(1, t.w.writer.WriteIsland(&stop, hole.get(), VokText(u""), 1));
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", nullptr);
        std::string got;
        std::istringstream in(NwRead(t.folder.Path(u"trace.txt")));
        std::string line;
        while (std::getline(in, line)) {
            // A height call adds its name and ">" without a blank, so it sticks to the move that
            // follows it; "Disable>5,0" therefore reads as switched off just before the move to 5,
            // 0.
            if (line.compare(0, 11, "PPLDoHeight") == 0)
                got += line.substr(11) + ">";
            if (line.compare(0, 10, "PPLLineTo ") == 0) {
                std::istringstream xy(line.substr(10));
                std::string x, y;
                xy >> x >> y;
                got += x + "," + y + " ";
            }
        }
        EXPECT_EQ(std::string(c.expected) + " ", got) << c.ti103 << " " << c.mode;
    }
}

// One stored part is written as a sheet of its own into the given folder,
// under the machine's name for it, and its item's stock stays as it was.
TEST(NCWriter, OnePartIsWrittenAsASheetOfItsOwn)
{
    WriterRoad w(u"VokWordAddress.dll");
    VokTestFolder other{"NCWriterPart"};
    StoredPart* stored = w.road.items[0]->Stored();
    const int32_t remaining = stored->remaining;
    VokText path(other.Path(u"chosen.ngc").c_str());
    // This constructor does the whole job, with no Run after it. path goes both ways: it brings
    // the folder in, and its file name is replaced by the one the machine gives.
    NCWriter writer(stored, 0, &w.settings, 0, path);
    EXPECT_EQ(1, writer.lastProgramWritten);
    EXPECT_EQ(std::u16string(other.Path(u"0001.ngc")), std::u16string(path.CStr()));
    // The 500 x 1200 outline and its round hole.
    const std::string program = NwRead(other.Path(u"0001.ngc"));
    size_t lines = 0;
    for (size_t at = program.find("G01"); at != std::string::npos; at = program.find("G01", at + 1))
        ++lines;
    // Four straight moves for the four sides of the outline; the hole adds none because it is
    // written as a circle.
    EXPECT_EQ(4u, lines) << program;
    EXPECT_NE(std::string::npos, program.find("G01X500.000Y1200.000")) << program;
    // A full circle in one block: it ends at 275, 600, where it began, around the centre 250, 600,
    // which gives a radius of 25.
    EXPECT_NE(std::string::npos, program.find("G03X275.000Y600.000I250.000J600.000")) << program;
    EXPECT_EQ(remaining, stored->remaining);
    // The machine's own NC folder stays empty, since the folder passed in takes its place.
    EXPECT_EQ(0, w.folder.FileCount());
}

TEST(NCWriterServices, SheetsMachinesSectionsScratchPartAndFileLists)
{
    mainroad::MainRoad road;
    NCFileSettings settings;
    DynPtrArray<SheetArchive> list{false};
    list.InsertAt(road.sheet.get(), -1);
    NCWriter writer(nullptr, list, &settings, 0);

    // A sheet without a machine takes the current machine of its kind.
    ASSERT_EQ(nullptr, road.sheet->SheetMachine());
    EXPECT_TRUE(writer.AssignSheetMachines(0));
    EXPECT_EQ(road.machine, road.sheet->SheetMachine());

    // Without sections the whole cut order becomes the first section.
    road.sheet->DeleteSections();
    // Starts at a value the call would not give, so the 0 checked below must have been set by it.
    int32_t several = -1;
    ASSERT_NE(nullptr, writer.SheetCutOrder(road.sheet.get(), several));
    EXPECT_EQ(0, several);
    ASSERT_EQ(1, road.sheet->SectionCount());
    const int32_t steps = road.sheet->nestGroup.CutOrder.GetCount();
    // The new section lists the steps 0, 1, 2 and so on in cutting order, one for each step and
    // without a gap.
    ASSERT_EQ(steps, road.sheet->SectionAt(0)->wholePositions.Count());
    for (int32_t i = 0; i < steps; ++i)
        EXPECT_EQ(i, road.sheet->SectionAt(0)->wholePositions.At(i));

    // The scratch part shares the islands it is given: they outlive the writer.
    DynPtrArray<Island> islands{true};
    for (int32_t i = 0; i < 4; ++i)
        islands.InsertAt(nesttest::Box(Island::Outer, i * 10, 0, i * 10 + 5, 5), -1);
    // Puts a null between the second and third box, so the list becomes box, box, null, box, box.
    islands.InsertAt(nullptr, 2);
    {
        NCWriter scratch(nullptr, list, &settings, 0);
        // Begins at index 1, and -1 means up to the end: of the four entries there one is null and
        // is passed over, which leaves 3.
        EXPECT_EQ(3, scratch.FillScratchPart(u"P1", islands, 1, -1));
        EXPECT_EQ(scratch.scratchPart.IslandAt(0), islands.Items()[1]);
        EXPECT_EQ(1, scratch.partStarted);
        // Both limits are included here, so 0 to 1 gives two islands.
        EXPECT_EQ(2, scratch.FillScratchPart(u"P2", islands, 0, 1));
    }
    // The writer and its scratch part are gone by now. Had the part owned its islands, they would
    // have been deleted with it, and again when this list is destroyed.
    EXPECT_EQ(1, islands.Items()[1]->Count());
    EXPECT_EQ(4, islands.Items()[1]->SectionAt(0)->Count());

    // Listed files are removed; the list is emptied either way.
    VokTestFolder folder{"NCWriterFiles"};
    NwWrite(folder.Path(u"a.ngc"), "A");
    DynPtrArray<VokText> files{true};
    files.InsertAt(new VokText(folder.Path(u"a.ngc").c_str()), -1);
    files.InsertAt(new VokText(folder.Path(u"missing.ngc").c_str()), -1);
    // The result counts the files really deleted: one of the two, as the other does not exist. A
    // missing file neither stops the work nor stays in the list.
    EXPECT_EQ(1, DeleteListedFiles(files));
    EXPECT_EQ(0, files.Count());
    EXPECT_FALSE(NwExists(folder.Path(u"a.ngc")));
    files.InsertAt(new VokText(folder.Path(u"missing.ngc").c_str()), -1);
    EXPECT_EQ(0, DeleteListedFiles(files));
}

// Texts are marked where they stand; with feature 19 a head that marks
// texts takes two at once and travels between them.
TEST(NCWriterMoves, TextsAreMarkedAloneOrInPairs)
{
    // T stands for a travel move in the expected text. In the pair case the travel goes to 10, 20,
    // which is halfway between the two texts at 10, 10 and 10, 30.
    struct Case {
        const char16_t* features;
        const char* mode;
        const char* expected;
    } cases[] = {
        {u"", "", "T10,10 A12 T10,30 B3 "},
        {u"19", "text", "A12 T10,20 B3 "},
    };
    for (const Case& c : cases) {
        MoveTrace t;
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", c.mode);
        t.w.machine.activeFeatures = c.features;
        // The features are changed after MoveTrace has opened the plug-in, so the writer's own
        // flag is set here by hand to match them.
        t.w.writer.feature19 = t.w.machine.IsFeatureActive(19);
        TextDef first(VokText(u"A12"), 10, 10, 5, TextDef::JustifyLeft, 0, 1, 0);
        TextDef second(VokText(u"B3"), 10, 30, 5, TextDef::JustifyLeft, 0, 1, 0);
        t.w.writer.currentPosition = Point2D(0, 0);
        t.w.writer.WriteText(&first);
        t.w.writer.WriteText(&second);
        SetEnvironmentVariableA("VOK_PPL_TRACE_MODE", nullptr);
        std::string got;
        std::istringstream in(NwRead(t.folder.Path(u"trace.txt")));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string call, a, b;
            words >> call >> a >> b;
            if (call == "PPLTraverseTo")
                got += "T" + a + "," + b + " ";
            else if (call == "PPLText")
                got += a + " ";
        }
        EXPECT_EQ(c.expected, got) << AnsiText(c.features).CStr();
    }
}

namespace {

struct StopAfterFirst : NCWriterProgress {
    // Must be pointed at the flag that is handed to Run before the run begins, as SetRangePos
    // writes through it without a test.
    int32_t* stop = nullptr;
    void SetText(const char16_t*) override {}
    void SetRangePos(int32_t, int32_t position) override
    {
        // Position 1 is reported once the first program is done, so the run finds the flag set
        // before it comes to the second.
        if (position >= 1)
            *stop = 1;
    }
};

} // namespace

// Stopped after the group's first machine, the run leaves the next
// machine's previous program as it was, with no file half written.
TEST(NCWriter, AStoppedRunKeepsTheProgramsNotYetWritten)
{
    WriterRoad w(u"VokWordAddress.dll");
    VokDatabase& db = w.road.db.database;
    w.road.machine->filePrefix = u"P";
    MachineInfo* laser = new MachineInfo();
    laser->name = u"Laser";
    laser->AddTool(u"Beam", u"CT1");
    laser->folder = w.road.machine->folder;
    laser->postProcessor = u"VokWordAddress.dll";
    laser->ncFolder = w.road.machine->ncFolder;
    laser->fileExtension = u"ngc";
    laser->filePrefix = u"L";
    db.machines.InsertAt(laser, -1);
    MachineGroup* group = new MachineGroup(u"Cutting");
    group->AddMachine(u"Laser");
    group->AddMachine(u"Plasma");
    db.machineGroups.AddGroup(group);
    w.settings.writeNcForGroup = 1;
    // Plasma is the sheet's own machine and comes after Laser, so this is the program the stopped
    // run does not reach.
    NwWrite(w.Program(u"P0001.ngc"), "OLD");
    // Answers Yes for all files, so the old program can survive for no other reason than the stop.
    NCWriter::OverwriteAsker old = NCWriter::SetOverwriteAsker(
        [](const char16_t*, const char16_t*, int32_t* all) -> int32_t {
            *all = 1;
            return IDYES;
        });
    NCWriter writer(&w.job, w.list, &w.settings, 0);
    int32_t stop = 0;
    StopAfterFirst progress;
    progress.stop = &stop;
    EXPECT_EQ(1, writer.Run(&stop, &progress));
    NCWriter::SetOverwriteAsker(old);
    db.machineGroups.groups.DeleteAll();
    EXPECT_NE("<missing>", NwRead(w.Program(u"L0001.ngc")));
    EXPECT_EQ("OLD", NwRead(w.Program(u"P0001.ngc")));
    // The new L0001 and the old P0001; a .part file left over from the stop would make it three.
    EXPECT_EQ(2, w.folder.FileCount());
}

// Program files stay in the machine's NC folder whatever the name holds.
TEST(MachineInfo, ProgramFilesStayInTheNCFolder)
{
    // Blanks around the prefix and the extension are cut off, and an empty extension still leaves
    // the dot. Backslashes, slashes and colons become "_", and so does a leading dot:
    // "..\\..\\windows\\x" turns into "_._.._windows_x". The name thus has no separator left and
    // cannot lead into another folder.
    struct Case {
        const char16_t* prefix;
        const char16_t* name;
        const char16_t* extension;
        const char16_t* path;
    } cases[] = {
        {u" P ", u"0007", u" ngc ", u"C:/nc/P0007.ngc"},
        {u"", u"12", u"", u"C:/nc/12."},
        {u"", u"..\\..\\windows\\x", u"ngc", u"C:/nc/_._.._windows_x.ngc"},
        {u"a/", u"C:x", u"ngc", u"C:/nc/a_C_x.ngc"},
    };
    for (const Case& c : cases) {
        MachineInfo m;
        m.ncFolder = u"C:/nc";
        m.filePrefix = c.prefix;
        m.fileExtension = c.extension;
        EXPECT_EQ(std::u16string(c.path), std::u16string(m.FileName(c.name).CStr()));
    }
}

// A circle whose section changes the kerf side gets a 1.0 line at each end,
// and what is left of it is one arc.
TEST(NCWriterMoves, CirclesGetTransitionLinesWhereTheKerfChanges)
{
    MoveTrace t;
    t.w.machine.fullCircles = 1;
    // The writer keeps only a pointer to this section, so it has to live until CircleTo returns.
    // Its kerf side differs from the state MoveTrace left, and that difference calls for the
    // lines.
    Section kerfLeft(u"CT1", 1);
    t.w.writer.moveSection = &kerfLeft;
    CircleDef circle(0, 0, 10, 0, 0);
    t.w.writer.currentPosition = circle.StartPoint();
    const double length = t.w.writer.CircleTo(&circle);
    // An arc of 1.0 at radius 10 spans 0.1 radians, and its chord is 20 x sin 0.05 = 0.9996. The
    // two lines together lose about 0.0008 against the 62.83 of the full circle, well within 0.01.
    EXPECT_NEAR(circle.Length(), length, 1e-2);   // the two lines are chords of 1.0 of arc
    std::vector<std::string> lines = t.Calls("PPLLineTo");
    ASSERT_EQ(2u, lines.size());
    // The second line closes the circle by ending on its start point.
    EXPECT_EQ("PPLLineTo 10 0", lines[1]);
    EXPECT_EQ(1u, t.Calls("PPLAnticlockwiseArcTo").size());
    EXPECT_TRUE(t.Calls("PPLAnticlockwiseCircle").empty());
    // Without the change the circle is written whole.
    MoveTrace same;
    // The trace variable is one for the whole process and now names the folder of same; the calls
    // of t have all been read before this.
    same.w.machine.fullCircles = 1;
    same.w.machine.noTransitionLines = 1;
    same.w.writer.currentPosition = circle.StartPoint();
    same.w.writer.CircleTo(&circle);
    EXPECT_TRUE(same.Calls("PPLLineTo").empty());
}

// A job with a nested sheet, saved and read back, writes the same program
// byte for byte: the sheet finds its parts in the job's items again.
TEST(NCWriter, AJobReadBackWritesTheSameProgram)
{
    // The classes have to be registered before the archive is read, since reading creates the
    // stored objects by their class.
    RegisterProbe();
    RegisterItemClasses();
    RegisterJobClasses();
    nesttest::RegisterClasses();
    WriterRoad w(u"VokWordAddress.dll");
    ManualNestJob job;
    job.Clear(1);
    for (const auto& developed : w.road.items) {
        // The job gets copies, because it must own its items while the road keeps its own. A copy
        // that comes without a stored part is given one below, made from a clone of the road's
        // part.
        ItemStruct* item = ItemStruct::Clone(&developed->item, false, false);
        item->storedParts.SetOwns(true);
        if (item->storedParts.Count() == 0 && developed->Stored())
            item->AddStoredPart(developed->Stored()->part->Clone(0), 0, 0, 2, false, false, false, false);
        job.items.InsertAt(item, -1);
    }
    SheetArchive* sheet = new SheetArchive(0, 0, mainroad::SheetOutline(), nullptr, nullptr);
    // Five placements of three items, so two items appear twice; item is the index into job.items.
    const struct {
        int32_t item;
        double x, y;
    } places[] = {{0, 20, 20}, {1, 560, 20}, {1, 560, 640}, {2, 1000, 20}, {2, 1340, 20}};
    // The positions use the stored parts of the job's own items and not those of the road. After
    // reading, each position must be able to find its part within the job.
    for (const auto& p : places)
        sheet->nestGroup.AddPosition(job.items.At(p.item)->storedParts.Items()[0], Point2D(p.x, p.y), 0, 0, 1, 0, 1);
    LeadsInfo leads;
    leads.leadInKind = 1;
    leads.leadOutKind = 1;
    leads.leadInLength = 8;
    leads.leadOutLength = 4;
    for (int32_t i = 0; i < sheet->nestGroup.CutOrder.GetCount(); ++i)
        sheet->nestGroup.CutOrder.GetPos(i)->SetLeads(&leads);
    sheet->SetToolWork(new ToolWork(w.road.machine->name.CStr()));
    job.sheetArchives.InsertAt(sheet, -1);

    // Both writes start from the same file number.
    auto write = [&](ManualNestJob& from, const std::u16string& folder) {
        // Each write goes to a folder of its own and starts again at number 1, so neither the file
        // name nor a number inside the program can make the two texts differ.
        w.road.machine->ncFolder = folder.c_str();
        w.settings.nextSheetNumber = 1;
        // Does not own the sheets; they stay with the job they were taken from.
        DynPtrArray<SheetArchive> sheets(false);
        for (int32_t i = 0; i < from.sheetArchives.Count(); ++i)
            sheets.InsertAt(dynamic_cast<SheetArchive*>(from.sheetArchives.Items()[i]), -1);
        NCWriter writer(&w.job, sheets, &w.settings, 0);
        w.Run(writer);
        EXPECT_EQ(1, writer.lastProgramWritten) << AnsiText(writer.log.CStr()).CStr();
        return NwRead(folder + u"0001.ngc");
    };
    VokTestFolder again{"NCWriterJobAgain"};
    const std::string first = write(job, w.folder.Folder());
    // Makes sure there are cuts in the first program; otherwise two missing or empty files would
    // compare as equal.
    ASSERT_NE(std::string::npos, first.find("G01")) << first;

    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, ManualNestJob::FileVersion, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&job, bytes));
    ManualNestJob back;
    back.Clear(0);
    StoreArchive in(StoreArchive::Reading, ManualNestJob::FileVersion, 0xFFFFFFFFu, nullptr,
                    StoreArchive::TextModeDefault);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&back, bytes));
    EXPECT_EQ(0u, in.ErrorBits());
    ASSERT_EQ(1, back.sheetArchives.Count());
    SheetArchive* read = dynamic_cast<SheetArchive*>(back.sheetArchives.Items()[0]);
    ASSERT_NE(nullptr, read);
    // Checked before the second write, so that a position that lost its part is reported by its
    // index and not as a difference between two long texts.
    for (int32_t i = 0; i < read->PartCount(); ++i)
        EXPECT_NE(nullptr, read->StoredPartAt(i)) << i;
    EXPECT_EQ(first, write(back, again.Folder()));
    // Releases the nest until the call reports that nothing is left, for both sheets, before the
    // two jobs go out of scope.
    while (read->ReleaseBuiltNest()) {
    }
    while (sheet->ReleaseBuiltNest()) {
    }
}
