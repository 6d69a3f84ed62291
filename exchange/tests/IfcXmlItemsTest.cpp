// ifcXML export of job items: each item a product of its IFC kind, named by
// its description and number, placed by its matrix; read back by the
// program's own import.
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"
#include "testing/patternbench/PatternBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EzdxfProbe.h"
#include "exchange/ifc/IfcOptions.h"
#include "exchange/ifc/IfcXmlContext.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/VokFile.h"

namespace {

// One row for each item to build. Rows 2 and 4 share pattern and service type, so they must export
// as the same IFC kind although one is turned and the other mirrored.
struct ItemCase
{
    int32_t pattern;
    int32_t serviceType;
    const char16_t* number;
    const char16_t* description;
    double turn;      // about Z, degrees
    Point3D at;
    // Negates the x axis, which turns a left-handed shape into a right-handed one; its faces must
    // still land in the right place after the import.
    bool mirrored;
};

// The rows cover no turn, a right angle, an oblique turn and a mirrored item. The numbers must
// differ from each other, because a product is found again by the tag made from its item's number.
const ItemCase kItems[] = {
    {1, 1, u"1", u"Straight", 0, {1000, 0, 0}, false},
    {3, 1, u"2", u"Bend", 90, {0, 2000, 500}, false},
    {40, 38, u"3", u"Round end", 30, {-1500, -700, 0}, false},
    {3, 1, u"4", u"Bend, handed", 0, {3000, 3000, 0}, true},
};

// Gives an empty string when the file cannot be opened, so a search in the result then finds
// nothing and the calling test fails.
std::string ReadText(const std::u16string& path)
{
    VokFile f(path.c_str());
    if (!f.Open(VokFile::ModeRead))
        return std::string();
    std::string text(size_t(f.Size()), '\0');
    f.Read(&text[0], text.size());
    f.Close();
    return text;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Narrow(const VokText& t)
{
    return VokTestNarrow(t.CStr());
}

class IfcXmlItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPatternBench();
        uint64_t n = 0;
        for (const ItemCase& c : kItems) {
            auto made = std::make_unique<BenchItem>(c.pattern);
            // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
            // all four items being there.
            ASSERT_TRUE(made->IsMade()) << c.pattern;
            ItemStruct* item = made->GetItem();
            item->serviceType = c.serviceType;
            item->number = c.number;
            item->description = c.description;
            // The counter gives each item its own creation stamp and handle (1001 to 1004), so
            // that no two items look alike to the export.
            item->created = 0x01D9000000000000ull + (++n << 20);
            item->handle = 1000 + n;
            Matrix3D m;
            m.SetRotationZ(c.turn * M_PI / 180.0);
            if (c.mirrored)
                m.ScaleAxes(-1, 1, 1);
            // The origin is set last, so that neither the turn nor the mirroring acts on it.
            m.SetOrigin(c.at);
            item->SetTransform(m);
            // ItemBox reads the finished model, so it has to exist before a test starts.
            ASSERT_TRUE(made->GetPattern()->MakeModel3D());
            m_items.InsertAt(item, -1);
            // m_items holds the bare pointer taken from this BenchItem, so the BenchItem must be
            // kept for as long as the list is used.
            m_made.push_back(std::move(made));
        }
    }

