/*
 * Checks the writing of NC programs, from the coordinate transform and angle helpers up to whole
 * programs in a file. A minimal dialect turns moves into plain G00 and G01 lines, and a table
 * stands in for the machine's tool data. Most generator tests pass a lambda to a helper that opens
 * a file, runs the calls, closes it and answers the text, which is then compared as a whole.
 * Argument lists are detached from the generator before they are freed, because the generator is
 * given only a pointer.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/AnsiText.h"
#include "manufacture/nc/DataPasser.h"
#include "manufacture/nc/NCAngle.h"
#include "manufacture/nc/NCArgList.h"
#include "manufacture/nc/NCGenerator.h"
#include "manufacture/nc/NCTransform.h"
#include "testing/VokTestFolder.h"

namespace {

// Tool items answered from a table; counts the lookups it is asked.
class TableToolData : public DataPasser
{
public:
    int32_t VOK_PPLCALL GetValueAt(const char* code, int32_t, double* value) override
    {
        // Noted before the lookup, so codes missing from the table are recorded too. A miss
        // answers 0 and leaves value untouched.
        asked.push_back(code);
        auto it = items.find(code);
        if (it == items.end())
            return 0;
        *value = it->second;
        return 1;
    }
    // Public so that a test can change tool items between two calls on the same generator.
    std::map<std::string, double> items;
    std::vector<std::string> asked;
};

// A dialect just far enough to see the moves: G00/G01 words in absolute
// sheet coordinates.
class PlainGen : public NCGenerator
{
public:
    explicit PlainGen(DataPasser* data = nullptr) : NCGenerator(data) {}
    // Feed and decimal calls write nothing, so they cannot disturb the expected texts.
    void SetFeed(double) override {}
    void SetDecimalPlaces(int32_t) override {}
    void ProgramStart(int32_t) override { WriteLine("START"); }
    void ProgramEndCode() override { WriteLine("M02"); }
    void TraverseTo(double x, double y, const char*) override
    {
        // The %g format drops trailing zeros, so 3100.0 is written as X3100 and 0.5 stays 0.5.
        WriteLine("G00 X%g Y%g", x, y);
        // Writing a line does not move the generator. Without this call, later moves would still
        // start from the old position.
        MoveTo(x, y);
    }
    void LineOutput(double x, double y, const char*) override
    {
        WriteLine("G01 X%g Y%g", x, y);
        MoveTo(x, y);
    }
    void Dwell(double t) override { WriteLine("DWELL %g", t); }
};

std::string NcReadAll(const std::string& path)
{
    std::string out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A missing file gets its own text, so that tests can tell it from an empty one.
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[4096];
    DWORD done = 0;
    // At the end of the file ReadFile still succeeds but delivers 0 bytes, hence the second
    // condition.
    while (ReadFile(f, buffer, sizeof(buffer), &done, nullptr) && done > 0)
        out.append(buffer, done);
    CloseHandle(f);
    return out;
}

void NcWriteAllText(const std::string& path, const std::string& text)
{
    // CREATE_ALWAYS cuts an existing file to nothing, so no old text is left behind a shorter new
    // one.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(f);
}

std::string NcNarrow(const std::u16string& wide)
{
    AnsiText text(wide.c_str());
    // The std::string is built from the buffer before text is destroyed at the end of the
    // function.
    return text.CStr();
}

// Runs body against a generator writing into a fresh file; answers the file.
template <typename Body>
std::string NcWritten(NCGenerator& gen, Body body)
{
    VokTestFolder folder{"NCGen"};
    std::string path = NcNarrow(folder.Path(u"out.nc"));
    EXPECT_EQ(1, gen.FileCreate(path.c_str(), 0));
    body();
    // The file has to be closed before it is read, as the new program appears under its path only
    // then. The text is read before the folder object goes out of scope, and the generator
    // outlives the call for further checks.
    EXPECT_EQ(1, gen.FileClose());
    return NcReadAll(path);
}

} // namespace

TEST(NCTransform, CornersMapSheetPointsByTheCornerTable)
{
    // For a sheet point (x, y), corner 0 keeps it, corner 1 gives (height - y, x), corner 2 gives
    // (y, width - x), and corner 3 gives (width - x, height - y). With 2500 x 1250 and the point
    // (100, 200), corner 1 gives 1250 - 200 = 1050 and 100.
    struct Case {
        int32_t corner;
        double width, height, x, y, mx, my;
    } cases[] = {
        {0, 2500, 1250, 100, 200, 100, 200},
        {1, 2500, 1250, 100, 200, 1050, 100},
        {1, 3000, 1500, 100, 200, 1300, 100},
        {2, 3000, 1500, 100, 200, 200, 2900},
        {3, 3000, 1500, 100, 200, 2900, 1300},
    };
    for (const Case& c : cases) {
        NCTransform t;
        t.Init(c.corner, c.width, c.height, 0, 0);
        t.SetOffset(0, 0, 0);
        t.SetAbsolute();
        double mx = 0, my = 0, x = 0, y = 0;
        t.ToMachine(c.x, c.y, &mx, &my);
        EXPECT_DOUBLE_EQ(c.mx, mx) << "corner " << c.corner;
        EXPECT_DOUBLE_EQ(c.my, my) << "corner " << c.corner;
        t.ToSheet(mx, my, &x, &y);
        EXPECT_NEAR(c.x, x, 1e-9);
        EXPECT_NEAR(c.y, y, 1e-9);
        // A direction along the sheet's x axis turns as the machine sees it.
        double ax = 0, ay = 0;
        // The difference of two mapped points cancels the shift and leaves only the turn. At
        // corner 1 a step along x becomes (0, 1), which is 90 degrees.
        t.ToMachine(c.x + 1, c.y, &ax, &ay);
        EXPECT_NEAR(DirectionAngle(ay - my, ax - mx), t.AngleToMachine(0), 1e-9) << "corner " << c.corner;
        EXPECT_NEAR(0, NormaliseDegrees(t.AngleToSheet(t.AngleToMachine(30)) - 30), 1e-9);
    }
}

TEST(NCTransform, RoundingRelativeMovesAndOrigins)
{
    NCTransform t;
    t.Init(0, 3000, 1500, 0, 0);
    t.SetStep(0.01);
    EXPECT_NEAR(1.00, t.Round(1.004), 1e-12);
    EXPECT_NEAR(-1.01, t.Round(-1.006), 1e-12);
    // The double nearest to 1.005 lies slightly below it, so it rounds down and not up.
    EXPECT_NEAR(1.00, t.Round(1.005), 1e-12);
    t.SetStep(0.001);
    // Half a step goes up to a full one, and anything less becomes exactly zero.
    EXPECT_NEAR(0.001, t.Round(0.0005), 1e-12);
    EXPECT_EQ(0.0, t.Round(0.00049));

    double mx = 0, my = 0;
    // Without SetAbsolute the transform is relative: from (10, 10), the point (15, 10) comes out
    // as the distance (5, 0).
    t.MoveTo(10, 10);
    t.ToMachine(15, 10, &mx, &my);
    EXPECT_DOUBLE_EQ(5, mx);
    EXPECT_DOUBLE_EQ(0, my);
    // MoveTo stores the rounded position, and 0.0004 is below half the step of 0.001. Relative
    // moves therefore start from a position the machine can really have.
    t.MoveTo(0.0004, 0);
    EXPECT_EQ(0.0, t.SheetX());

    NCTransform o;
    o.Init(0, 3000, 1500, 0, 0);
    o.SetAbsolute();
    o.MoveTo(500, 0);
    // Absolute positions are measured from the origin: 500 - 100 = 400.
    o.SetOrigin(100, 0, 0);
    EXPECT_DOUBLE_EQ(400, o.MachineX());
    o.SetCorner(1);
    // SwapCorner answers the corner that was set before and then changes it, here from 1 to 2.
    EXPECT_EQ(1, o.SwapCorner());
    EXPECT_EQ(2, o.Corner());
}

TEST(NCAngle, DirectionsAndCircleMeetings)
{
    // The arguments are y before x, as in atan2, but the answer is in degrees and has no negative
    // values: (-1, 0) gives 270, not -90.
    EXPECT_DOUBLE_EQ(90, DirectionAngle(1, 0));
    EXPECT_DOUBLE_EQ(270, DirectionAngle(-1, 0));
    EXPECT_DOUBLE_EQ(180, DirectionAngle(0, -1));
    EXPECT_DOUBLE_EQ(225, DirectionAngle(-1, -1));
    // A value this far out is not wrapped, which would give 200; it is answered with 0.
    EXPECT_EQ(0.0, NormaliseDegrees(20000));
    double a1 = -1, a2 = -1;
    // The radii are 5 and the centres 10 apart, so the circles touch in one point. That still
    // counts as two meetings, both at angle 0 seen from the first centre.
    EXPECT_EQ(2, CircleIntersectionAngles(0, 0, 5, 10, 0, 5, &a1, &a2));
    EXPECT_NEAR(0, a1, 1e-9);
    EXPECT_NEAR(0, a2, 1e-9);
    // With the centres 6 apart the meetings lie at x = 3, and 3 / 5 is the cosine of 53.13
    // degrees.
    EXPECT_EQ(2, CircleIntersectionAngles(0, 0, 5, 6, 0, 5, &a1, &a2));
    EXPECT_NEAR(-53.1301, a1, 1e-3);
    EXPECT_NEAR(53.1301, a2, 1e-3);
    // At a distance of 20 the circles do not reach each other, and the answer is 0.
    EXPECT_EQ(0, CircleIntersectionAngles(0, 0, 5, 20, 0, 5, &a1, &a2));
}

TEST(NCArgList, ShortListsReadZeroAndTextsAreCopied)
{
    NCArgList* list = NCArgList::Create(-1, 2);
    *list->Value(0) = 7;
    *list->Value(5) = 99;
    // Value gives a place to write to even past the two slots, but Get does not read it back: an
    // index outside the list reads as zero.
    EXPECT_EQ(0.0, list->Get(5));
    EXPECT_EQ(0.0, list->Get(-1));
    EXPECT_EQ(7.0, list->Get(0));
    EXPECT_EQ(4, list->Grow(4));
    // Grow answers the resulting size and never shrinks the list, and the values already set
    // survive it.
    EXPECT_EQ(4, list->Grow(2));
    *list->Value(3) = 3;
    EXPECT_EQ(7.0, list->Get(0));
    EXPECT_EQ(3.0, list->Get(3));
    char name[] = "PART A";
    list->SetText(name);
    // Changing the source afterwards shows that SetText made its own copy. A null argument only
    // asks for the stored text and keeps it.
    name[0] = 'X';
    EXPECT_STREQ("PART A", list->SetText(nullptr));
    NCArgList::Free(list);
    NCArgList::Free(nullptr);
    NCArgList* empty = NCArgList::Create(-1, 0);
    EXPECT_EQ(0.0, empty->Get(0));
    NCArgList::Free(empty);
}

TEST(NCOutput, LinesBlockNumbersAndWordSpacing)
{
    PlainGen gen;
    std::string text = NcWritten(gen, [&] {
        gen.SetBlockNumberFormat("N%i ");
        gen.SetBlockIncrement(10);
        gen.WriteLine("A");
        // The "no block" prefix is cut off, and the line gets no number and uses none up: C
        // follows A with 1 + 10 = 11.
        gen.WriteLine("no blockB");
        gen.WriteLine("C");
        // An empty line with no words pending writes nothing at all and takes no number, so D gets
        // 21. WriteEmptyLine is the call that really leaves a blank line.
        gen.WriteLine("");
        gen.WriteLine("D");
        gen.SetBlockNumberFormat("");
        gen.WriteEmptyLine();
        // Spacing adds a blank after each word, the last one included, which is why the expected
        // line ends in "X10 ".
        gen.SetWordSpacing(1);
        gen.Write("G01");
        gen.Write("X10");
        gen.WriteLine("");
        gen.SetWordSpacing(0);
        // No line end follows, so the close itself has to write these pending words to the file.
        gen.Write("G00");
    });
    EXPECT_EQ("N1 A\r\nB\r\nN11 C\r\nN21 D\r\n\r\nG01 X10 \r\nG00", text);
    // The pending words stay in the buffer after the close.
    EXPECT_STREQ("G00", gen.LineBuffer().CStr());
}

TEST(NCOutput, RemarksAreOneLineEachAndCannotEndEarly)
{
    PlainGen gen;
    std::string text = NcWritten(gen, [&] {
        gen.Remark("A");
        gen.Remark("B");
        // X1 is still pending when the hidden remark comes. The suppressed remark must not end
        // that line; the empty WriteLine does.
        gen.Write("X1");
        gen.SuppressRemarks(1);
        gen.Remark("HIDDEN");
        gen.SuppressRemarks(0);
        gen.WriteLine("");
        // A job field holding ")" or a line end stays inside its remark.
        gen.Remark("JOB %s", "A) M30\nG00 X0 (B");
        // SectionStart takes its numbers from this list: 2 and 5 from slots 0 and 1, and the end
        // 1500 from slot 3. Slot 2 is left unset and reads as 0.00.
        NCArgList* list = NCArgList::Create(-1, 4);
        *list->Value(0) = 2;
        *list->Value(1) = 5;
        *list->Value(3) = 1500;
        gen.SetArgs(list);
        gen.SectionStart();
        gen.SetArgs(nullptr);
        NCArgList::Free(list);
    });
    EXPECT_EQ("(A)\r\n(B)\r\nX1\r\n(JOB A] M30 G00 X0 [B)\r\n(SectionStart: 2/5 from 0.00 to 1500.00\r\n)\r\n",
              text);
}

TEST(NCOutput, NothingReachesAFileBeforeItIsCreated)
{
    PlainGen gen;
    // Without an open file the line is dropped, not held back, so it cannot turn up in a file
    // created later.
    gen.WriteLine("LOST");
    EXPECT_TRUE(gen.LineBuffer().IsEmpty());
    EXPECT_EQ(0, gen.FileClose());
    EXPECT_EQ(0, gen.FileCreate("", 0));
    // An empty name and one of 1100 characters are both refused with 0.
    std::string longName(1100, 'a');
    EXPECT_EQ(0, gen.FileCreate(longName.c_str(), 0));
}

TEST(NCOutput, DeferredLinesFollowAtTheProgramEnd)
{
    PlainGen gen;
    std::string text = NcWritten(gen, [&] {
        gen.SetBlockNumberFormat("N%i ");
        gen.WriteLine("MAIN1");
        // Lines for channel 1 are held back. LATER takes number 2 when it is written, so MAIN2
        // gets 3, and ProgramEnd writes out the held line before its own remark with number 4.
        gen.SetChannel(1);
        gen.WriteLine("LATER");
        gen.SetChannel(0);
        gen.WriteLine("MAIN2");
        gen.ProgramEnd(0, 0, 0);
    });
    // Deferred lines keep the numbers they were given when written.
    EXPECT_EQ("N1 MAIN1\r\nN3 MAIN2\r\nN2 LATER\r\nN4 (END OF SHEET)\r\n", text);
}

// A program that is stopped or whose file cannot be finished leaves the
// previous program in place, never an empty or half file.
TEST(NCOutput, AStoppedProgramKeepsThePreviousFile)
{
    VokTestFolder folder{"NCKeep"};
    std::string path = NcNarrow(folder.Path(u"sheet1.nc"));
    NcWriteAllText(path, "OLD\r\n");
    {
        PlainGen gen;
        ASSERT_EQ(1, gen.FileCreate(path.c_str(), 0));
        gen.WriteLine("NEW");
        // The path still holds the old program while the new one is being written, so the new text
        // is kept elsewhere until the close.
        EXPECT_EQ("OLD\r\n", NcReadAll(path));
        // For the file now being written, FileErase drops the new text and ends the writing, but
        // leaves the previous program on disk.
        EXPECT_EQ(1, gen.FileErase(path.c_str()));
        EXPECT_EQ("OLD\r\n", NcReadAll(path));
        EXPECT_FALSE(gen.IsFileOpen());
    }
    {
        // The generator is destroyed at the end of this block without FileClose, as happens when a
        // run is broken off.
        PlainGen gen;
        ASSERT_EQ(1, gen.FileCreate(path.c_str(), 0));
        gen.WriteLine("HALF");
    }
    EXPECT_EQ("OLD\r\n", NcReadAll(path));
    // One file in the folder means that the unfinished text was cleared away too.
    EXPECT_EQ(1, folder.FileCount());
    {
        PlainGen gen;
        ASSERT_EQ(1, gen.FileCreate(path.c_str(), 0));
        gen.WriteLine("NEW");
        EXPECT_EQ(1, gen.FileClose());
    }
    EXPECT_EQ("NEW\r\n", NcReadAll(path));
    EXPECT_EQ(1, folder.FileCount());
    // Erasing a file that is not being written deletes it.
    PlainGen gen;
    EXPECT_EQ(1, gen.FileErase(path.c_str()));
    EXPECT_EQ("<missing>", NcReadAll(path));
}

TEST(NCOutput, CombineKeepsEveryLineOfEveryInput)
{
    VokTestFolder folder{"NCCombine"};
    std::string a = NcNarrow(folder.Path(u"a.nc"));
    std::string b = NcNarrow(folder.Path(u"b.nc"));
    std::string out = NcNarrow(folder.Path(u"out.nc"));
    // The inputs differ on purpose: one has bare line feeds, the other lacks an end on its last
    // line. Each line comes out with the same CR LF end, so B2 cannot run into a following line.
    NcWriteAllText(a, "A1\nA2\n");
    NcWriteAllText(b, "B1\r\nB2");
    PlainGen gen;
    // The first name is the output and the others are the inputs, in the order they are joined.
    EXPECT_EQ(1, gen.CombineNC((out + "," + a + "," + b).c_str()));
    EXPECT_EQ("A1\r\nA2\r\nB1\r\nB2\r\n", NcReadAll(out));
    // With no input the answer is 0 and the output is left empty. A missing input also answers 0.
    EXPECT_EQ(0, gen.CombineNC(out.c_str()));
    EXPECT_EQ("", NcReadAll(out));
    EXPECT_EQ(0, gen.CombineNC((out + "," + a + "," + NcNarrow(folder.Path(u"none.nc"))).c_str()));
}

TEST(NCGenerator, UnitMotionAndPartRemarksAreWrittenOnce)
{
    PlainGen gen;
    std::string text = NcWritten(gen, [&] {
        gen.Initialise(0, 3000, 1500, 1, 1, 0, 0);
        gen.MetricUnits();
        // Repeating the current state writes nothing, while each real change of the motion mode
        // does. The same holds for the second PartStart with the same part.
        gen.MetricUnits();
        gen.RelativeMotion();
        gen.AbsoluteMotion();
        gen.RelativeMotion();
        NCArgList* list = NCArgList::Create(-1, 9);
        list->SetText("P1");
        gen.SetArgs(list);
        gen.PartStart();
        gen.PartStart();
        gen.SetArgs(nullptr);
        NCArgList::Free(list);
    });
    EXPECT_EQ("(METRIC)\r\n(RELATIVE)\r\n(ABSOLUTE)\r\n(RELATIVE)\r\n(PART P1)\r\n", text);
    // The motion calls also switch the transform, so written words and computed coordinates stay
    // in the same mode.
    EXPECT_FALSE(gen.Transform().IsAbsolute());
}

TEST(NCGenerator, TwoTableProgramEndParksAndGoesHome)
{
    PlainGen gen;
    std::string text = NcWritten(gen, [&] {
        gen.Initialise(0, 3000, 1500, 1, 1, 0, 0);
        gen.SetProgramNumber(1, 1);
        // The park position lies at 3000 + 200 / 2 = 3100, half the given distance beyond the
        // table, and the finish goes on to 3000 + 200 = 3200. Both need absolute coordinates, so
        // the mode is written first.
        gen.ProgramEnd(1, 1, 200);
        gen.ProgramEndCode();
        gen.ProgramEndFinish();
    });
    EXPECT_EQ("(END OF SHEET)\r\n(ABSOLUTE)\r\n(PARK CENTRAL)\r\nG00 X3100 Y0\r\nM02\r\n(TABLE 2)\r\n(HOME)\r\n"
              "G00 X3200 Y0\r\n",
              text);
    PlainGen single;
    EXPECT_EQ("(END OF SHEET)\r\n", NcWritten(single, [&] {
                  // With 0 as the first argument there is no parking, and the finish adds nothing.
                  single.ProgramEnd(0, 1, 200);
                  single.ProgramEndFinish();
              }));
}

TEST(NCGenerator, FeedsAndToolItems)
{
    TableToolData data;
    PlainGen gen(&data);
    gen.Initialise(0, 3000, 1500, 1, 1, 0, 0);
    // FeedChanged answers the feed when it has to be written and 0 when not. Feeds compare as
    // whole numbers, so 1000.4 is still 1000, and 0.5 is refused without changing the current
    // feed.
    EXPECT_EQ(1000, gen.FeedChanged(1000, 1));
    EXPECT_EQ(0, gen.FeedChanged(1000.4, 1));
    EXPECT_EQ(1001, gen.FeedChanged(1001, 1));
    EXPECT_EQ(0, gen.FeedChanged(0.5, 1));
    EXPECT_DOUBLE_EQ(1001, gen.CurrentFeed());

    data.items = {{"TI03", 1000}, {"TI08", 10}, {"TI09", 100}, {"TI10", 5}};
    // Sets the starting position for the reduced feeds. From there 2.5 gives half of the full
    // 1000, and 10 gives all of it without going beyond.
    gen.MoveTo(0, 0);
    EXPECT_NEAR(500, gen.ReducedFeed(2.5, 0), 1e-9);
    EXPECT_NEAR(1000, gen.ReducedFeed(10, 0), 1e-9);
    data.items["TI09"] = 200;
    EXPECT_NEAR(50, gen.ReducedFeed(0.1, 0), 1e-9);

    struct ToolCase {
        const char* code;
        bool selects;
    } tools[] = {{"CT8", true}, {"CT9", false}, {"TT1", false}, {"XT1", false}, {"C", false}};
    for (const ToolCase& c : tools) {
        data.asked.clear();
        gen.SetCurrentToolCode(c.code);
        EXPECT_EQ(c.selects, gen.SelectCurrentTool()) << c.code;
        // A code that is not selectable must be turned down before the tool data is asked at all.
        EXPECT_EQ(c.selects ? 1u : 0u, data.asked.size()) << c.code;
    }
    // The lookup asks for "ST" followed by the tool code. The list is cleared after the code is
    // set, so that only the lookup made by the selection is seen.
    EXPECT_EQ("STCT8", [&] {
        gen.SetCurrentToolCode("CT8");
        data.asked.clear();
        gen.SelectCurrentTool();
        return data.asked.empty() ? std::string() : data.asked[0];
    }());

    // Both calls answer 1 only when the tool changes state. It starts raised, so the first raise
    // and the second lower answer 0.
    EXPECT_EQ(0, gen.ToolRaise());
    EXPECT_EQ(1, gen.ToolLower());
    EXPECT_EQ(0, gen.ToolLower());
}

TEST(NCGenerator, PierceAndCrossFollowTheTool)
{
    TableToolData data;
    data.items = {{"TI07", 0.5}, {"TI23", 2}};
    PlainGen gen(&data);
    std::string text = NcWritten(gen, [&] {
        gen.Initialise(0, 3000, 1500, 1, 1, 0, 0);
        gen.SetCurrentToolCode("CT1");
        gen.Pierce(10, 20);
        // The generator reads the same table, so this takes effect at the next pierce: the remark
        // stays and the dwell is gone.
        data.items["TI104"] = 1;
        gen.Pierce(30, 20);
        // This tool marks a cross in place of a pierce. With TI23 at 2 the strokes run from 48 to
        // 52 around 50, and the tool returns to the centre before the second stroke.
        gen.SetCurrentToolCode("MT2");
        gen.Pierce(50, 50);
    });
    EXPECT_EQ("G00 X10 Y20\r\n(PIERCE)\r\nDWELL 0.5\r\nG00 X30 Y20\r\n(PIERCE)\r\n"
              "G00 X50 Y50\r\nG01 X48 Y50\r\nG01 X52 Y50\r\nG01 X50 Y50\r\nG01 X50 Y48\r\nG01 X50 Y52\r\n",
              text);
    // A size of zero leaves out the whole cross, including the traverse to its centre.
    data.items["TI23"] = 0;
    PlainGen quiet(&data);
    quiet.SetCurrentToolCode("MT2");
    EXPECT_EQ("", NcWritten(quiet, [&] { quiet.Pierce(5, 5); }));
}

TEST(NCGenerator, ItemValuesAndFeatures)
{
    PlainGen gen;
    NCArgList* list = NCArgList::Create(-1, 0);
    gen.SetArgs(list);
    // With a name, a negative at switches on the second argument of ItemValue, and "H" then finds
    // "h". Without a name, at is a position counted from 1: 0 finds nothing, and 5 falls back to
    // the last of the two values. "W" also finds WIDTH, and the first match wins.
    struct Case {
        const char* data;
        const char* name;
        int32_t at;
        const char* expected;
    } cases[] = {
        {"H=500,W=300,", "W", 0, "300"},   {"WIDTH=10,W=300,", "W", 0, "10"}, {"H=500,W=300,", nullptr, 2, "300"},
        {"H=500,W=300,", nullptr, 5, "300"}, {"H=500,W=300,", nullptr, 0, nullptr}, {"H=500,", "Q", 0, nullptr},
        {"h=500,", "H", -1, "500"},
    };
    for (const Case& c : cases) {
        list->SetText(c.data);
        // ItemData has to run after each SetText, because the value calls below work on what it
        // took from the list.
        gen.ItemData();
        char* value = c.name ? gen.ItemValue(c.name, c.at < 0 ? 1 : 0) : gen.ItemValueAt(c.at);
        if (c.expected)
            EXPECT_STREQ(c.expected, value) << c.data;
        else
            EXPECT_EQ(nullptr, value) << c.data;
        // The value is a separate copy that the caller frees; free accepts the null of the cases
        // without a match.
        std::free(value);
    }
    gen.SetArgs(nullptr);
    NCArgList::Free(list);

    // Text before FT and a star after it are skipped, and the number is compared as a whole, so 12
    // does not make 11 active.
    gen.SetActiveFeatures("FT3,FT*12,xxFT7");
    EXPECT_TRUE(gen.IsFeatureActive(3));
    EXPECT_TRUE(gen.IsFeatureActive(12));
    EXPECT_TRUE(gen.IsFeatureActive(7));
    EXPECT_FALSE(gen.IsFeatureActive(11));
}
