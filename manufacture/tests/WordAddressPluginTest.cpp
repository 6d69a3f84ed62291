#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/AnsiText.h"
#include "manufacture/nc/PostProcessorHost.h"
#include "testing/VokTestFolder.h"

namespace {

std::u16string WapWide(const std::string& s)
{
    AnsiText text(s.c_str());
    return std::u16string(text.ToWide().CStr());
}

std::string WapRead(const std::string& path)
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

// Writes one program for a 2500 x 1250 sheet holding a 400 x 300 plate with
// a round hole, in the call order of the NC writer.
void WriteSheet(LibraryHandle* pp, const std::u16string& path, const char16_t* title, bool relative = false,
                int32_t decimals = 3)
{
    ASSERT_EQ(1, pp->PPLFileCreate(path.c_str(), 0));
    pp->PPLSuppressRemarks(0);
    pp->PPLInitialise(0, 2500, 1250, 1, 1, 0, 0);
    pp->PPLMainUnit(2);
    double start[2] = {1, 1};
    pp->PPLProgramStart(2, start, title);
    pp->PPLSetDecimalPlaces(decimals);
    pp->PPLAtHome(0);
    pp->PPLMetricUnits();
    if (relative)
        pp->PPLRelativeMotion();
    else
        pp->PPLAbsoluteMotion();
    double part[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    pp->PPLPartStart(part, u"PLATE (A)");
    pp->PPLPartNumber(1, 1);
    // The hole first, then the outline.
    pp->PPLIslandStart(350, 250, 100, 100);
    pp->PPLToolSelect(u"CT1");
    pp->PPLPierce(350, 250);
    pp->PPLToolOn();
    pp->PPLAnticlockwiseArcTo(350, 250, 300, 250);
    pp->PPLToolOff();
    pp->PPLIslandStart(100, 100, 400, 300);
    pp->PPLPierce(100, 100);
    pp->PPLToolOn();
    pp->PPLLineTo(500, 100);
    pp->PPLLineTo(500, 400);
    pp->PPLAnticlockwiseArcTo(450, 450, 450, 400);
    pp->PPLLineTo(100, 450);
    pp->PPLLineTo(100, 100);
    pp->PPLToolOff();
    pp->PPLPark(0, 0);
    pp->PPLProgramEnd(0, 0, 0);
    EXPECT_EQ(1, pp->PPLFileClose());
}

} // namespace

TEST(WordAddressPlugin, WritesASheetProgramThroughTheHost)
{
    PostProcessorHost host;
    std::string plugin = std::string(VOK_POSTPROCESSOR_FOLDER) + "VokWordAddress.dll";
    ASSERT_TRUE(host.Load(WapWide(plugin).c_str(), nullptr, false, nullptr));
    LibraryHandle* pp = host.Library();
    pp->SetListMissing(true);
    std::string path = std::string(VOK_POSTPROCESSOR_FOLDER) + "nested_sheet.ngc";
    WriteSheet(pp, WapWide(path), u"JOB 12) M30");
    EXPECT_TRUE(pp->MissingEntries().IsEmpty()) << AnsiText(pp->MissingEntries().CStr()).CStr();
    std::string program = WapRead(path);
    EXPECT_EQ("(PROGRAM 1)\r\n(JOB 12] M30)\r\nG17G40G49\r\n(HOME=BOTTOM LEFT)\r\n(METRIC)\r\nG21\r\n(ABSOLUTE)\r\nG90\r\nG90.1\r\n"
              "(PART PLATE [A])\r\n"
              "G00X350.000Y250.000\r\n(PIERCE)\r\nF1000.0\r\nG03X350.000Y250.000I300.000J250.000\r\n"
              "G00X100.000Y100.000\r\n(PIERCE)\r\nG01X500.000Y100.000\r\nG01X500.000Y400.000\r\n"
              "G03X450.000Y450.000I450.000J400.000\r\nG01X100.000Y450.000\r\nG01X100.000Y100.000\r\n"
              "(PARK)\r\nG00X0.000Y0.000\r\n(END OF SHEET)\r\nM02\r\n",
              program);

    // Written again from the same calls, the program is the same byte for byte.
    std::string again = std::string(VOK_POSTPROCESSOR_FOLDER) + "nested_sheet_again.ngc";
    WriteSheet(pp, WapWide(again), u"JOB 12) M30");
    EXPECT_EQ(program, WapRead(again));

    // The test manufacture_rs274 has LinuxCNC's interpreter read the program.
}

// The ESSI plug-in writes the same sheet as relative code: every contour's
// moves add up to nothing, so each closes where it was pierced.
TEST(EssiPlugin, WritesTheSheetAsClosedRelativeContours)
{
    PostProcessorHost host;
    std::string plugin = std::string(VOK_POSTPROCESSOR_FOLDER) + "VokEssi.dll";
    ASSERT_TRUE(host.Load(WapWide(plugin).c_str(), nullptr, false, nullptr));
    VokTestFolder folder{"EssiPlugin"};
    std::string path = AnsiText(folder.Path(u"sheet.esi").c_str()).CStr();
    WriteSheet(host.Library(), WapWide(path), u"JOB 12) M30", true, 1);
    EXPECT_EQ("3\r\nPROGRAM 1\r\nJOB 12) M30\r\nHOME=BOTTOM LEFT\r\nMETRIC\r\n4\r\n71\r\n"
              "3\r\nRELATIVE\r\n4\r\n81\r\n3\r\nPART PLATE (A)\r\n4\r\n"
              "+3500+2500\r\n3\r\nPIERCE\r\n4\r\n++-500++\r\n"
              "-2500-1500\r\n3\r\nPIERCE\r\n4\r\n+4000+\r\n++3000\r\n-500+500-500++\r\n-3500+\r\n+-3500\r\n"
              "3\r\nPARK\r\n4\r\n-1000-1000\r\n3\r\nEND OF SHEET\r\n4\r\n63\r\n",
              WapRead(path));
}

namespace {

// A contour as read back: the pierce point and the sheet points of the moves
// after it, up to the next remark.
struct ReadContour {
    double x0, y0;
    std::vector<std::pair<double, double>> points;
};

// Reads an ESSI program back through the plug-in's reader, set up as the
// writer was (2500 x 1250, millimetres, the given decimals, relative).
std::vector<ReadContour> ReadEssi(LibraryHandle* pp, const std::string& program, int32_t decimals,
                                  std::vector<std::string>* remarks)
{
    pp->PPLInitialise(0, 2500, 1250, 1, 1, 0, 0);
    pp->PPLSetDecimalPlaces(decimals);
    pp->PPLRelativeMotion();
    std::vector<ReadContour> out;
    bool inContour = false;
    double x = 0, y = 0;
    std::istringstream in(program);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int32_t position = 0;
        while (NCArgList* record = pp->PPLParse(line.c_str(), &position)) {
            if (record->code == 1) {
                std::string text = record->text ? record->text : "";
                if (remarks)
                    remarks->push_back(text);
                inContour = text == "PIERCE";
                if (inContour)
                    out.push_back(ReadContour{x, y, {}});
            } else if (record->code == 6 || record->code == 7) {
                EXPECT_NEAR(x, record->Get(0), 1e-9);   // each move starts where the last ended
                EXPECT_NEAR(y, record->Get(1), 1e-9);
                x = record->Get(2);
                y = record->Get(3);
                if (inContour)
                    out.back().points.emplace_back(x, y);
            }
            pp->PPLDiscard(record);
        }
    }
    return out;
}

} // namespace

