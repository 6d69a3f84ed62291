#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"
#include "geometry/elements/TextDef.h"
#include "geometry/tests/FlatTestParts.h"
#include "job/itemprops/DefDrawContext.h"
#include "persist/VokFile.h"

using flattest::PlateWithHoles;
using flattest::Polyline;
using flattest::Rectangle;

namespace {

Section* Lead(int type, double x0, double y0, double x1, double y1)
{
    Section* s = new Section(u"CT1", 1);
    s->type = type;
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    return s;
}

// Entity type -> count, and the layers (group 8) the entities name.
struct DxfEntities {
    std::map<std::string, int> count;
    std::vector<std::string> layers;
    int Total() const
    {
        int n = 0;
        for (const auto& c : count)
            n += c.second;
        return n;
    }
};

std::string ReadBytes(const std::u16string& path)
{
    VokFile file(path.c_str());
    if (!file.Open(VokFile::ModeRead))
        return std::string();
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    file.Close();
    return bytes;
}

DxfEntities ReadEntities(const std::u16string& path)
{
    const std::string bytes = ReadBytes(path);
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    DxfEntities out;
    bool inEntities = false;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string& code = lines[i];
        const std::string& value = lines[i + 1];
        if (code == "  2" && value == "ENTITIES")
            inEntities = true;
        else if (inEntities && code == "  0" && value == "ENDSEC")
            break;
        else if (inEntities && code == "  0")
            ++out.count[value];
        else if (inEntities && code == "  8")
            out.layers.push_back(value);
    }
    return out;
}

class PartOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.Made()); }

    std::u16string Path(const char16_t* name) const { return m_temp.Path(name); }
    int FilesInFolder() const { return m_temp.FileCount(); }

    VokTestFolder m_temp{"PartOutputTest"};
    const std::u16string& m_folder = m_temp.Folder();
};

// The database's layers replaced by one layer named "HOLES".
class HoleLayer
{
public:
    HoleLayer() : m_old(VokDatabase::Get()->layers)
    {
        m_layers.SetLayer(m_layers.FreeSlot(),
                          new LayerInfo(u"HOLES", u"", u"Holes", RGBColour(), 0, nullptr));
        VokDatabase::Get()->layers = &m_layers;
    }
    ~HoleLayer() { VokDatabase::Get()->layers = m_old; }

private:
    LayerDatabase m_layers;
    LayerDatabase* m_old;
};

} // namespace

TEST_F(PartOutputTest, DxfFileHoldsEveryContourWithoutLeadsUnlessAsIs)
{
    HoleLayer layer;
    std::unique_ptr<Part> plate(PlateWithHoles());
    plate->IslandAt(0)->InsertSection(Lead(Section::TypeLeadIn, -5, 0, 0, 0), 0);
    plate->IslandAt(1)->layerIndex = 1;

    const std::u16string path = Path(u"plate.dxf");
    ASSERT_TRUE(plate->WriteDxfFile(path.c_str(), false, 0));
    DxfEntities read = ReadEntities(path);
    EXPECT_EQ(8, read.count["LINE"]);
    EXPECT_EQ(1, read.count["CIRCLE"]);
    EXPECT_EQ(9, read.Total());
    // The Part itself keeps its lead.
    EXPECT_EQ(2, plate->IslandAt(0)->Count());

    ASSERT_TRUE(plate->WriteDxfFile(path.c_str(), true, 0));
    read = ReadEntities(path);
    EXPECT_EQ(9, read.count["LINE"]);
    ASSERT_EQ(10u, read.layers.size());
    // Outline (lead first), then the square hole on its layer, then the round hole.
    const char* expected[] = {"0", "0", "0", "0", "0", "HOLES", "HOLES", "HOLES", "HOLES", "0"};
    for (size_t i = 0; i < read.layers.size(); ++i)
        EXPECT_EQ(expected[i], read.layers[i]) << i;
    EXPECT_EQ(1, FilesInFolder());
}

