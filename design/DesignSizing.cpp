// Sizing the sections of a design: the first size of a section from its
// velocity or pressure-gradient limit, and the search against all of its
// ranges with the violated limits listed.
#include <cmath>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/DesignObj.h"
#include "design/SectionSizer.h"
#include "job/itemprops/FlowCalc.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"

namespace {

constexpr int32_t kCurrentUnit = FlowCalc::CurrentUnit;

bool SizingMetric()
{
    return VokDatabase::Get()->setup.IsMetric();
}

// A range that is not set lets every value through.
bool RangeLets(const REALRange& range, double value)
{
    return !range.IsSet() || range.Allows(value);
}

// The object's default shape applies only when the set's code maps to 0.
int32_t ShapeForSection(int32_t constraintShape, int32_t defaultShape)
{
    const int32_t shape = SectionShapeOf(constraintShape);
    return shape != 0 ? shape : defaultShape;
}

// One row per setting: the member pointer lets the same table register the values for reading and
// check them afterwards. Both bounds are themselves allowed.
struct SizingSetting
{
    const char16_t* key;
    double DesignObj::*member;
    double fallback;
    double lowest;
    double highest;
};

const SizingSetting kSizingSettings[] = {
    {u"DEFAULT_ASPECT_RATIO", &DesignObj::defaultAspectRatio, 1.5, 0.2, 5.0},
    {u"ROUND_TO_NEAREST_MM", &DesignObj::roundingStepMetric, 25.0, 0.0, 1000.0},
    {u"ROUND_TO_NEAREST_IN", &DesignObj::roundingStepImperial, 1.0, 0.0, 40.0},
    {u"MERGE_REDUCER_FACTOR", &DesignObj::mergeReducerFactor, 1.5, 0.0, 100.0},
};

} // namespace

// The ini entries hold the addresses of the members, so reading writes straight into the object
// and the range check has to follow it. An aspect ratio of 7 is reported, if a report is given,
// and replaced by 1.5.
void DesignObj::ReadSizingSettings(const char16_t* path, VokText* report)
{
    IniFile ini(path);
    for (const SizingSetting& s : kSizingSettings)
        ini.Add(new iniReal(u"SIZING_ATTRIBUTES", s.key, &(this->*s.member), s.fallback));
    ini.Read(u"SIZING_ATTRIBUTES");
    for (const SizingSetting& s : kSizingSettings) {
        double& value = this->*s.member;
        // Tested as "inside the range" so that a value that is not a number also fails and takes
        // the fallback.
        if (value >= s.lowest && value <= s.highest)
            continue;
        if (report)
            report->AppendFormat(u"\n[SIZING_ATTRIBUTES] %s = %g: %g used", s.key, value,
                                 s.fallback);
        value = s.fallback;
    }
}

// Standard sizes come first; the step is used only when the look-up finds none, as for a size
// above the largest standard or an empty list. The diameter and the width-depth pair are decided
// separately, so one can be standard and the other stepped.
void DesignObj::RoundSizes(double& diameter, double& width, double& depth, double metricStep,
                           double imperialStep, int32_t roundUp) const
{
    const double step = SizingMetric() ? metricStep : imperialStep;
    double standard = 0;
    if (GetStandardDiameter(StandardDiameterIndex(diameter, roundUp), standard))
        diameter = standard;
    else
        diameter = RoundToStep(diameter, step, roundUp);
    double standardWidth = 0;
    double standardDepth = 0;
    if (GetStandardRectSize(StandardRectIndex(width, depth, roundUp), standardWidth,
                            standardDepth)) {
        width = standardWidth;
        depth = standardDepth;
    } else {
        width = RoundToStep(width, step, roundUp);
        depth = RoundToStep(depth, step, roundUp);
    }
}

