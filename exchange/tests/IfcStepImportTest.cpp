/*
 * Writes a small STEP model to a temporary folder, reads it with IfcStepFile and checks the shells
 * that come out. One model text serves all tests: the first reads it as it is, the others change a
 * single record through Replace to switch the length unit or to break the file. Expected boxes are
 * in world coordinates, so they cover the whole chain of placements from storey to product. The
 * unit setting g_ifcFileUnits is global and shared between tests, so the test that changes it
 * restores it.
 */
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"

#include <cstring>
#include <string>

#include "exchange/ifc/IfcOptions.h"
#include "exchange/ifc/IfcStepFile.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokPropertySet.h"
#include "persist/VokFile.h"

namespace {

// A storey 3000 up holding a wall (an extruded rectangle with an opening)
// and a proxy box of faceted faces with a property set and a colour; the
// proxy is also a part of the storey's aggregation.
const char* const kModel =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
    "FILE_NAME('wall.ifc','2024-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n"
    "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
    "#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
    "#3=IFCUNITASSIGNMENT((#2,#1));\n"
    "#10=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(),#3);\n"
    "#20=IFCCARTESIANPOINT((0.,0.,0.));\n#21=IFCDIRECTION((0.,0.,1.));\n#22=IFCDIRECTION((1.,0.,0.));\n"
    "#23=IFCAXIS2PLACEMENT3D(#20,#21,#22);\n#24=IFCLOCALPLACEMENT($,#23);\n"
    "#25=IFCCARTESIANPOINT((0.,0.,3000.));\n#26=IFCAXIS2PLACEMENT3D(#25,$,$);\n#27=IFCLOCALPLACEMENT(#24,#26);\n"
    "#30=IFCBUILDINGSTOREY('2Fo$qZ3Lf9MfUOfa0Gf$m5',$,'Level 1',$,$,#27,$,$,.ELEMENT.,3000.);\n"
    // the wall
    "#40=IFCCARTESIANPOINT((1000.,2000.,0.));\n#41=IFCAXIS2PLACEMENT3D(#40,$,$);\n#42=IFCLOCALPLACEMENT(#27,#41);\n"
    "#43=IFCCARTESIANPOINT((2000.,100.));\n#44=IFCAXIS2PLACEMENT2D(#43,$);\n"
    "#45=IFCRECTANGLEPROFILEDEF(.AREA.,$,#44,4000.,200.);\n"
    "#46=IFCEXTRUDEDAREASOLID(#45,#23,#21,3000.);\n"
    "#47=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#46));\n"
    "#48=IFCPRODUCTDEFINITIONSHAPE('wall tag','wall text',(#47));\n"
    "#49=IFCWALLSTANDARDCASE('3vB2YO$MX4xv5uCqZZG05x',$,'Wall',$,$,#42,#48,$);\n"
    // the opening through it
    "#50=IFCRECTANGLEPROFILEDEF(.AREA.,$,#44,1000.,400.);\n"
    "#51=IFCCARTESIANPOINT((0.,-100.,0.));\n#52=IFCAXIS2PLACEMENT3D(#51,$,$);\n"
    "#53=IFCEXTRUDEDAREASOLID(#50,#52,#21,2000.);\n"
    "#54=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#53));\n#55=IFCPRODUCTDEFINITIONSHAPE($,$,(#54));\n"
    "#56=IFCOPENINGELEMENT('1s5utE$rDDfRKgzV6jUJ3d',$,$,$,$,#42,#55,$);\n"
    "#57=IFCRELVOIDSELEMENT('3lR5koIT51Kwudkm5eIoTu',$,$,$,#49,#56);\n"
    // the proxy: a box of six faces, 100 on each side, at x = 10000
    "#60=IFCCARTESIANPOINT((0.,0.,0.));#61=IFCCARTESIANPOINT((100.,0.,0.));#62=IFCCARTESIANPOINT((100.,100.,0.));\n"
    "#63=IFCCARTESIANPOINT((0.,100.,0.));#64=IFCCARTESIANPOINT((0.,0.,100.));#65=IFCCARTESIANPOINT((100.,0.,100.));\n"
    "#66=IFCCARTESIANPOINT((100.,100.,100.));#67=IFCCARTESIANPOINT((0.,100.,100.));\n"
    "#70=IFCPOLYLOOP((#60,#63,#62,#61));#71=IFCFACEOUTERBOUND(#70,.T.);#72=IFCFACE((#71));\n"
    "#73=IFCPOLYLOOP((#64,#65,#66,#67));#74=IFCFACEOUTERBOUND(#73,.T.);#75=IFCFACE((#74));\n"
    "#76=IFCPOLYLOOP((#60,#61,#65,#64));#77=IFCFACEOUTERBOUND(#76,.T.);#78=IFCFACE((#77));\n"
    "#79=IFCPOLYLOOP((#61,#62,#66,#65));#80=IFCFACEOUTERBOUND(#79,.T.);#81=IFCFACE((#80));\n"
    "#82=IFCPOLYLOOP((#62,#63,#67,#66));#83=IFCFACEOUTERBOUND(#82,.T.);#84=IFCFACE((#83));\n"
    "#85=IFCPOLYLOOP((#63,#60,#64,#67));#86=IFCFACEOUTERBOUND(#85,.T.);#87=IFCFACE((#86));\n"
    "#88=IFCCLOSEDSHELL((#72,#75,#78,#81,#84,#87));#89=IFCFACETEDBREP(#88);\n"
    "#90=IFCSHAPEREPRESENTATION($,'Body','Brep',(#89));#91=IFCPRODUCTDEFINITIONSHAPE('box',$,(#90));\n"
    "#92=IFCCARTESIANPOINT((10000.,0.,0.));#93=IFCAXIS2PLACEMENT3D(#92,$,$);#94=IFCLOCALPLACEMENT(#27,#93);\n"
    "#95=IFCBUILDINGELEMENTPROXY('0Bf5xZ3Lf9MfUOfa0Gf$m6',$,'Box',$,$,#94,#91,$,$);\n"
    "#96=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(250.),$);\n"
    "#97=IFCPROPERTYSINGLEVALUE('Code',$,IFCLABEL('it''s \\X2\\00E9\\X0\\'),$);\n"
    "#98=IFCPROPERTYSINGLEVALUE('Done',$,IFCBOOLEAN(.T.),$);\n"
    "#99=IFCPROPERTYSET('2aB5xZ3Lf9MfUOfa0Gf$m7',$,'Pset_Test',$,(#96,#97,#98));\n"
    "#100=IFCRELDEFINESBYPROPERTIES('3aB5xZ3Lf9MfUOfa0Gf$m8',$,$,$,(#95,#49),#99);\n"
    "#101=IFCCOLOURRGB($,1.,0.5,0.);#102=IFCSURFACESTYLERENDERING(#101,$,$,$,$,$,$,$,.FLAT.);\n"
    "#103=IFCSURFACESTYLE($,.BOTH.,(#102));#104=IFCPRESENTATIONSTYLEASSIGNMENT((#103));\n"
    "#105=IFCSTYLEDITEM(#89,(#104),$);\n"
    "#110=IFCRELCONTAINEDINSPATIALSTRUCTURE('1aB5xZ3Lf9MfUOfa0Gf$m9',$,$,$,(#49,#95),#30);\n"
    "#111=IFCRELAGGREGATES('0cB5xZ3Lf9MfUOfa0Gf$mA',$,$,$,#49,(#95));\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

// The buffer has room for the terminator, and the result is cut at the first zero so that no
// padding shows up in a failure message.
std::string Narrow(const VokText& t)
{
    std::string s(size_t(t.Length() + 1), '\0');
    t.CopyToNarrow(&s[0], int32_t(s.size()));
    s.resize(std::strlen(s.c_str()));
    return s;
}

// Changes the first occurrence only. Text without a match comes back unchanged, so a pattern that
// no longer fits kModel leaves a valid model, and the test using it then fails on its expected
// result.
std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    const size_t at = s.find(from);
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

class IfcStepImportTest : public ::testing::Test
{
protected:
    VokTestFolder m_temp{"IfcStepImportTest"};

