// Sizing one section: the sizing model and its rounding, presizing from the
// velocity and pressure-gradient limits, and the search with the violated
// limits it lists.
#include <cmath>

#include "design/DesignObj.h"
#include "design/SectionSizer.h"
#include "design/tests/DesignTestSupport.h"
#include "job/itemprops/FlowCalc.h"
#include "testing/VokTest.h"

namespace {

// Marks a part of a REALRange as not set. The parts come in the order maximum, minimum, default:
// REALRange(5, 2, kNone) allows 2 to 5 and prefers no value.
const double kNone = REALRange::Unset;

// A design of one section 10 m long with one constraint set.
struct OneSection
{
    // The section refers to its nodes and its constraint set by index, so the nodes must go in as
    // 0 and 1 and the set as 0. PrepareNetwork runs once all of them are in the design. The struct
    // keeps plain pointers to the section and the set and never deletes them.
    OneSection(int32_t shape, double flow)
    {
        LineNode* a = new LineNode();
        LineNode* b = new LineNode();
        b->Position.Set(10000, 0, 0);
        design.nodes.InsertAt(a, -1);
        design.nodes.InsertAt(b, -1);
        section = new LineSection();
        section->StartNodeNumber = 0;
        section->EndNodeNumber = 1;
        // Here flow is the constructor's argument, which hides the FlowCalc member of the same
        // name.
        section->Flow = flow;
        section->ConstraintIndex = 0;
        design.sections.InsertAt(section, -1);
        set = new DesignConstraints();
        set->shape = shape;
        design.AddConstraintSet(set);
        design.PrepareNetwork();
        for (double d : {100.0, 125.0, 160.0, 200.0, 250.0, 315.0, 355.0, 400.0, 450.0, 500.0})
            design.AddStandardDiameter(d);
    }

    DesignObj design;
    LineSection* section;
    DesignConstraints* set;
    FlowCalc flow{0.15, 1.204, 1.51e-5, 1};
    DuctSection shape{0, 0, 0, 1.5};
};

} // namespace

TEST(SectionSizer, RoundToStep)
{
    DesignDatabase database;
    // Rounding up goes to the next multiple even from an exact one, so 200 becomes 225. Rounding
    // down may reach zero, as 10 does, and a step of zero leaves the value alone.
    EXPECT_EQ(225, RoundToStep(200, 25, 1));
    EXPECT_EQ(200, RoundToStep(210, 25, 0));
    EXPECT_EQ(0, RoundToStep(10, 25, 0));
    EXPECT_EQ(17.5, RoundToStep(17.5, 0, 1));
}

TEST(SectionSizer, ARoundSectionStaysSquareAndSnaps)
{
    DesignDatabase database;
    OneSection one(1, 0.4);
    one.section->SetShape(4);
    one.section->SetDiameter(300, 0xF0000);
    SectionSizer sizer(0, &one.flow, &one.design, 25, 1, 1);
    sizer.Load();
    EXPECT_EQ(1, sizer.GetValue(SizingAspectRatio));
    // Width and depth are kept equal for a round section, so the ratio is fixed at 1 and has no
    // range to be held to.
    EXPECT_FALSE(sizer.RangeOf(SizingAspectRatio).IsSet());
    // Velocity is flow over area, with the diameter in metres: 0.4 / (pi * 0.15 * 0.15) is about
    // 5.66. The pressure drop is the gradient times the section's 10 m.
    EXPECT_NEAR(0.4 / (M_PI * 0.15 * 0.15), sizer.GetValue(SizingVelocity), 1e-9);
    EXPECT_NEAR(sizer.GetValue(SizingPressureGradient) * 10, sizer.GetValue(SizingPressureDrop),
                1e-9);

    // Without rounding nothing is rounded or snapped.
    sizer.SetValue(SizingVelocity, 5);
    // SetValue changes one quantity; Propagate then derives the others from the one it is given. A
    // velocity of 5 needs a diameter of about 319.15, which stays unrounded.
    sizer.Propagate(SizingVelocity);
    const double d = sizer.GetValue(SizingDiameter);
    EXPECT_NEAR(2 * std::sqrt(0.4 / (5 * M_PI)) * 1000, d, 1e-6);
    // Width and depth are the sides of the square whose equivalent diameter is d, so they differ
    // from d itself.
    EXPECT_NEAR(d, RectEquivalentDiameter(sizer.GetValue(SizingWidth), sizer.GetValue(SizingDepth)),
                1e-6);
    EXPECT_NEAR(sizer.GetValue(SizingWidth), sizer.GetValue(SizingDepth), 1e-9);

    sizer.SetRounding(1);
    // 330 lies between the standard sizes 315 and 355 and snaps up. The velocity must follow the
    // snapped 355, about 4.04, and not the 330 that was set.
    sizer.SetValue(SizingDiameter, 330);
    sizer.Propagate(SizingDiameter);
    EXPECT_EQ(355, sizer.GetValue(SizingDiameter));
    EXPECT_NEAR(0.4 / (M_PI * 0.1775 * 0.1775), sizer.GetValue(SizingVelocity), 1e-9);
    EXPECT_EQ(0, std::fmod(sizer.GetValue(SizingWidth), 25.0));

    // PopValues brings back the values saved here, so the 100 set in between is lost.
    sizer.PushValues();
    sizer.SetValue(SizingDiameter, 100);
    sizer.PopValues();
    EXPECT_EQ(355, sizer.GetValue(SizingDiameter));
}