    // The world box of the corners of the item's model faces.
    static Rect3D ItemBox(ItemStruct& item)
    {
        Matrix3D m;
        item.GetTransform(m);
        const Pattern3D* model = item.GetEndModel();
        // The strip faces are appended to an array of their own; the second array then gathers
        // them with the model's faces. Both arrays must live until the loop is done.
        DynPtrArray<Facet3D> strips(true);
        model->AppendStripFaces(strips);
        DynPtrArray<Facet3D> faces(false);
        faces.AppendAll(model->Faces());
        faces.AppendAll(strips);
        Rect3D box;
        // The first corner sets all six sides. Starting from the box's initial values instead
        // could stretch it to a point that no face touches.
        bool first = true;
        for (int32_t i = 0; i < faces.Count(); ++i)
            for (int32_t k = 0; faces.Items()[i] && k < 4; ++k) {
                Point3D p = faces.Items()[i]->GetCorner(k);
                // Each corner is moved before it is measured. Moving a finished local box would
                // give too large a result for the item turned by 30 degrees.
                m.TransformPoint(p);
                if (first) {
                    box.xMin = box.xMax = p.x;
                    box.yMin = box.yMax = p.y;
                    box.zMin = box.zMax = p.z;
                    first = false;
                }
                box.xMin = std::min(box.xMin, p.x);
                box.yMin = std::min(box.yMin, p.y);
                box.zMin = std::min(box.zMin, p.z);
                box.xMax = std::max(box.xMax, p.x);
                box.yMax = std::max(box.yMax, p.y);
                box.zMax = std::max(box.zMax, p.z);
            }
        return box;
    }

    static Shell3D* ByTag(Shell3D* root, const VokText& tag)
    {
        for (int32_t i = 0; i < root->SubShellCount(); ++i)
            if (root->SubShellAt(i)->GetTag() == tag)
                return root->SubShellAt(i);
        return nullptr;
    }

    // Declared first, so it is built before the items and destroyed after them.
    BenchDatabase m_database;
    VokTestFolder m_temp{"IfcXmlItemsTest"};
    std::vector<std::unique_ptr<BenchItem>> m_made;
    DynPtrArray<ItemStruct> m_items{false};
};

} // namespace

TEST_F(IfcXmlItemsTest, ItemsReadBackAsProductsOfTheirKindNameAndPlace)
{
    const std::u16string path = m_temp.Path(u"job.ifcXML");
    VokText errors;
    ASSERT_TRUE(IfcXmlExport(path.c_str(), &m_items, nullptr, &errors)) << Narrow(errors);

    // xmllint must be installed where the tests run. With --noout it prints nothing but
    // complaints, and 2>&1 sends them into the pipe, which otherwise carries standard output
    // alone.
    const std::string command = "xmllint --noout '" + ezdxf_probe::UnixPath(path) + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    std::string lint;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        lint += buffer;
    EXPECT_EQ(0, pclose(p)) << lint;

    // Each item is an element of its kind, tagged with its number.
    const std::string text = ReadText(path);
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        ItemStruct* item = m_items.At(i);
        const std::string kind = VokTestNarrow(item->GetIfcEntityName());
        const size_t tag = text.find("<Tag>" + Narrow(item->number) + "</Tag>");
        ASSERT_NE(std::string::npos, tag) << i;
        // The product that holds the tag: the last product element before it.
        size_t start = text.rfind("<IfcFlow", tag);
        // An item without a flow kind of its own may be written as a proxy. Of the two candidates
        // the later one is nearer to the tag, so that is the element holding it.
        const size_t proxy = text.rfind("<IfcBuildingElementProxy", tag);
        if (proxy != std::string::npos && (start == std::string::npos || proxy > start))
            start = proxy;
        ASSERT_NE(std::string::npos, start) << i;
        // The 5 covers "<" and " id=": for IfcFlowFitting, 14 letters long, 19 characters are
        // compared. This also rules out a longer kind that merely starts the same.
        EXPECT_EQ("<" + kind + " id=", text.substr(start, kind.size() + 5)) << i;
    }
    // 2 + 1 + 1 makes four, so all the items have a flow kind and none fell back to a proxy.
    EXPECT_EQ(2, Count(text, "<IfcFlowFitting id="));
    EXPECT_EQ(1, Count(text, "<IfcFlowTerminal id="));
    EXPECT_EQ(1, Count(text, "<IfcFlowSegment id="));

    // The caller owns the imported root; its sub-shells are borrowed from it and must not be used
    // after the delete.
    Shell3D* root = IfcXmlImport(path.c_str(), &errors);
    ASSERT_TRUE(root);
    EXPECT_TRUE(errors.IsEmpty()) << Narrow(errors);
    ASSERT_EQ(m_items.Count(), root->SubShellCount());
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        ItemStruct* item = m_items.At(i);
        SCOPED_TRACE(Narrow(item->description));
        Shell3D* back = ByTag(root, item->number);
        ASSERT_TRUE(back);
        EXPECT_EQ(item->description, back->GetDescription());
        const ShellGlobalId id = back->GetGlobalId();
        EXPECT_EQ(Narrow(item->GetGuidText(true)), Narrow(IfcGlobalIdText(IfcGlobalId{id.high, id.low})));
        // This box comes from the item's own faces and matrix, not from the exporter, so a
        // placement error in the export cannot cancel itself out.
        const Rect3D a = ItemBox(*item);
        const Rect3D b = back->GetBox(&back->GetTransformOrIdentity(), true);
        EXPECT_NEAR(a.xMin, b.xMin, 0.05);
        EXPECT_NEAR(a.yMin, b.yMin, 0.05);
        EXPECT_NEAR(a.zMin, b.zMin, 0.05);
        EXPECT_NEAR(a.xMax, b.xMax, 0.05);
        EXPECT_NEAR(a.yMax, b.yMax, 0.05);
        EXPECT_NEAR(a.zMax, b.zMax, 0.05);
    }
    delete root;
}