    // Returns a value, so it uses EXPECT: the ASSERT macros need a function returning void.
    // Writing the same name again replaces the earlier content.
    std::u16string Write(const char16_t* name, const std::string& text)
    {
        const std::u16string path = m_temp.Path(name);
        VokFile f(path.c_str());
        EXPECT_TRUE(f.Open(VokFile::ModeWrite));
        f.Write(text.data(), text.size());
        EXPECT_TRUE(f.Close());
        return path;
    }

    // The tag is the name in the product's IFCPRODUCTDEFINITIONSHAPE, not the name of the product
    // itself. The shell stays in the array; null means that no shell has the tag.
    static Shell3D* ByTag(DynPtrArray<Shell3D>& shells, const char16_t* tag)
    {
        for (int32_t i = 0; i < shells.Count(); ++i)
            if (shells.At(i)->GetTag() == VokText(tag))
                return shells.At(i);
        return nullptr;
    }

    // Compares the shell's box under its own transform, so the numbers are world positions in
    // millimetres. A null shell fails and ends this helper before it is used.
    static void ExpectBox(Shell3D* shell, double x0, double y0, double z0, double x1, double y1, double z1)
    {
        ASSERT_TRUE(shell);
        const Rect3D box = shell->GetBox(&shell->GetTransformOrIdentity(), false);
        EXPECT_NEAR(x0, box.xMin, 0.01);
        EXPECT_NEAR(y0, box.yMin, 0.01);
        EXPECT_NEAR(z0, box.zMin, 0.01);
        EXPECT_NEAR(x1, box.xMax, 0.01);
        EXPECT_NEAR(y1, box.yMax, 0.01);
        EXPECT_NEAR(z1, box.zMax, 0.01);
    }
};

} // namespace

