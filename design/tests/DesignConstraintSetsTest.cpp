// Constraint sets: their own rules (fixed sizes, clamping, comparison) and
// how a design adds, deletes, finds and makes them.
#include "design/DesignObj.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

// Checks constraint sets first alone and then inside a design. The first two tests work on
// DesignConstraints objects directly: ranges, clamping, copying, comparing and storing. The rest
// let a DesignObj hold the sets, where sections, nodes and fittings refer to them by index, so
// that deleting or renumbering a set has to reach those references. No test here runs the
// calculation.
TEST(DesignConstraints, FixedSizesAndClamping)
{
    DesignDatabase database;
    DesignConstraints set;
    EXPECT_FALSE(set.IsFixedSizeOnly());
    EXPECT_EQ(0, set.SectionShape());
    // Maximum, minimum and default are all 200, which makes the size fixed. The velocity limit
    // added next ends that, although the diameter stays the same.
    set.SetDiameterRange(REALRange(200, 200, 200));
    EXPECT_TRUE(set.IsFixedSizeOnly());
    set.SetVelocityRange(REALRange(6, REALRange::Unset, REALRange::Unset));
    EXPECT_FALSE(set.IsFixedSizeOnly());

    DesignConstraints range;
    range.SetDiameterRange(REALRange(400, 100, 250));
    // A value below the minimum goes to the default 250, not to the nearer bound 100.
    double d = -5;
    EXPECT_EQ(0, range.ClampDiameter(d));
    EXPECT_EQ(250, d);
    // With only a maximum given, 800 comes down to 500 and 300 is left alone.
    range.SetWidthRange(REALRange(500, REALRange::Unset, REALRange::Unset));
    double w = 800, h = 0;
    range.ClampWidthDepth(w, h);
    EXPECT_EQ(500, w);
    w = 300;
    range.ClampWidthDepth(w, h);
    EXPECT_EQ(300, w);

    // An unknown kind reads as an open range, and setting one is refused with 0.
    EXPECT_EQ(REALRange::Unset, set.GetRange(9).GetMax());
    EXPECT_EQ(0, set.SetRange(0, REALRange()));
    set.shape = 2;
    EXPECT_EQ(5, set.SectionShape());
}

TEST(DesignConstraints, CopiesCompareWithoutFlowAndStore)
{
    DesignDatabase database;
    DesignConstraints a;
    a.name = u"Main";
    a.shape = 3;
    a.alignment = 4;
    a.SetRange(DesignConstraints::KindFlow, REALRange(2, 1, 1.5));
    a.SetAspectRange(REALRange(3, 1, 2));
    a.temporary = 1;
    DesignConstraints b;
    b.Assign(a);
    EXPECT_EQ(2, b.GetRange(DesignConstraints::KindFlow).GetMax());
    // The temporary mark stays with the original; Assign copies the ranges without it.
    EXPECT_EQ(0, b.temporary);
    // b loses its flow range and still equals a, so flow takes no part in the comparison.
    b.SetRange(DesignConstraints::KindFlow, REALRange());
    EXPECT_TRUE(a.Equals(b));
    // Style widths are compared exactly: a difference of 1e-12 is enough.
    b.style.Width += 1e-12;
    EXPECT_FALSE(a.Equals(b));

    DesignConstraints back;
    EXPECT_EQ(0u, DesignRoundTrip(a, back));
    EXPECT_TRUE(back.Equals(a));
    // Checked by itself because Equals would not notice a lost flow range.
    EXPECT_EQ(2, back.GetRange(DesignConstraints::KindFlow).GetMax());
    EXPECT_EQ(0, back.temporary);

    DesignUnits units(true);
    EXPECT_EQ(u"#3501", std::u16string(a.Describe(4, &units).CStr()));
    // With units the text must be longer than the three characters of the bare "#50" given without
    // them.
    EXPECT_LT(3u, std::u16string(a.Describe(2, &units).CStr()).size());
    EXPECT_EQ(u"#50", std::u16string(a.Describe(2, nullptr).CStr()));
    EXPECT_TRUE(a.Describe(9, nullptr).IsEmpty());
    EXPECT_EQ(5730, SizingVariableText(1));
    EXPECT_EQ(-1, SizingVariableText(8));
}

