#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/AnsiText.h"
#include "manufacture/nc/ESSIGen.h"
#include "manufacture/nc/NCArgList.h"
#include "testing/VokTestFolder.h"

namespace {

class ProgramESSI : public ESSIGen
{
public:
    ProgramESSI() : ESSIGen(nullptr) {}
    void ProgramStart(int32_t) override { WriteLine("%%"); }
};

std::string EssiReadAll(const std::string& path)
{
    std::string out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Answering a marker text makes a file that cannot be opened show up as a plain mismatch in
    // the caller's comparison, not as an empty program.
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[4096];
    DWORD done = 0;
    // At the end of a file ReadFile succeeds with zero bytes, so the loop has to test the byte
    // count as well as the result.
    while (ReadFile(f, buffer, sizeof(buffer), &done, nullptr) && done > 0)
        out.append(buffer, done);
    CloseHandle(f);
    // Carriage returns are dropped so that the expected texts can be written with \n alone.
    for (size_t at; (at = out.find('\r')) != std::string::npos;)
        out.erase(at, 1);
    return out;
}

// A 3000 x 1500 sheet at the origin with the given decimals; answers the
// program's lines.
template <typename Body>
std::string EssiProgram(ProgramESSI& gen, int32_t decimals, Body body)
{
    VokTestFolder folder{"ESSIGen"};
    AnsiText path(folder.Path(u"p.esi").c_str());
    EXPECT_EQ(1, gen.FileCreate(path.CStr(), 0));
    gen.Initialise(0, 3000, 1500, 1, 1, 0, 0);
    gen.SetDecimalPlaces(decimals);
    // Sets the starting position without writing anything: none of the expected texts has a line
    // for it.
    gen.MoveTo(0, 0);
    body();
    // The file is closed before it is read back, while the folder object is still in scope.
    EXPECT_EQ(1, gen.FileClose());
    return EssiReadAll(path.CStr());
}

} // namespace

TEST(ESSIGen, MovesAreSignedWholeNumbers)
{
    ProgramESSI gen;
    EXPECT_EQ("3\nRELATIVE\n4\n81\n+1000+500\n+1000+\n",
              EssiProgram(gen, 1, [&] {
                  gen.RelativeMotion();
                  gen.TraverseTo(100, 50, nullptr);
                  // With one decimal a unit is 0.1, so 100 is written as +1000. This move is 0.04
                  // long, rounds to zero units and gives no line in relative mode. The next line
                  // still reads +1000+, where the bare sign stands for a zero Y.
                  gen.LineTo(100.04, 50);
                  gen.LineTo(200, 50);
              }));
    EXPECT_NEAR(200, gen.Transform().SheetX(), 1e-9);

    ProgramESSI arcs;
    EXPECT_EQ("3\nRELATIVE\n4\n81\n+100++50+-\n+++50+-\n", EssiProgram(arcs, 0, [&] {
                  arcs.RelativeMotion();
                  // The fields are the end offset, the centre offset and the direction: +100 and +
                  // for the end, +50 and + for the centre, then - for clockwise. The full circle
                  // below ends where it starts, so its first two fields are bare signs.
                  arcs.ClockwiseArcTo(100, 0, 50, 0);
                  arcs.ClockwiseCircle(150, 0);
              }));

    // Before a motion mode is set a zero move is still written; in absolute
    // mode a move to the current position too.
    ProgramESSI unknown;
    EXPECT_EQ("++\n3\nABSOLUTE\n4\n82\n+1000+500\n+1000+500\n", EssiProgram(unknown, 1, [&] {
                  unknown.TraverseTo(0, 0, nullptr);
                  unknown.AbsoluteMotion();
                  unknown.TraverseTo(100, 50, nullptr);
                  unknown.TraverseTo(100, 50, nullptr);
              }));
}

TEST(ESSIGen, DecimalsAndSteps)
{
    struct Case {
        int32_t given;
        double unitFactor;
        // Decimals are held between 0 and 3: 5 gives a step of 0.001 and -2 gives 1. The unit
        // factor divides the step, so two decimals at 1 / 25.4 give 0.01 * 25.4 = 0.254.
        double step;
    } cases[] = {{5, 1, 0.001}, {-2, 1, 1}, {2, 1 / 25.4, 0.254}, {1, 1, 0.1}};
    for (const Case& c : cases) {
        ProgramESSI gen;
        gen.Initialise(0, 3000, 1500, c.unitFactor, 1, 0, 0);
        gen.SetDecimalPlaces(c.given);
        EXPECT_NEAR(c.step, gen.Transform().Step(), 1e-9) << c.given;
    }
}