// Read back by the ESSI reader, the relative program's contours start at
// their pierce points and close there within one unit.
TEST(EssiPlugin, RelativeOutputReadsBackAsClosedContours)
{
    PostProcessorHost host;
    std::string plugin = std::string(VOK_POSTPROCESSOR_FOLDER) + "VokEssi.dll";
    ASSERT_TRUE(host.Load(WapWide(plugin).c_str(), nullptr, false, nullptr));
    VokTestFolder folder{"EssiRead"};
    std::string path = AnsiText(folder.Path(u"sheet.esi").c_str()).CStr();
    WriteSheet(host.Library(), WapWide(path), u"JOB 12", true, 1);
    std::vector<std::string> remarks;
    std::vector<ReadContour> contours = ReadEssi(host.Library(), WapRead(path), 1, &remarks);
    ASSERT_EQ(2u, contours.size());
    const double pierces[2][2] = {{350, 250}, {100, 100}};
    for (size_t c = 0; c < contours.size(); ++c) {
        EXPECT_NEAR(pierces[c][0], contours[c].x0, 1) << c;
        EXPECT_NEAR(pierces[c][1], contours[c].y0, 1) << c;
        ASSERT_FALSE(contours[c].points.empty());
        // The hole's contour is followed by the traverse to the outline.
        const std::pair<double, double>& end =
            contours[c].points[contours[c].points.size() - (c + 1 < contours.size() ? 2 : 1)];
        EXPECT_NEAR(contours[c].x0, end.first, 1) << c;
        EXPECT_NEAR(contours[c].y0, end.second, 1) << c;
    }
    // The corner of the outline, and remarks read as their texts.
    EXPECT_NEAR(500, contours[1].points[0].first, 1e-6);
    EXPECT_NEAR(100, contours[1].points[0].second, 1e-6);
    EXPECT_EQ((std::vector<std::string>{"PROGRAM 1", "JOB 12", "HOME=BOTTOM LEFT", "METRIC", "RELATIVE",
                                        "PART PLATE (A)", "PIERCE", "PIERCE", "PARK", "END OF SHEET"}),
              remarks);
}