TEST(DesignConstraintSets, DeleteRenumbersEveryReference)
{
    DesignDatabase database;
    DesignObj design;
    for (int32_t i = 0; i < 5; ++i)
        design.AddConstraintSet(new DesignConstraints());
    // Section i and node i both refer to set i, so the position tells which reference was changed.
    for (int32_t i = 0; i < 5; ++i) {
        LineSection* s = new LineSection();
        s->ConstraintIndex = i;
        design.sections.InsertAt(s, -1);
        LineNode* n = new LineNode();
        n->NodeConstraintIndex = i;
        design.nodes.InsertAt(n, -1);
    }
    DesignFitting* fitting = new DesignFitting(nullptr, nullptr, 2, 0);
    fitting->SetConstraintIndex(3);
    design.fittings.InsertAt(fitting, -1);
    design.currentConstraint = 4;

    // There is no set 7; nothing is deleted and the result is 0.
    EXPECT_EQ(0, design.DeleteConstraintSet(7));
    EXPECT_EQ(1, design.DeleteConstraintSet(2));
    EXPECT_EQ(4, design.ConstraintCount());
    // The section that used the deleted set 2 now has none, and those on 3 and 4 move down to 2
    // and 3.
    EXPECT_EQ(-1, design.sections.Items()[2]->ConstraintIndex);
    EXPECT_EQ(2, design.sections.Items()[3]->ConstraintIndex);
    EXPECT_EQ(3, design.sections.Items()[4]->ConstraintIndex);
    EXPECT_EQ(3, design.nodes.Items()[4]->NodeConstraintIndex);
    EXPECT_EQ(3, fitting->GetConstraintIndex()) << "fitting indexes stay";
    EXPECT_EQ(3, design.currentConstraint);
    EXPECT_TRUE(design.IsConstraintSetInUse(3));

    // Unlike deleting, renumbering does reach the fittings.
    design.RenumberConstraintSet(3, 0);
    EXPECT_EQ(0, fitting->GetConstraintIndex());
    EXPECT_EQ(0, design.sections.Items()[4]->ConstraintIndex);
}

TEST(DesignConstraintSets, FixedSizeSetsAreFoundOrMade)
{
    DesignDatabase database;
    DesignObj design;
    // The arguments are diameter, width, depth and shape, and the result is the set's index. The
    // same call further down returns 0 again and adds nothing.
    EXPECT_EQ(0, design.FindOrCreateFixedSizeSet(0, 300, 200, 0));
    const DesignConstraints* rect = design.constraints.Items()[0];
    // The name ends in a space, which is part of the comparison.
    EXPECT_EQ(u"W300 D200 ", std::u16string(rect->name.CStr()));
    EXPECT_EQ(300, rect->widthRange.GetMax());
    EXPECT_EQ(200, rect->depthRange.GetDefault());
    EXPECT_EQ(1u, rect->style.Colour.Word());
    EXPECT_EQ(0, design.FindOrCreateFixedSizeSet(0, 300, 200, 0));
    EXPECT_EQ(1, design.ConstraintCount());

    EXPECT_EQ(1, design.FindOrCreateFixedSizeSet(250, 0, 0, 0));
    EXPECT_EQ(u"Diam 250", std::u16string(design.constraints.Items()[1]->name.CStr()));
    // Shape 0 with a diameter makes a set of shape 1. Asking for the same diameter with shape 2
    // makes another set, since the shape has to match too.
    EXPECT_EQ(1, design.constraints.Items()[1]->shape);
    EXPECT_EQ(2, design.FindOrCreateFixedSizeSet(250, 0, 0, 2));
    EXPECT_EQ(2, design.constraints.Items()[2]->shape);
    EXPECT_EQ(2, design.currentConstraint);

    EXPECT_EQ(1, design.FindConstraintSetBySize(1, 250, 0));
    EXPECT_EQ(-1, design.FindConstraintSetBySize(3, 300, 300));
    // Names are matched without regard to case.
    EXPECT_EQ(1, design.FindConstraintSetByName(u"diam 250"));
    // A separate object with the same contents is found, so the search goes by value and not by
    // address.
    DesignConstraints equal(*design.constraints.Items()[0]);
    EXPECT_EQ(0, design.FindConstraintSet(&equal));
    EXPECT_EQ(-1, design.FindConstraintSet(nullptr));

    double d = -1, w = -1, h = -1;
    EXPECT_TRUE(design.GetConstraintSetDefaults(0, d, w, h));
    // A size the set does not fix comes back as 0, replacing the -1 passed in.
    EXPECT_EQ(0, d);
    EXPECT_EQ(300, w);
}