TEST_F(PartOutputTest, FailedDxfWriteLeavesTheOldFile)
{
    std::unique_ptr<Part> plate(PlateWithHoles());
    const std::u16string path = Path(u"old.dxf");
    {
        VokFile old(path.c_str());
        ASSERT_TRUE(old.Open(VokFile::ModeWrite));
        old.Write("previous", 8);
        ASSERT_TRUE(old.Close());
    }
    // A target held open by another program cannot be replaced.
    HANDLE held = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(plate->WriteDxfFile(path.c_str(), true, 0));
    CloseHandle(held);
    EXPECT_EQ("previous", ReadBytes(path));
    EXPECT_EQ(1, FilesInFolder());

    EXPECT_FALSE(plate->WriteDxfFile(Path(u"missing/part.dxf").c_str(), true, 0));
    EXPECT_FALSE(plate->WriteDxfFile(nullptr, true, 0));
    EXPECT_EQ(1, FilesInFolder());
}

TEST(PartOutputLeadsTest, OverlapOfLeadInAndLeadOutIsCutOutOfBoth)
{
    // Lead-in from (-10, 0) into the corner, lead-out back over it to (-6, 0).
    Part part;
    Island* island = Rectangle(Island::Outer, 0, 0, 100, 50);
    island->InsertSection(Lead(Section::TypeLeadIn, -10, 0, 0, 0), 0);
    island->InsertSection(Lead(Section::TypeLeadOut, 0, 0, -6, 0), -1);
    part.InsertIsland(island);
    part.InsertIsland(Rectangle(Island::Inner, 10, 10, 20, 20));

    EXPECT_TRUE(part.RemoveLeadOverlaps(0.5));
    ASSERT_EQ(2, island->Count());
    Section* leadIn = island->SectionAt(0);
    EXPECT_TRUE(leadIn->IsLeadIn());
    ASSERT_EQ(1, leadIn->Count());
    EXPECT_NEAR(4, leadIn->ElementAt(0)->PathLength(), 1e-9);
    EXPECT_NEAR(-6, leadIn->ElementAt(0)->EndPoint().X(), 1e-9);
    EXPECT_NEAR(300, island->GetLength(Part::CutProfile), 1e-9);
    // Nothing left to cut.
    EXPECT_FALSE(part.RemoveLeadOverlaps(0.5));
}

TEST(PartOutputLeadsTest, ShortContourPiecesGoAndTheirGapIsBridged)
{
    // The outline ends in a 0.3 long piece; the leads overlap by 2.
    Island island(Island::Outer);
    const double pts[6][2] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}, {0.3, 0}, {0, 0}};
    island.InsertSection(Polyline(pts, 6, false));
    island.InsertSection(Lead(Section::TypeLeadIn, 0, -8, 0, 0), 0);
    island.InsertSection(Lead(Section::TypeLeadOut, 0, 0, 0, -2), -1);

    EXPECT_TRUE(island.RemoveLeadOverlaps(0.5));
    EXPECT_NEAR(300, island.GetLength(Part::CutProfile), 1e-9);
    int bridges = 0;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (section->kerf != 0)
            continue;
        ++bridges;
        EXPECT_TRUE(section->ToolName(0).Equals(VokText(u"CT")));
        ASSERT_EQ(1, section->Count());
        EXPECT_NEAR(0.3, section->ElementAt(0)->PathLength(), 1e-9);
    }
    EXPECT_EQ(1, bridges);
    // The lead-out lay wholly on the lead-in and is gone.
    DynArray<int32_t> ins, outs;
    EXPECT_FALSE(island.CollectLeadSections(ins, outs));
    EXPECT_EQ(1, ins.Count());
    EXPECT_EQ(0, outs.Count());

    Island plain(Island::Outer);
    plain.InsertSection(Polyline(pts, 6, false));
    EXPECT_FALSE(plain.RemoveLeadOverlaps(0.5));
    EXPECT_EQ(1, plain.Count());
}

TEST(PartOutputLeadsTest, TextOutlinesNeedTheFlatPartFont)
{
    Part part;
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"NT0", 0);
    s->InsertElement(new TextDef(VokText(u"A1"), 0, 0, 10, TextDef::JustifyLeft, 0, 1, 0));
    island->InsertSection(s);
    part.InsertIsland(island);
    DefDrawContext context;
    EXPECT_FALSE(part.DrawTextOutlines(context, nullptr, nullptr));
    EXPECT_FALSE(island->DrawTextOutlines(context, nullptr, nullptr));
}