TEST_F(IfcStepImportTest, ReadsShellsWithPlacementsPropertiesAndColours)
{
    const std::u16string path = Write(u"wall.ifc", kModel);
    IfcStepFile ifc(path.c_str());
    DynPtrArray<Shell3D> shells;
    // Two shells come from three solids, since the opening is used up by the wall. The proxy is
    // listed twice, in the containment #110 and under the wall in the aggregation #111, but must
    // be read once.
    ASSERT_EQ(2, ifc.Read(nullptr, shells, nullptr)) << Narrow(ifc.ErrorText()).c_str();

    Shell3D* wall = ByTag(shells, u"wall tag");
    // The profile is 4000 by 200 around (2000, 100), so it spans 0 to 4000 and 0 to 200. The
    // wall's placement adds (1000, 2000) and the storey's adds 3000 to z: x 1000 to 5000, y 2000
    // to 2200, z 3000 to 6000.
    ExpectBox(wall, 1000, 2000, 3000, 5000, 2200, 6000);
    EXPECT_EQ(VokText(u"wall text"), wall->GetDescription());
    // The opening is cut out of the wall and does not stay as a shell.
    EXPECT_GT(wall->FacetCount(), 12);
    const IfcGlobalId id = IfcGlobalIdFromText(u"3vB2YO$MX4xv5uCqZZG05x");
    EXPECT_EQ(id.high, wall->GetGlobalIdHigh());

    Shell3D* box = ByTag(shells, u"box");
    // The faces span 0 to 100 on each axis; the placement #94 moves them by 10000 in x and, being
    // relative to the storey, by 3000 in z.
    ExpectBox(box, 10000, 0, 3000, 10100, 100, 3100);
    // The colour hangs on the solid, not the product: the styled item #105 names the brep #89 and
    // leads through the style records to #101.
    ASSERT_TRUE(box->HasSurfaceColour());
    const RGBColour colour = box->GetSurfaceColour();
    EXPECT_EQ(255, colour.Red());
    // The file says 0.5, and 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(127, colour.Green());
    EXPECT_EQ(0, colour.Blue());
    VokPropertySet* set = box->FindPropertySet(u"Pset_Test");
    ASSERT_TRUE(set);
    ASSERT_EQ(3, set->properties.Count());
    EXPECT_DOUBLE_EQ(250, set->FindByName(u"Width")->value.GetNumber());
    EXPECT_EQ(IfcUnit::Millimetre, int32_t(set->FindByName(u"Width")->unit));
    EXPECT_EQ(VokText(u"it's \u00e9"), set->FindByName(u"Code")->value.GetText());
    // Both related elements received the set, the wall a copy of its own.
    EXPECT_TRUE(wall->FindPropertySet(u"Pset_Test"));
    EXPECT_NE(set, wall->FindPropertySet(u"Pset_Test"));
    EXPECT_TRUE(ifc.ErrorText().IsEmpty()) << Narrow(ifc.ErrorText()).c_str();
}

