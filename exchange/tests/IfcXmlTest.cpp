/*
 * Exports coloured boxes with property sets to ifcXML, imports them again and compares the two.
 * Box makes the shells and ExpectSameProducts does the comparison, so the plain, zipped and binary
 * forms and a file in inches all meet the same demands. Other tests look into the written text, to
 * see that equal data is written once and that an empty export still has its frame. Each imported
 * root belongs to the test, which deletes it after the last use of its sub-shells.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EzdxfProbe.h"
#include "exchange/ifc/IfcOptions.h"
#include "exchange/ifc/IfcXmlContext.h"
#include "exchange/toolkit/bFile.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokPropertySet.h"
#include "persist/VokFile.h"

namespace {

// A box of six quads from (0,0,0) to size, placed at offset.
Shell3D* Box(const Point3D& size, const Point3D& offset, const char16_t* tag)
{
    Shell3D* s = new Shell3D(0);
    const double x = size.x, y = size.y, z = size.z;
    // The corners of each face run counter-clockwise seen from outside, so the normals point
    // outwards. For the bottom, (0,y,0) x (x,0,0) points down the z axis.
    const Point3D faces[6][4] = {
        { { 0, 0, 0 }, { 0, y, 0 }, { x, y, 0 }, { x, 0, 0 } }, { { 0, 0, z }, { x, 0, z }, { x, y, z }, { 0, y, z } },
        { { 0, 0, 0 }, { x, 0, 0 }, { x, 0, z }, { 0, 0, z } }, { { x, 0, 0 }, { x, y, 0 }, { x, y, z }, { x, 0, z } },
        { { x, y, 0 }, { 0, y, 0 }, { 0, y, z }, { x, y, z } }, { { 0, y, 0 }, { 0, 0, 0 }, { 0, 0, z }, { 0, y, z } },
    };
    for (const auto& f : faces)
        s->AddPolygon(f, 4, 0, nullptr, 0, nullptr, false);
    // The offset goes into the transform and the corners stay local. Boxes of one size therefore
    // have the same faces wherever they stand, which is what lets the export share their geometry.
    Matrix3D m;
    m.SetOrigin(offset);
    s->SetTransform(m);
    s->SetTag(tag);
    s->SetDescription(u"a box");
    s->SetSurfaceColour(RGBColour(255, 127, 0));
    VokPropertySet* set = new VokPropertySet(u"Pset_Box");
    VokProperty* width = new VokProperty(u"Width");
    // The width follows the size, so boxes of one size get equal property sets and a box of
    // another size does not.
    width->value.SetNumber(size.x);
    width->unit = UnitCode(IfcUnit::Millimetre);
    set->properties.InsertAt(width, -1);
    VokProperty* code = new VokProperty(u"Code");
    // The accented letter and the angle brackets have to be encoded in XML and come back
    // unchanged.
    code->value.Set(VokText(u"B\u00e9<1>"), 0, false);
    set->properties.InsertAt(code, -1);
    s->MergePropertySet(set);
    return s;
}

class IfcXmlTest : public ::testing::Test
{
protected:
    VokTestFolder m_temp{"IfcXmlTest"};

    void SetUp() override
    {
        // A and B differ in place and tag alone, while C also differs in size. The expected counts
        // of shared elements rest on this.
        m_shells.InsertAt(Box(Point3D(100, 200, 300), Point3D(1000, 0, 0), u"A"), -1);
        m_shells.InsertAt(Box(Point3D(100, 200, 300), Point3D(0, 5000, 10), u"B"), -1);
        m_shells.InsertAt(Box(Point3D(50, 50, 50), Point3D(-20, -30, 0), u"C"), -1);
    }

    // Looks at the direct children of the root; the shell found still belongs to the root.
    static Shell3D* ByTag(Shell3D* root, const char16_t* tag)
    {
        for (int32_t i = 0; i < root->SubShellCount(); ++i)
            if (root->SubShellAt(i)->GetTag() == VokText(tag))
                return root->SubShellAt(i);
        return nullptr;
    }

    // Every product reads back with its box, colour and property set.
    void ExpectSameProducts(Shell3D* root)
    {
        ASSERT_TRUE(root);
        ASSERT_EQ(3, root->SubShellCount());
        for (int32_t i = 0; i < m_shells.Count(); ++i) {
            Shell3D* original = m_shells.At(i);
            // The products are matched by tag, so the order in which the import lists them does
            // not matter.
            Shell3D* back = ByTag(root, original->GetTag().CStr());
            ASSERT_TRUE(back) << i;
            // Each box is taken under its shell's own transform, so a lost or swapped placement
            // shows even between A and B, whose faces are equal.
            const Rect3D a = original->GetBox(&original->GetTransformOrIdentity(), false);
            const Rect3D b = back->GetBox(&back->GetTransformOrIdentity(), false);
            EXPECT_NEAR(a.xMin, b.xMin, 0.01);
            EXPECT_NEAR(a.yMin, b.yMin, 0.01);
            EXPECT_NEAR(a.zMin, b.zMin, 0.01);
            EXPECT_NEAR(a.xMax, b.xMax, 0.01);
            EXPECT_NEAR(a.yMax, b.yMax, 0.01);
            EXPECT_NEAR(a.zMax, b.zMax, 0.01);
            EXPECT_EQ(original->FacetCount(), back->FacetCount());
            EXPECT_EQ(VokText(u"a box"), back->GetDescription());
            EXPECT_EQ(original->GetGlobalId().high, back->GetGlobalId().high);
            ASSERT_TRUE(back->HasSurfaceColour());
            // The colour must come back exactly, although IFC stores its parts as fractions of
            // one.
            EXPECT_EQ(original->GetSurfaceColour().Word(), back->GetSurfaceColour().Word());
            VokPropertySet* set = back->FindPropertySet(u"Pset_Box");
            ASSERT_TRUE(set);
            EXPECT_NEAR(original->FindPropertySet(u"Pset_Box")->FindByName(u"Width")->value.GetNumber(),
                        set->FindByName(u"Width")->value.GetNumber(), 1e-9);
            EXPECT_EQ(VokText(u"B\u00e9<1>"), set->FindByName(u"Code")->value.GetText());
        }
    }

    DynPtrArray<Shell3D> m_shells{ true };
};

} // namespace

TEST_F(IfcXmlTest, ExportPassesXmllintAndReadsBackTheSameProducts)
{
    // A gets an id before the export, so the comparison afterwards checks that a given id is kept
    // and not replaced by a new one.
    m_shells.At(0)->GlobalIdLow() = 42;
    m_shells.At(0)->StampGlobalIdHigh();
    const std::u16string path = m_temp.Path(u"model.ifcXML");
    ASSERT_TRUE(IfcXmlExport(path.c_str(), nullptr, &m_shells));
    const std::string command = "xmllint --noout '" + ezdxf_probe::UnixPath(path) + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        output += buffer;
    EXPECT_EQ(0, pclose(p)) << output;
    // Stricter than the exit code alone: xmllint can print a warning and still return 0.
    EXPECT_EQ("", output);

    VokText errors;
    Shell3D* root = IfcXmlImport(path.c_str(), &errors);
    ExpectSameProducts(root);
    EXPECT_TRUE(errors.IsEmpty());
    delete root;
}

TEST_F(IfcXmlTest, EqualShellsShareOneBrepAndEqualSetsOneRelation)
{
    const std::u16string path = m_temp.Path(u"shared.ifcXML");
    ASSERT_TRUE(IfcXmlExport(path.c_str(), nullptr, &m_shells));
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    std::string text(size_t(f.Size()), '\0');
    f.Read(&text[0], text.size());
    f.Close();
    // Moves on by one character after each match. The " id=" in the searched names keeps elements
    // with a longer name out of the count.
    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // A and B are equal boxes of one colour; C differs in size.
    EXPECT_EQ(2, count("<IfcFacetedBrep id="));
    EXPECT_EQ(1, count("<IfcPresentationStyleAssignment id="));
    // Width is 100 in A and B and 50 in C, which makes two different sets. Each set has one
    // relation, and A and B are both listed in theirs.
    EXPECT_EQ(2, count("<IfcPropertySet id="));
    EXPECT_EQ(2, count("<IfcRelDefinesByProperties id="));
    // The frame comes with fixed ids: the storey is i21 here and also in the empty export below.
    EXPECT_NE(std::string::npos, text.find("<IfcPerson id=\"i1\">"));
    EXPECT_NE(std::string::npos, text.find("<IfcBuildingStorey id=\"i21\">"));

    Shell3D* root = IfcXmlImport(path.c_str());
    // Sharing must not merge products: three shells still come back, each with its own place and
    // tag.
    ExpectSameProducts(root);
    delete root;
}

TEST_F(IfcXmlTest, ZippedAndBinaryFormsAndTheDeclaredUnit)
{
    // The export takes no format argument, so the file's extension is what selects the zipped or
    // the binary form.
    const std::u16string zipped = m_temp.Path(u"model.ifczip");
    ASSERT_TRUE(IfcXmlExport(zipped.c_str(), nullptr, &m_shells));
    {
        // The one entry is named after the file.
        bFile zip(zipped.c_str());
        // The inner block closes the archive again before the import opens the same file.
        ASSERT_EQ(1, zip.Open(bFile::Read | bFile::Text | bFile::Zip));
    }
    Shell3D* fromZip = IfcXmlImport(zipped.c_str());
    ExpectSameProducts(fromZip);
    delete fromZip;

    const std::u16string binary = m_temp.Path(u"model.BIX");
    ASSERT_TRUE(IfcXmlExport(binary.c_str(), nullptr, &m_shells));
    Shell3D* fromBinary = IfcXmlImport(binary.c_str());
    ExpectSameProducts(fromBinary);
    delete fromBinary;

    // Written in inches, the file says inches: read back in millimetres.
    const int32_t saved = g_ifcFileUnits;
    // The setting applies to the export alone and is put back before the import, so the reader has
    // to learn the unit from the file. A side of 100 mm is about 3.937 inches, and the rounding on
    // the way back stays within the 0.01 allowed.
    g_ifcFileUnits = IfcUnit::Inch;
    const std::u16string inches = m_temp.Path(u"inch.ifcXML");
    ASSERT_TRUE(IfcXmlExport(inches.c_str(), nullptr, &m_shells));
    g_ifcFileUnits = saved;
    Shell3D* fromInches = IfcXmlImport(inches.c_str());
    ExpectSameProducts(fromInches);
    delete fromInches;

    // The folder does not exist, and the export has to say so by returning false.
    EXPECT_FALSE(IfcXmlExport(m_temp.Path(u"missing/x.ifcXML").c_str(), nullptr, &m_shells));
}

TEST(IfcXmlUnits, MassesAndTimesKeepTheirQuantityInPropertiesAndQuantities)
{
    VokTestFolder temp("IfcXmlUnits");
    DynPtrArray<Shell3D> shells(true);
    Shell3D* box = Box(Point3D(10, 10, 10), Point3D(0, 0, 0), u"M");
    VokPropertySet* values = new VokPropertySet(u"Pset_Weights");
    VokPropertySet* quantities = new VokPropertySet(u"Qto_Weights", 1);
    // Both sets get the same values, so any difference after the import comes from the way the set
    // was written. The properties are made anew in each round, as a set holds pointers to its own.
    for (VokPropertySet* set : {values, quantities}) {
        VokProperty* mass = new VokProperty(u"Mass");
        mass->value.SetNumber(12.5);
        mass->unit = UnitCode(IfcUnit::Kilogram);
        set->properties.InsertAt(mass, -1);
        VokProperty* time = new VokProperty(u"Time");
        time->value.SetNumber(90);
        time->unit = UnitCode(IfcUnit::Second);
        set->properties.InsertAt(time, -1);
        box->MergePropertySet(set);
    }
    shells.InsertAt(box, -1);
    const std::u16string path = temp.Path(u"units.ifcXML");
    ASSERT_TRUE(IfcXmlExport(path.c_str(), nullptr, &shells));
    Shell3D* root = IfcXmlImport(path.c_str());
    ASSERT_TRUE(root);
    ASSERT_EQ(1, root->SubShellCount());
    for (const char16_t* name : {u"Pset_Weights", u"Qto_Weights"}) {
        SCOPED_TRACE(VokTestNarrow(name));
        VokPropertySet* set = root->SubShellAt(0)->FindPropertySet(name);
        ASSERT_TRUE(set);
        VokProperty* mass = set->FindByName(u"Mass");
        VokProperty* time = set->FindByName(u"Time");
        ASSERT_TRUE(mass && time);
        // No tolerance is needed for 12.5 and 90, which a double holds exactly. A length factor
        // applied by mistake, or seconds turned into another time unit, would show here.
        EXPECT_DOUBLE_EQ(12.5, mass->value.GetNumber());
        EXPECT_EQ(int32_t(IfcUnit::Kilogram), int32_t(mass->unit));
        EXPECT_DOUBLE_EQ(90, time->value.GetNumber());
        EXPECT_EQ(int32_t(IfcUnit::Second), int32_t(time->unit));
    }
    delete root;
}

TEST(IfcXmlFrame, AnEmptyExportStillWritesTheWholeFrame)
{
    VokTestFolder temp("IfcXmlFrame");
    const std::u16string path = temp.Path(u"empty.ifcXML");
    // Both lists are null, not merely empty, and the export must still succeed.
    ASSERT_TRUE(IfcXmlExport(path.c_str(), nullptr, nullptr));
    VokFile f(path.c_str());
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    std::string text(size_t(f.Size()), '\0');
    f.Read(&text[0], text.size());
    f.Close();
    int aggregates = 0;
    for (size_t at = text.find("<IfcRelAggregates>"); at != std::string::npos; at = text.find("<IfcRelAggregates>", at + 1))
        ++aggregates;
    EXPECT_EQ(3, aggregates);
    EXPECT_NE(std::string::npos, text.find("<IfcBuildingStorey id=\"i21\">"));
    EXPECT_NE(std::string::npos, text.find("<IfcRelContainedInSpatialStructure id=\"i22\">"));
    // The containment relation is written even with nothing to contain, and its set is then a
    // single closed tag.
    EXPECT_NE(std::string::npos, text.find("<RelatedElements exp:cType=\"set\"/>"));
    EXPECT_EQ(std::string::npos, text.find("IfcRelDefinesByProperties"));
    VokText errors;
    Shell3D* root = IfcXmlImport(path.c_str(), &errors);
    // An empty model gives a root without children; a null root would mean that the import had
    // failed.
    ASSERT_TRUE(root);
    EXPECT_EQ(0, root->SubShellCount());
    EXPECT_TRUE(errors.IsEmpty()) << VokTestNarrow(errors.CStr());
    delete root;
}
