/*
 * Compares the exact text that WAGen writes for short runs of calls. WaProgram opens a file, sets
 * up sheet, units and a known position, runs the test's calls and returns the closed file's bytes.
 * WAGen remembers position and modes between calls, so each case starts with a new generator and
 * the expected text depends on the order of the calls.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/AnsiText.h"
#include "manufacture/nc/WAGen.h"
#include "testing/VokTestFolder.h"

namespace {

// A minimal generator without a host object. WaProgram does not call ProgramStart, so its line is
// absent from the expected texts.
class ProgramWA : public WAGen
{
public:
    ProgramWA() : WAGen(nullptr) {}
    void ProgramStart(int32_t) override { WriteLine("%%"); }
};

// Reads raw bytes, so the CR LF line ends can be compared too. A file that cannot be opened gives
// a visible marker instead of an empty string, which could pass for an empty program.
std::string WaReadAll(const std::string& path)
{
    std::string out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[4096];
    DWORD done = 0;
    while (ReadFile(f, buffer, sizeof(buffer), &done, nullptr) && done > 0)
        out.append(buffer, done);
    CloseHandle(f);
    return out;
}

// Sets up a 3000 x 1500 sheet in relative mode at the origin, runs body and
// answers the program's lines.
template <typename Body>
std::string WaProgram(ProgramWA& gen, double unitFactor, int32_t decimals, Body body)
{
    VokTestFolder folder{"WAGen"};
    AnsiText path(folder.Path(u"p.nc").c_str());
    EXPECT_EQ(1, gen.FileCreate(path.CStr(), 0));
    gen.Initialise(0, 3000, 1500, unitFactor, 1, 0, 0);
    gen.SetDecimalPlaces(decimals);
    // The position must be known before the test's calls run, because moves are written as
    // differences from it.
    gen.MoveTo(0, 0);
    gen.SetPositionFixed(true);
    body();
    // The file is closed before it is read, so the text is complete.
    EXPECT_EQ(1, gen.FileClose());
    return WaReadAll(path.CStr());
}

} // namespace

TEST(WAGen, MovesAndArcsInRelativeMode)
{
    ProgramWA gen;
    // The move to 3.0004 rounds to nothing at three decimals and writes no line. Kerf compensation
    // is held back until the next move, where G41 goes in front of G01; asking for it again while
    // it is on adds nothing.
    EXPECT_EQ("G00X12.500Y3.000\r\nG41G01X0.000Y2.000\r\nG01X1.000Y0.000\r\n", WaProgram(gen, 1, 3, [&] {
                  gen.TraverseTo(12.5, 3, nullptr);
                  gen.LineTo(12.5, 3.0004);
                  gen.KerfLeft();
                  gen.LineTo(12.5, 5);
                  gen.KerfLeft();
                  gen.LineTo(13.5, 5);
              }));
    // End and centre are both written relative to the arc's start. The last arc starts at (100,
    // 0), so its end (50, 50) becomes X-50 Y50 and its centre (50, 0) becomes I-50 J0. The substr
    // call drops the two lines written by RelativeMotion.
    ProgramWA arcs;
    EXPECT_EQ("G02X100.0Y0.0I50.0J0.0\r\nG02X0.0Y0.0I50.0J0.0\r\nG03X-50.0Y50.0I-50.0J0.0\r\n",
              WaProgram(arcs, 1, 1, [&] {
                  arcs.RelativeMotion();
                  arcs.ClockwiseArcTo(100, 0, 50, 0);
                  arcs.ClockwiseCircle(150, 0);
                  arcs.AnticlockwiseArcTo(50, 50, 50, 0);
              }).substr(std::string("(RELATIVE)\r\nG91\r\n").size()));
}

TEST(WAGen, WordsFollowDecimalsSpacingAndUnits)
{
    // Spacing puts a blank after each word, the last included. Asking for four decimals still
    // gives three, and 1000 mm at a factor of 1/25.4 is written as 39.370.
    struct Case {
        double unitFactor;
        int32_t decimals;
        int32_t spacing;
        double x;
        const char* expected;
    } cases[] = {
        {1, 3, 1, 12.5, "G00 X12.500 Y0.000 \r\n"},
        {1, 0, 0, 12.6, "G00X13Y0\r\n"},
        {1, 4, 0, 12.6, "G00X12.600Y0.000\r\n"},
        // An inch machine with a metric database.
        {1 / 25.4, 3, 0, 1000, "G00X39.370Y0.000\r\n"},
    };
    for (const Case& c : cases) {
        ProgramWA gen;
        gen.SetWordSpacing(c.spacing);
        EXPECT_EQ(c.expected, WaProgram(gen, c.unitFactor, c.decimals, [&] { gen.TraverseTo(c.x, 0, nullptr); }))
            << c.x << " " << c.decimals;
    }
    // A value that rounds to nothing is written without a sign.
    ProgramWA gen;
    EXPECT_EQ("G00X12.500Y0.000\r\n", WaProgram(gen, 1, 3, [&] { gen.TraverseTo(12.5, -1e-9, nullptr); }));
}

TEST(WAGen, ModeLinesStopsAndAbsoluteTraverse)
{
    ProgramWA gen;
    // Repeating the units writes the code again but not the remark. A traverse to the point
    // already reached, first (0, 0) and later the second (10, 10), leaves no line.
    EXPECT_EQ("(METRIC)\r\nG71\r\nG71\r\n(ABSOLUTE)\r\nG90\r\nG00X10.000Y10.000\r\n(PAUSE)\r\nM00\r\nM01\r\nM02\r\n",
              WaProgram(gen, 1, 3, [&] {
                  gen.MetricUnits();
                  gen.MetricUnits();
                  gen.AbsoluteMotion();
                  gen.TraverseTo(0, 0, nullptr);
                  gen.TraverseTo(10, 10, nullptr);
                  gen.TraverseTo(10, 10, nullptr);
                  gen.Pause();
                  gen.OptionalStop();
                  gen.ProgramEndCode();
              }));
}