TEST_F(IfcStepImportTest, TakesTheDeclaredUnitUnlessTheSettingNamesOne)
{
    // Without the MILLI prefix the same numbers are metres, so each length comes out 1000 times
    // larger: x = 10000 becomes 10000000 mm.
    const std::string metres = Replace(kModel, "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)",
                                       "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
    const std::u16string path = Write(u"m.ifc", metres);
    {
        IfcStepFile ifc(path.c_str());
        DynPtrArray<Shell3D> shells;
        ASSERT_EQ(2, ifc.Read(nullptr, shells, nullptr));
        ExpectBox(ByTag(shells, u"box"), 10000000, 0, 3000000, 10100000, 100000, 3100000);
    }
    // The read above depends on this setting naming no unit, so its value is kept and put back at
    // the end for the tests that follow.
    const int32_t saved = g_ifcFileUnits;
    // A unit named here wins over the file: it still declares metres, yet 10000 is now taken as
    // millimetres.
    g_ifcFileUnits = IfcUnit::Millimetre;
    {
        IfcStepFile ifc(path.c_str());
        DynPtrArray<Shell3D> shells;
        ASSERT_EQ(2, ifc.Read(nullptr, shells, nullptr));
        ExpectBox(ByTag(shells, u"box"), 10000, 0, 3000, 10100, 100, 3100);
    }
    g_ifcFileUnits = saved;
}

TEST_F(IfcStepImportTest, FailuresAreReportedAndCyclesRefused)
{
    // An empty message means that some error text is expected, whatever its wording.
    struct Case {
        std::string text;
        const char16_t* message;
    };
    // The first case renames the containment relation so that no storey holds a product. The third
    // gives the face #72 the bare loop #70 where its bound #71 belongs. The last adds a record
    // with an unquoted word as its parameter, under the id #1 that the length unit also uses.
    const Case cases[] = {
        { Replace(kModel, "#110=IFCRELCONTAINEDINSPATIALSTRUCTURE", "#110=IFCRELCONNECTSELEMENTS"),
          u"IFCRELCONTAINEDINSPATIALSTRUCTURE not found" },
        // A placement relative to itself.
        { Replace(kModel, "#27=IFCLOCALPLACEMENT(#24,#26)", "#27=IFCLOCALPLACEMENT(#27,#26)"), u"Placement cycle" },
        { Replace(kModel, "#72=IFCFACE((#71))", "#72=IFCFACE((#70))"), u"Expected OuterBound @ P1" },
        { Replace(kModel, "DATA;", "DATA;\n#1=X(abc);"), u"" },
    };
    for (const Case& c : cases) {
        const std::u16string path = Write(u"bad.ifc", c.text);
        // A new reader for each case, so that an error from one cannot count for the next.
        IfcStepFile ifc(path.c_str());
        DynPtrArray<Shell3D> shells;
        // A broken file must give no shells at all, even where the fault touches one product and
        // the other could be read.
        EXPECT_EQ(0, ifc.Read(nullptr, shells, nullptr));
        EXPECT_TRUE(ifc.HasError());
        EXPECT_TRUE(*c.message ? ifc.ErrorText().Find(c.message) > 0 : !ifc.ErrorText().IsEmpty()) << Narrow(ifc.ErrorText()).c_str();
    }
}