TEST(SectionSizer, NoFlowDropsTheFlowLimits)
{
    DesignDatabase database;
    OneSection one(3, 0);
    // Both limits are present in the constraint set; it is the zero flow that makes Load leave
    // them out of the sizer's ranges.
    one.set->SetVelocityRange(REALRange(6, 2, kNone));
    one.set->SetPressureGradientRange(REALRange(1, kNone, kNone));
    one.section->SetShape(3);
    one.section->SetWidth(600, 0xF0000);
    one.section->SetDepth(400, 0xF0000);
    SectionSizer sizer(0, &one.flow, &one.design, 25, 1, 1);
    sizer.Load();
    EXPECT_FALSE(sizer.RangeOf(SizingVelocity).IsSet());
    EXPECT_FALSE(sizer.RangeOf(SizingPressureGradient).IsSet());
    EXPECT_EQ(0, sizer.GetValue(SizingVelocity));
    // The aspect ratio of a rectangular run is held to 0.2 .. 5 about 1.5.
    const REALRange aspect = sizer.RangeOf(SizingAspectRatio);
    EXPECT_EQ(1.5, aspect.GetDefault());
    EXPECT_EQ(0.2, aspect.GetMin());
    EXPECT_EQ(5, aspect.GetMax());

    DynArray<int32_t> violations;
    one.design.SizeSection(0, &one.flow, &violations, 25, 1, 1);
    for (int32_t i = 0; i < violations.Count(); ++i)
        EXPECT_TRUE(violations.At(i) != 5623 && violations.At(i) != 5730);
}

TEST(SectionSizer, MetLimitsWithoutDefaultsMoveNothing)
{
    DesignDatabase database;
    OneSection one(1, 0.4);
    // At 355 the velocity is about 4.04, inside 2 to 5. With no default to aim for, Solve has no
    // reason to change the size.
    one.set->SetVelocityRange(REALRange(5, 2, kNone));
    one.section->SetShape(4);
    one.section->SetDiameter(355, 0xF0000);
    SectionSizer sizer(0, &one.flow, &one.design, 25, 1, 1);
    sizer.Solve();
    EXPECT_EQ(355, sizer.GetValue(SizingDiameter));
    EXPECT_EQ(1, sizer.AllLimitsMet());
}