// Gives the section a first size: the size its constraint set allows is stored, then replaced by
// one solved from the velocity limit or, without one, the pressure gradient limit. Returns the
// rounding direction that was used, 1 for up and 0 for down; every early exit returns 1 and leaves
// whatever was stored up to then.
int32_t DesignObj::PresizeSection(LineSection* section, DuctSection* shape, FlowCalc* flow,
                                  const DesignConstraints* constraints)
{
    if (!section || !shape || !flow)
        return 1;
    if (!constraints)
        constraints = GetSectionConstraints(section->Number);
    if (!constraints)
        return 1;
    const double tol = DesignLengthTolerance();
    const int32_t sectionShape = ShapeForSection(constraints->shape, defaultShape);
    section->SetShape(sectionShape);
    shape->oval = sectionShape == LineSection::ShapeFlatOval ? 1 : 0;

    // Starting below zero lets a size that is still not positive after clamping be recognised as
    // not given by the set.
    double width = -1;
    double depth = -1;
    double diameter = -1;
    constraints->ClampWidthDepth(width, depth);
    constraints->ClampDiameter(diameter);
    // The flow calculation works on a diameter, so a rectangular or oval size is converted to its
    // equivalent first.
    if (diameter <= 0 && width > tol && depth > tol)
        diameter = shape->EquivalentDiameterOf(width, depth);
    if (section->Flow > 0 && diameter > 0) {
        flow->SetDiameter(diameter, kCurrentUnit);
        flow->SetFlow(section->Flow, kCurrentUnit);
        flow->SolveFromFlowAndDiameter();
        section->Velocity = flow->GetVelocity(kCurrentUnit);
        section->LossRate = flow->GetPressureGradient(kCurrentUnit);
    }
    // Only the sizes of the current shape are written below; clearing all three keeps a diameter
    // from surviving on a section that is now rectangular, or the reverse.
    if (section->NeedsUpdate) {
        section->SetDiameter(0, 0xF0000);
        section->SetWidth(0, 0xF0000);
        section->SetDepth(0, 0xF0000);
    }
    if (sectionShape == LineSection::ShapeRound) {
        section->SetDiameter(diameter > 0 ? diameter : 0, 0xF0000);
    } else {
        section->SetWidth(width > 0 ? width : 0, 0xF0000);
        section->SetDepth(depth > 0 ? depth : 0, 0xF0000);
    }

    // A short reducer outlet keeps the size from its constraints and is not solved from a limit.
    if (IsShortReducerOutlet(section))
        return 1;
    int32_t roundUp = 1;
    double solved = 0;
    const REALRange velocity = constraints->velocityRange;
    const REALRange gradient = constraints->pressureGradientRange;
    // Velocity takes precedence: the gradient range is used as a target only when no velocity
    // range is set, though both are checked after rounding.
    if (velocity.IsSet()) {
        if (!(section->Flow > tol))
            return 1;
        // The target is the default, else the maximum, else the minimum.
        double target = velocity.GetDefault() > tol ? velocity.GetDefault() : velocity.GetMax();
        if (!(target > tol)) {
            if (!(velocity.GetMin() > tol))
                return 1;
            target = velocity.GetMin();
            // With only a minimum velocity the size is rounded down, since a larger duct would
            // slow the air below it. A solved 160 between standards 150 and 200 becomes 150 here,
            // but 200 for a maximum.
            roundUp = 0;
        }
        flow->SetFlow(section->Flow, kCurrentUnit);
        flow->SetVelocity(target, kCurrentUnit);
        flow->SolveFromFlowAndVelocity();
        section->Velocity = target;
        section->LossRate = flow->GetPressureGradient(kCurrentUnit);
        solved = flow->GetDiameter(kCurrentUnit);
    } else if (gradient.IsSet()) {
        // The gradient is solved on the size of the flow, so a negative flow is sized too, while
        // the velocity branch above stops at one.
        const double magnitude = std::fabs(section->Flow);
        if (!(magnitude > tol))
            return 1;
        double target = gradient.GetDefault() > tol ? gradient.GetDefault() : gradient.GetMax();
        if (!(target > tol)) {
            if (!(gradient.GetMin() > tol))
                return 1;
            target = gradient.GetMin();
        }
        flow->SetFlow(magnitude, kCurrentUnit);
        flow->SetPressureGradient(target, kCurrentUnit);
        flow->SizeDiameterForFlow();
        section->LossRate = target;
        section->Velocity = flow->GetVelocity(kCurrentUnit);
        solved = flow->GetDiameter(kCurrentUnit);
    } else {
        return 1;
    }

    const double aspectDefault = constraints->aspectRange.GetDefault();
    // A set's default aspect ratio outside 0.2 to 5, including one left at 0, gives way to the
    // object's own.
    const double aspect =
        aspectDefault >= 0.2 && aspectDefault <= 5 ? aspectDefault : defaultAspectRatio;
    shape->aspectRatio = aspect;
    shape->diameter = solved;
    double solvedWidth = 0;
    double solvedDepth = 0;
    shape->FromDiameterAndAspect(solvedWidth, solvedDepth);

    double roundedDiameter = solved;
    double roundedWidth = solvedWidth;
    double roundedDepth = solvedDepth;
    // The first pass rounds in the chosen direction; if the result breaks a range, the second
    // rounds down, and that size is kept even if it fails as well. Each pass starts again from the
    // solved sizes because RoundSizes overwrites its arguments.
    for (int32_t pass = 0; pass < 2; ++pass) {
        roundedDiameter = solved;
        roundedWidth = solvedWidth;
        roundedDepth = solvedDepth;
        RoundSizes(roundedDiameter, roundedWidth, roundedDepth, roundingStepMetric,
                   roundingStepImperial, roundUp);
        // The calculator still holds the flow set for the target, so only the diameter is replaced
        // before solving again.
        flow->SetDiameter(roundedDiameter, kCurrentUnit);
        flow->SolveFromFlowAndDiameter();
        if (RangeLets(velocity, flow->GetVelocity(kCurrentUnit)) &&
            RangeLets(gradient, flow->GetPressureGradient(kCurrentUnit)))
            break;
        if (pass == 0)
            roundUp = 0;
    }
    // A section of shape 0 takes the diameter here and the width and depth below, as its shape is
    // still open.
    if (sectionShape == LineSection::ShapeRound || sectionShape == 0)
        section->SetDiameter(roundedDiameter, 0xF0000);
    if (sectionShape != LineSection::ShapeRound) {
        section->SetWidth(roundedWidth, 0xF0000);
        section->SetDepth(roundedDepth, 0xF0000);
    }
    return roundUp;
}