TEST(ESSIGen, CodesAndCommentBlocks)
{
    ProgramESSI gen;
    EXPECT_EQ("3\nMETRIC\n4\n71\n71\n29\n3\nA\nB\n4\n38\n3\nPAUSE\n4\n0\n1\n63\n", EssiProgram(gen, 1, [&] {
                  gen.MetricUnits();
                  // The repeated call writes 71 again but not the METRIC comment block.
                  gen.MetricUnits();
                  gen.KerfLeft();
                  gen.Remark("A");
                  // Consecutive remarks share one block. It stays open after B and is closed by
                  // the 4 that comes before the next code, 38.
                  gen.Remark("B");
                  gen.WriteLine("38");
                  // Kerf left is already on, so this call writes nothing and 38 is followed
                  // directly by the pause block.
                  gen.KerfLeft();
                  gen.Pause();
                  gen.OptionalStop();
                  gen.ProgramEndCode();
              }));
}

// A job field cannot close the comment block and slip a command in.
TEST(ESSIGen, RemarksStayInsideTheirBlock)
{
    ProgramESSI gen;
    EXPECT_EQ("3\nJOB A 4 +1000+0\n#4\nRELATIVE\n4\n81\n", EssiProgram(gen, 1, [&] {
                  // The line breaks in the argument become spaces, which keeps the whole remark on
                  // one line.
                  gen.Remark("JOB %s", "A\n4\n+1000+0");
                  // A line holding just 4 would end the block, so this remark is written as #4.
                  gen.Remark("%s", "4");
                  gen.RelativeMotion();
              }));
}

// The reader, line by line: comment blocks give remark texts, codes give no
// record, moves give line and arc records in sheet coordinates.
TEST(ESSIGen, ReadsLinesBackAsRecords)
{
    ProgramESSI gen;
    gen.Initialise(0, 3000, 1500, 1, 1, 0, 0);
    gen.SetDecimalPlaces(1);
    gen.RelativeMotion();
    gen.MoveTo(200, 100);
    struct Case {
        const char* line;
        int32_t code;   // -1: no record
        const char* text;
        // A line record holds start, end and a last value that a leading $ turns to 1. An arc
        // record holds start, end, centre, 1 for a trailing - or 0 for a trailing +, and a final
        // 0. The cases must stay in order, as each move starts where the previous one ended: 200 +
        // 100 = 300.
        std::vector<double> values;
    } cases[] = {
        {"3", -1, nullptr, {}},
        {"MATERIAL STEEL", 1, "MATERIAL STEEL", {}},
        {"4", -1, nullptr, {}},
        {"  +1000+500", 6, nullptr, {200, 100, 300, 150, 0}},
        {"$+10+10", 6, nullptr, {300, 150, 301, 151, 1}},
        {"-500+0+0-500-", 7, nullptr, {301, 151, 251, 151, 301, 101, 1, 0}},
        {"+500+0+0+500+", 7, nullptr, {251, 151, 301, 151, 251, 201, 0, 0}},
        {"39+1200", -1, nullptr, {}},
        {"71", -1, nullptr, {}},
        {"", -1, nullptr, {}},
    };
    for (const Case& c : cases) {
        int32_t position = 0;
        NCArgList* record = gen.Parse(c.line, &position);
        if (c.code < 0) {
            EXPECT_EQ(nullptr, record) << c.line;
            // EXPECT_EQ does not end the test, so a record that turns up unexpectedly is still
            // freed here.
            NCArgList::Free(record);
            continue;
        }
        ASSERT_NE(nullptr, record) << c.line;
        EXPECT_EQ(c.code, record->code) << c.line;
        // A line that gives a record must be consumed to its end.
        EXPECT_EQ(static_cast<int32_t>(std::strlen(c.line)), position) << c.line;
        if (c.text)
            EXPECT_STREQ(c.text, record->text) << c.line;
        ASSERT_EQ(static_cast<int32_t>(c.values.size()), record->count) << c.line;
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(c.values[i], record->Get(static_cast<int32_t>(i)), 1e-9) << c.line << " value " << i;
        NCArgList::Free(record);
    }
    // Reading leaves the generator where the program ends.
    EXPECT_NEAR(301, gen.Transform().SheetX(), 1e-9);
    EXPECT_NEAR(151, gen.Transform().SheetY(), 1e-9);
}