TEST(SectionSizing, PresizeByVelocityOrGradient)
{
    DesignDatabase database;
    {
        // Only a minimum: sized from it and rounded down.
        OneSection one(1, 0.4);
        // A velocity of 4 needs a diameter of about 356.8. Rounding up to 400 would slow the air
        // to about 3.18, below the minimum, so 355 is taken.
        one.set->SetVelocityRange(REALRange(kNone, 4, kNone));
        EXPECT_EQ(0, one.design.PresizeSection(one.section, &one.shape, &one.flow, nullptr));
        EXPECT_EQ(355, one.section->GetDiameter(0xF0000));
        // Velocity holds the limit the size was derived from, not the 4.04 that 355 really gives.
        // LossRate is treated the same way in the next block.
        EXPECT_EQ(4, one.section->Velocity);
    }
    {
        OneSection one(1, 0.4);
        one.set->SetPressureGradientRange(REALRange(kNone, 0.5, kNone));
        one.design.PresizeSection(one.section, &one.shape, &one.flow, nullptr);
        EXPECT_EQ(0.5, one.section->LossRate);
    }
    {
        // A negative flow is not sized by velocity, but by gradient.
        OneSection one(1, -0.4);
        one.set->SetVelocityRange(REALRange(5, kNone, kNone));
        // A result of 1 says that no size was found, and the diameter is left at 0.
        EXPECT_EQ(1, one.design.PresizeSection(one.section, &one.shape, &one.flow, nullptr));
        EXPECT_EQ(0, one.section->GetDiameter(0xF0000));
        // The velocity range is emptied so that the gradient limit is the one that sizes the
        // section.
        one.set->SetVelocityRange(REALRange());
        one.set->SetPressureGradientRange(REALRange(1, kNone, kNone));
        one.design.PresizeSection(one.section, &one.shape, &one.flow, nullptr);
        EXPECT_LT(0, one.section->GetDiameter(0xF0000));
    }
    {
        // The next size up runs too slowly: the second pass takes the one below.
        OneSection one(1, 0.4);
        // The maximum of 5.2 needs about 313, which rounds up to 315. That runs at about 5.13,
        // under the minimum of 5.15, so 250 is taken. It runs at about 8.15, and the result is
        // still 0.
        one.set->SetVelocityRange(REALRange(5.2, 5.15, kNone));
        EXPECT_EQ(0, one.design.PresizeSection(one.section, &one.shape, &one.flow, nullptr));
        EXPECT_EQ(250, one.section->GetDiameter(0xF0000));
    }
    {
        // An aspect-ratio default out of range gives way to the design's.
        OneSection one(3, 0.8);
        // Without standard diameters there is no size to snap to, so width and depth show the
        // effect of the aspect ratio.
        one.design.standardDiameters.RemoveAll();
        one.set->SetVelocityRange(REALRange(6, kNone, kNone));
        one.set->SetAspectRange(REALRange(kNone, kNone, 6));
        one.design.PresizeSection(one.section, &one.shape, &one.flow, nullptr);
        // 475 by 325 is a ratio of about 1.46, close to 1.5 after rounding to multiples of 25. The
        // default of 6 lies above the upper bound of 5 and is not used.
        EXPECT_EQ(475, one.section->GetWidth(0xF0000));
        EXPECT_EQ(325, one.section->GetDepth(0xF0000));
    }
}

TEST(SectionSizing, FixedSizesAreNotSearched)
{
    DesignDatabase database;
    OneSection one(1, 0.4);
    // Maximum, minimum and default are all 250, which leaves nothing to vary. The list stays
    // wholly empty, without even the negative separators that a search writes.
    one.set->SetDiameterRange(REALRange(250, 250, 250));
    one.section->SetShape(4);
    one.section->SetDiameter(250, 0xF0000);
    DynArray<int32_t> violations;
    one.design.SizeSection(0, &one.flow, &violations, 25, 1, 1);
    EXPECT_EQ(0, violations.Count());
}

TEST(SectionSizing, ALimitThatCannotBeMetIsListed)
{
    DesignDatabase database;
    OneSection one(1, 0.4);
    // The two limits contradict each other: a diameter of 200 carries this flow at about 12.7,
    // while a velocity of 5 or less needs at least about 319. Presizing follows the velocity and
    // so goes past the diameter limit, to 355.
    one.set->SetDiameterRange(REALRange(200, kNone, kNone));
    one.set->SetVelocityRange(REALRange(5, 2, kNone));
    one.design.PresizeSection(one.section, &one.shape, &one.flow, nullptr);
    EXPECT_EQ(355, one.section->GetDiameter(0xF0000));
    DynArray<int32_t> violations;
    one.design.SizeSection(0, &one.flow, &violations, 25, 1, 1);
    int32_t separators = 0;
    int32_t listed = 0;
    // Negative entries are separators between groups of codes; the others are the codes of
    // violated limits.
    for (int32_t i = 0; i < violations.Count(); ++i) {
        if (violations.At(i) < 0)
            ++separators;
        else
            ++listed;
    }
    EXPECT_EQ(8, separators);
    EXPECT_LE(1, listed);
    // What is listed is truly out of bounds, and what is in bounds is not.
    const double d = one.section->GetDiameter(0xF0000);
    const double v = one.section->Velocity;
    // The search may give up either limit, so the expectation is worked out from the size it left.
    // Each code must be listed exactly when its limit is missed by 0.001 or more.
    EXPECT_EQ(d - 200 >= 0.001, violations.Find(76) >= 0) << d;
    EXPECT_EQ(v - 5 >= 0.001 || 2 - v >= 0.001, violations.Find(5623) >= 0) << v;
}