// Does nothing, and leaves the violations untouched, when the section, its set or the calculator
// is null or the set only fixes sizes. Otherwise the sizer solves first, the limits are compared
// with its values, and the result is stored last, whether or not limits were broken.
void DesignObj::SizeSection(int32_t sectionIndex, FlowCalc* flow, DynArray<int32_t>* violations,
                            double metricStep, double imperialStep, int32_t roundUp)
{
    LineSection* section = GetSection(sectionIndex);
    const DesignConstraints* own = GetSectionConstraints(sectionIndex);
    if (!section || !own || !flow || own->IsFixedSizeOnly())
        return;
    SectionSizer sizer(sectionIndex, flow, this, metricStep, imperialStep, roundUp);
    sizer.Solve();
    if (violations) {
        const bool noFlow = sizer.HasNoFlow() != 0;
        for (int32_t i = 0; i < SectionSizer::VariableCount; ++i) {
            // Every variable puts in a -1, broken limit or not, so that the entries can be told
            // apart; a broken limit adds its text value.
            violations->InsertAt(-1, -1);
            const int32_t kind = sizer.KindOf(i);
            // Without a flow these kinds are not held against the section.
            if (noFlow && (kind == 8 || kind == 6 || kind == 7))
                continue;
            const REALRange range = own->GetRange(kind);
            // A limit counts only when it is set both in the section's own constraints and in the
            // sizer's range for the variable.
            if (!range.IsSet() || !sizer.RangeOf(i).IsSet())
                continue;
            if (!range.Allows(sizer.GetValue(i)))
                violations->InsertAt(SizingVariableText(i), -1);
        }
    }
    sizer.Store();
}