TEST_F(IfcXmlItemsTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile)
{
    // A folder where the file should go: the write cannot replace it.
    const std::u16string folder = m_temp.Path(u"taken.ifcXML");
    ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()), nullptr));
    VokText errors;
    EXPECT_FALSE(IfcXmlExport(folder.c_str(), &m_items, nullptr, &errors));
    EXPECT_FALSE(errors.IsEmpty());

    // An existing file is replaced whole.
    const std::u16string target = m_temp.Path(u"old.ifcXML");
    ASSERT_TRUE(ezdxf_probe::SaveBytes(target, "old"));
    ASSERT_TRUE(IfcXmlExport(target.c_str(), &m_items, nullptr));
    // The XML header at position 0 shows that the old three bytes are gone, not added to.
    EXPECT_EQ(0u, ReadText(target).find("<?xml"));

    WIN32_FIND_DATAW found;
    // Searches for temporary files, whose names begin with VOK, beside the targets. It runs after
    // both exports, so it covers the failed one and the successful one.
    HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>(m_temp.Path(u"VOK*").c_str()), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find) << "a temporary file was left";
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST_F(IfcXmlItemsTest, RebuiltModelsAreWrittenAndTheItemsKeepTheirOwn)
{
    // These pointers are compared later but not followed: an equal address shows that the item
    // still has the model it had before.
    std::vector<Pattern3D*> before;
    for (int32_t i = 0; i < m_items.Count(); ++i)
        before.push_back(m_items.At(i)->pattern->model3D);
    const std::u16string path = m_temp.Path(u"rebuilt.ifcXML");
    {
        // The block ends the context before the models are compared and the file is read, so
        // whatever its destructor does has happened by then.
        IfcXmlContext context(path.c_str());
        ASSERT_TRUE(context.Write(nullptr, &m_items, nullptr, true, nullptr));
    }
    for (int32_t i = 0; i < m_items.Count(); ++i)
        EXPECT_EQ(before[size_t(i)], m_items.At(i)->pattern->model3D) << i;

    Shell3D* root = IfcXmlImport(path.c_str());
    ASSERT_TRUE(root);
    ASSERT_EQ(m_items.Count(), root->SubShellCount());
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        Shell3D* back = ByTag(root, m_items.At(i)->number);
        ASSERT_TRUE(back) << i;
        // The item's own model is the measure here: the rebuilt one in the file has to fill the
        // same space.
        const Rect3D a = ItemBox(*m_items.At(i));
        const Rect3D b = back->GetBox(&back->GetTransformOrIdentity(), true);
        EXPECT_NEAR(a.xMin, b.xMin, 0.05) << i;
        EXPECT_NEAR(a.yMax, b.yMax, 0.05) << i;
        EXPECT_NEAR(a.zMax, b.zMax, 0.05) << i;
    }
    delete root;
}