TEST(DesignConstraintSets, StylesOfSectionsAndTheCurrentSet)
{
    DesignDatabase database;
    DesignObj design;
    RGBColour colour;
    double width = 0;
    // The design has no set yet, so the style is the default red, 25 wide.
    design.GetCurrentStyle(colour, width);
    EXPECT_EQ(0, design.currentConstraint);
    EXPECT_EQ(RGBColour(255, 0, 0).Word(), colour.Word());
    EXPECT_EQ(25, width);

    DesignConstraints* set = new DesignConstraints();
    set->style.Colour = RGBColour(0, 0, 255);
    set->style.Width = 40;
    design.AddConstraintSet(set);
    LineSection* s = new LineSection();
    s->ConstraintIndex = 0;
    // Suppression overrides the set's style: grey, width 0 and plain. Once it is cleared, the
    // set's width 40 applies again.
    s->Suppression = 4;
    design.sections.InsertAt(s, -1);
    int32_t plain = -1;
    design.GetSectionStyle(0, colour, width, plain);
    EXPECT_EQ(RGBColour(192, 192, 192).Word(), colour.Word());
    EXPECT_EQ(0, width);
    EXPECT_EQ(1, plain);
    s->Suppression = 0;
    s->Selected = 1;
    design.GetSectionStyle(0, colour, width, plain);
    EXPECT_EQ(40, width);
    EXPECT_EQ(0, plain);
}

TEST(DesignConstraintSets, OrientationVectorsTurnIntoFixedSets)
{
    DesignDatabase database;
    DesignObj design;
    TestNetwork net;
    LineSection* along = net.Rect(net.Node(0, 0), net.Node(1000, 0), 400, 200);
    LineSection* turned = net.Rect(net.Node(0, 500), net.Node(1000, 500), 400, 200);
    LineSection* diagonal = net.Rect(net.Node(0, 900), net.Node(1000, 900), 400, 200);
    // The vector's direction and its length of 400 tell how the width lies. Across the run and
    // level it agrees with 400 x 200, so no set is needed; upright it means 200 wide and 400 deep,
    // which needs one. The diagonal has length 400 too, since 282.84 squared twice is 160,000, but
    // fits neither case and is kept.
    along->Orientation.Set(0, 400, 0);
    turned->Orientation.Set(0, 0, 400);
    diagonal->Orientation.Set(0, 282.842712, 282.842712);
    for (LineSection* s : {along, turned, diagonal})
        design.sections.InsertAt(s, -1);
    design.ApplySectionSizeVectors();
    // The sections are still read below, so they are taken out of the design without being
    // deleted. Going from the end keeps the remaining indexes valid.
    for (int32_t i = design.sections.Count() - 1; i >= 0; --i)
        design.sections.RemoveAt(i, false);
    EXPECT_TRUE(along->Orientation == Point3D());
    EXPECT_EQ(-1, along->ConstraintIndex);
    EXPECT_TRUE(turned->Orientation == Point3D());
    // Stops here if no set was made, since the next lines read set 0.
    ASSERT_EQ(0, turned->ConstraintIndex);
    EXPECT_EQ(200, design.constraints.Items()[0]->widthRange.GetDefault());
    EXPECT_EQ(400, design.constraints.Items()[0]->depthRange.GetDefault());
    EXPECT_EQ(3, design.constraints.Items()[0]->shape);
    EXPECT_FALSE(diagonal->Orientation == Point3D());
}
