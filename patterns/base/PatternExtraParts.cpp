// Extra flat Parts that item records add to a fitting's development:
// collar strips (plain, flat oval and rounded-rectangle collars), damper
// blades, silencer infill pieces and the half collar strips of branch
// fittings.
#include "patterns/base/Pattern.h"

#include <algorithm>

#include "core/UiText.h"
#include "core/VokText.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/ancillaries/DamperInfo.h"
#include "database/ancillaries/InsulationFacing.h"
#include "database/materials/MaterialDatabase.h"
#include "database/materials/MaterialDef.h"
#include "database/silencers/SilencerCutList.h"
#include "database/silencers/SilencerDatabase.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemStruct.h"
#include "item/SilencerDef.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/elements/HoleOnFlat.h"

// Draws flat parts that come from the item's records instead of the fitting's own surfaces. Each
// developing method checks its record and sizes first, then draws an outline between the start and
// end calls for part, island and section, which must nest. Role, gauge, quantity and similar
// values are set afterwards through GetWorkPart(-1), so they have to follow EndPart directly,
// before another part is begun. The switches are static and so shared by all patterns; they decide
// which plain collar shapes are developed and whether notches and reference points are drawn.
Pattern::ExtraPartSwitches Pattern::extraPartSwitches;

namespace {

const double kExtraPartsPi = 3.14159265358979323846;

// Role codes of the developed Parts; bit 31 marks a Part of the adjusted skin.
constexpr uint32_t kRoleCollar = 0xc4000;
constexpr uint32_t kRoleDamperBlade = 0x144000;
constexpr uint32_t kRoleConnectorPiece = 0xc0000;

void ExtraMarkRole(Pattern& pattern, int32_t number, uint32_t code)
{
    Part* part = pattern.GetWorkPart(-1);
    if (!part)
        return;
    // The number keeps its low 8 bits, placed at bits 23 to 30 above the code: number 2 with
    // 0xc4000 gives 0x10c4000, and 256 would come out as 0.
    uint32_t value = (uint32_t(number) & 0xFF) << 23 | code;
    if (pattern.sizesAdjusted)
        value |= 0x80000000u;
    part->developmentCode = int32_t(value);
}

// One step of a collar edge: a line, or a notch where notch is set.
struct CollarStep
{
    // Not used when notch is set.
    double length;
    bool notch;
};

// Draws the steps along angle (in reverse order when asked) into the open
// Section; notches of type 3 are left out.
void ExtraDrawSteps(Pattern& pattern, const CollarStep* steps, int32_t count, double angle,
                    bool reverse, int32_t notchType, int32_t category)
{
    for (int32_t k = 0; k < count; ++k) {
        const CollarStep& step = steps[reverse ? count - 1 - k : k];
        // Steps of zero or negative length are passed over, so callers need not filter out flats
        // that vanish.
        if (step.notch)
            pattern.AddNotch(notchType, category);
        else if (step.length > 0)
            pattern.DrawLinePolar(step.length, angle);
    }
}

// The seam edge at a collar's side: a seam Section on the collar's seam
// entry, else a plain one.
void ExtraCollarSeamEdge(Pattern& pattern, const CollarDef& collar, int32_t side, double angle)
{
    // StartSeamSection is given the seam entry but no side, so the side and allowance settings go
    // onto the pattern before the section starts.
    pattern.seamSide = side;
    pattern.seamAllowanceOn = 1;
    pattern.seamFourth = 0;
    if (collar.seam > 0)
        pattern.StartSeamSection(1, 0, collar.seam);
    else
        pattern.StartSection(1, 0);
    pattern.DrawLinePolar(collar.length, angle);
    pattern.EndSection();
}

void ExtraSectionEndReference(Pattern& pattern)
{
    if (!Pattern::extraPartSwitches.referencePoints)
        return;
    // The V notch at the end goes first, as the reference point is added in the same place.
    pattern.RemoveTrailingVNotch();
    pattern.AddReferencePoint(0);
}

// The connector edge along the bottom: the steps reversed along 180 degrees,
// with the collar's extra allowance.
void ExtraCollarBottomEdge(Pattern& pattern, const CollarDef& collar, const CollarStep* steps,
                           int32_t count, int32_t notchType, int32_t category)
{
    pattern.StartSection(1, 0);
    if (Section* section = pattern.currentSection) {
        if (collar.connector > 0)
            section->SetConnector(collar.connector, 1, 1, collar.reserved2, -1, 0);
        if (collar.extraLength != 0)
            section->SetAllowance(collar.extraLength, -1);
    }
    // The bottom runs back from right to left, so the last top segment comes first. Sides of 600,
    // 300, 600, 300 then have their notches at 1500, 900 and 600, right under those of the top.
    ExtraDrawSteps(pattern, steps, count, 180, true, notchType, category);
    pattern.EndSection();
}

// What follows the outline of every collar: role code and setup direction.
void ExtraFinishCollarPart(Pattern& pattern, const CollarDef& collar)
{
    ExtraMarkRole(pattern, collar.reserved2, kRoleCollar);
    // The value 1000000 stands for no direction; any other, 0 included, is fixed as the part's
    // grain angle.
    const double direction = Pattern::extraPartSwitches.collarDirection;
    if (direction != 1000000.0)
        if (Part* part = pattern.GetWorkPart(-1)) {
            part->grainFixed = 1;
            part->grainAngle = direction;
        }
    // The collar's holes, at their offsets on the developed strip.
    for (int32_t i = 0; i < collar.attached.Count(); ++i)
        if (HoleOnFlat* hole = dynamic_cast<HoleOnFlat*>(collar.attached.Items()[i]))
            pattern.AddHoleOnFlat(hole);
}

bool ExtraCollarEnabled(const CollarDef& collar)
{
    const Pattern::ExtraPartSwitches& s = Pattern::extraPartSwitches;
    switch (collar.shape) {
    case CollarDef::ShapeRectangular: return s.rectangularCollars != 0;
    case CollarDef::ShapeRound: return s.roundCollars != 0;
    case CollarDef::ShapeOval: return s.ovalCollars != 0;
    default: return false;
    }
}

} // namespace

// ---- item records read ---------------------------------------------------------------

int32_t Pattern::GetItemDamperCount() const
{
    return item ? item->dampers.Count() : 0;
}

DamperDef* Pattern::GetItemDamper(int32_t index) const
{
    if (!item || index < 0 || index >= item->dampers.Count())
        return nullptr;
    return item->dampers.At(index);
}

// ---- collars ------------------------------------------------------------------------------

void Pattern::DevelopCollar(int32_t n)
{
    CollarDef* collar = GetItemCollar(n);
    if (!collar)
        return;
    // Collars with a third size leave here, so the shape switches tested next do not apply to
    // them.
    if (collar->thirdSize) {
        DevelopRoundedCollar(n);
        return;
    }
    // Written as a negated comparison so that a length that is not a number is turned away too.
    if (!ExtraCollarEnabled(*collar) || !(collar->length > 0))
        return;

    // Top-edge segments: the four sides, the half rounds and flats of an
    // oval, else one perimeter.
    const double s1 = collar->size1, s2 = collar->size2;
    const bool rectangular = collar->IsRectangular();
    // An oval with equal sides has no flats and is drawn as one perimeter, like a round collar.
    const bool flatOval = collar->IsOval() && s1 != s2 && !collar->shapeSwitch;
    double segment[4] = {0, 0, 0, 0};
    int32_t count = 4;
    if (rectangular) {
        segment[0] = segment[2] = s1;
        segment[1] = segment[3] = s2;
    } else if (flatOval) {
        // size1 is the height of the oval: 300 by 600 gives half rounds of 471.24 and flats of
        // 300.
        segment[0] = segment[2] = kExtraPartsPi * s1 / 2;
        segment[1] = segment[3] = s2 - s1;
    } else {
        segment[0] = collar->Perimeter(false);
        count = 1;
    }
    // One segment without length drops the whole collar, for example an oval whose size1 exceeds
    // size2. No part has been started yet, so a plain return leaves nothing open.
    for (int32_t i = 0; i < count; ++i)
        if (!(segment[i] > 0))
            return;

    int32_t notchType = 3;
    if (flatOval)
        notchType = extraPartSwitches.ovalCollarNotches ? 0 : 3;
    else if (rectangular)
        notchType = extraPartSwitches.rectangularCollarNotches ? 0 : 3;
    const int32_t category = flatOval ? 8 : 2;

    // Room for four segments and the three notches between them.
    CollarStep steps[7];
    int32_t stepCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            steps[stepCount++] = CollarStep{0, true};
        steps[stepCount++] = CollarStep{segment[i], false};
    }

    SetPieceNameText(collar->name);
    StartPart();
    SetPartDirection(0);
    StartIsland(2, 1);
    // The outline goes up the left side, along the top, down the right side and back along the
    // bottom. It closes because top and bottom are built from the same segments.
    ExtraCollarSeamEdge(*this, *collar, 0, 90);

    // With a seam entry the top gets seam-form notches between its segments, and a rectangular
    // collar also has its top on the seam itself. The steps array then serves the bottom edge
    // alone.
    if (collar->seam > 0) {
        if (rectangular) {
            seamSide = 0;
            seamAllowanceOn = 1;
            seamFourth = 0;
            StartSeamSection(1, 0, collar->seam);
        } else {
            StartSection(1, 0);
        }
        AddReferencePoint(0);
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0)
                AddSeamFormNotchAt(-1, 0);
            DrawLinePolar(segment[i], 0);
        }
        AddReferencePoint(0);
        EndSection();
    } else {
        StartSection(1, 0);
        ExtraDrawSteps(*this, steps, stepCount, 0, false, notchType, category);
        EndSection();
    }

    ExtraCollarSeamEdge(*this, *collar, 1, 270);
    ExtraSectionEndReference(*this);
    ExtraCollarBottomEdge(*this, *collar, steps, stepCount, notchType, category);
    ExtraSectionEndReference(*this);
    EndIsland(1, 0, 0);

    const bool marks = markMode ? developSwitches.foldMarks : developSwitches.foldMarksAlt;
    if (marks && (rectangular || flatOval) && currentPart) {
        // The marks sit where segments meet: sides of 600 and 300 give lines at 600, 900 and 1500.
        // These positions count from the lower left corner, where the outline began.
        const double a = segment[0], b = segment[1], length = collar->length;
        StartIsland(0, 0);
        StartSection(1, 1);
        MoveTo(a, 0);
        DrawLineBy(0, length);
        MoveTo(a + b, length);
        // Drawn downwards because the pen was moved to the top edge; the lines alternate in
        // direction.
        DrawLineBy(0, -length);
        MoveTo(2 * a + b, 0);
        DrawLineBy(0, length);
        EndSection();
        EndIsland(1, 0, 0);
    }
    EndPart();
    // Follows EndPart because it marks the finished part and then adds the collar's holes to it.
    ExtraFinishCollarPart(*this, *collar);
}

// Develops a rectangular collar with rounded corners, where size1 is the corner circle's diameter
// and size2 and size3 are the sides. Returns 1 when a part was drawn and 0 when the collar is
// missing or has no length or perimeter.
int32_t Pattern::DevelopRoundedCollar(int32_t n)
{
    CollarDef* collar = GetItemCollar(n);
    if (!collar || !(collar->length > 0))
        return 0;
    const double c = std::max(collar->size1, 0.0);
    const double d = collar->size2, e = collar->size3;
    // Sides shorter than the corner circle have no flat part.
    const double flatD = std::max(d - c, 0.0), flatE = std::max(e - c, 0.0);
    // A quarter of the corner circle. With size1 100 and sides of 600 and 300, the flats are 500
    // and 200, each arc is 78.54 and the strip is 1714.16 long.
    const double arc = c * kExtraPartsPi / 4;
    if (!(2 * flatD + 2 * flatE + 4 * arc > 0))
        return 0;

    connectorIndex = collar->connector;
    connectorFlag = collar->reserved2;
    seamIndex = collar->seam;
    seamAllowanceOn = 1;
    seamFourth = 0;

    // The strip starts and ends in the middle of a flatD side, which puts the seam there and not
    // at a corner. The list reads the same from both ends, and the bottom edge relies on that.
    const CollarStep steps[] = {
        {flatD / 2, false}, {0, true}, {arc, false}, {0, true},
        {flatE, false},     {0, true}, {arc, false}, {0, true},
        {flatD, false},     {0, true}, {arc, false}, {0, true},
        {flatE, false},     {0, true}, {arc, false}, {0, true},
        {flatD / 2, false},
    };
    const int32_t stepCount = int32_t(sizeof(steps) / sizeof(steps[0]));
    const int32_t notchType = extraPartSwitches.ovalCollarNotches ? 0 : 3;

    SetPieceNameText(collar->name);
    StartPart();
    SetPartDirection(0);
    StartIsland(2, 1);
    ExtraCollarSeamEdge(*this, *collar, 0, 90);
    StartSection(1, 0);
    ExtraDrawSteps(*this, steps, stepCount, 0, false, notchType, 8);
    EndSection();
    ExtraCollarSeamEdge(*this, *collar, 1, 270);
    ExtraSectionEndReference(*this);
    // The bottom runs the same steps in the same order.
    StartSection(1, 0);
    if (Section* section = currentSection) {
        if (collar->connector > 0)
            section->SetConnector(collar->connector, 1, 1, collar->reserved2, -1, 0);
        if (collar->extraLength != 0)
            section->SetAllowance(collar->extraLength, -1);
    }
    // Not reversed, unlike ExtraCollarBottomEdge, since the steps are symmetric. If they ever stop
    // being so, this edge must run in reverse or its notches will no longer face those of the top.
    ExtraDrawSteps(*this, steps, stepCount, 180, false, notchType, 8);
    EndSection();
    ExtraSectionEndReference(*this);
    EndIsland(1, 0, 0);
    EndPart();
    ExtraFinishCollarPart(*this, *collar);
    return 1;
}

// ---- damper blades ----------------------------------------------------------------------

void Pattern::DevelopDamperBlades()
{
    VokDatabase* db = VokDatabase::Get();
    if (!db || !db->dampers)
        return;
    for (int32_t i = 0; i < GetItemDamperCount(); ++i) {
        const DamperDef* damper = GetItemDamper(i);
        // Dampers without a fitted size or a database entry number get no blade.
        if (!damper || !(damper->fittedSize > 0) || damper->damper == 0)
            continue;
        const DamperInfo* entry = db->dampers->GetDamper(damper->damper, true);
        if (!entry || !entry->developBlade)
            continue;
        // The damper stores its end counted from 0, while GetEndConnDef counts from 1.
        const ConnDef* end = GetEndConnDef(damper->end + 1, 0);
        if (!end)
            continue;
        const double clearance = entry->bladeClearance;

        VokText name;
        // The number is the damper's place in the item, so skipped dampers leave gaps in the
        // names.
        name.Format(u"%s %i", UiText(3487), i + 1);
        if (!piecePrefix.IsEmpty()) {
            VokText prefixed;
            prefixed.Format(u"%s %s", piecePrefix.CStr(), name.CStr());
            name = prefixed;
        }

        const int32_t before = GetPartCount();
        if (end->shape == ConnectorInfo::ShapeRound) {
            // The clearance comes off the whole diameter, not off each side: 300 with a clearance
            // of 4 gives a blade of 296, drawn with radius 148.
            const double blade = damper->fittedSize - clearance;
            if (!(blade > 0))
                continue;
            SetPieceNameText(name);
            pieceTextId = -1;
            StartPart();
            StartIsland(2, 1);
            StartSection(1, 0);
            MoveTo(blade / 2, 0);
            DrawCircle(blade / 2, 0, 1);
            EndSection();
            EndIsland(1, 0, 0);
            EndPart();
        } else if (end->shape == ConnectorInfo::ShapeRectangular) {
            // A rectangular blade takes its size from the end's connector, not from fittedSize,
            // and the end's width becomes the blade's height.
            const double height = end->width - clearance, width = end->depth - clearance;
            if (!(height > 0) || !(width > 0))
                continue;
            SetPieceNameText(name);
            pieceTextId = -1;
            DevelopRectanglePart(height, width);
        } else {
            continue;
        }
        // If no part was added, GetWorkPart(-1) would not be this blade, and the settings below
        // would land on the wrong part.
        if (GetPartCount() == before)
            continue;
        Part* blade = GetWorkPart(-1);
        blade->noLining = 1;

        // The blade's gauge in the item's material, found without asking.
        int32_t material = -1, gauge = -1;
        const MaterialDef* own = db->materials.GetMaterial(GetItemMaterialIndex(), true);
        if (own) {
            // Values above 5 are looked up as gauge numbers, with the fraction cut off, and the
            // rest go to FindGauge as they are: 20 is number 20, while 0.8 is passed on as 0.8.
            const double value = damper->entryValue;
            const bool found =
                value > 5 ? db->materials.FindGaugeByNumber(&own->group, own->name, int32_t(value),
                                                            material, gauge)
                          : db->materials.FindGauge(&own->group, own->name, value, material, gauge);
            // Discards whatever a failed search left in gauge, so the blade carries -1 for not
            // found.
            if (!found)
                gauge = -1;
        }
        blade->gauge = gauge;
        ExtraMarkRole(*this, damper->end + 1, kRoleDamperBlade);
    }
}

// ---- silencer infills --------------------------------------------------------------------

void Pattern::DevelopSilencerInfills()
{
    const SilencerDef* silencer = GetItemSilencer();
    VokDatabase* db = VokDatabase::Get();
    if (!silencer || silencer->silencer <= 0 || !db || !db->silencers)
        return;
    SilencerInfo* entry = db->silencers->GetSilencer(silencer->silencer, true);
    if (!entry)
        return;
    // The facing is optional; when it is null the cut list is built without the pod allowance and
    // facing sheets keep the material they were created with.
    const InsulationFacing* facing =
        silencer->facing > 0 ? db->facings.GetFacing(silencer->facing, true) : nullptr;
    SilencerCutList pieces;
    entry->BuildCutList(pieces, silencer->length, silencer->AcrossSize(), silencer->sizeC,
                        facing && facing->podAllowance != 0);

    for (int32_t i = 0; i < pieces.Count(); ++i) {
        const SilencerCutLine piece = pieces.Line(i);
        const int32_t before = GetPartCount();
        SetPieceNameText(VokText(GetPieceKindText(piece.Kind)));
        pieceTextId = -1;
        DevelopRectanglePart(piece.Value1, piece.Value2);
        if (GetPartCount() == before)
            continue;
        Part* part = GetWorkPart(-1);
        // A cut line makes one part with a quantity, not a part for each piece.
        part->quantity = piece.Quantity;
        part->infillMark = 1;
        part->partKind = 6;
        switch (piece.Kind) {
        case FaceSheet:
            // The database counts these from 1 and the part from 0, so a stored 0 becomes -1.
            part->material = db->silencers->FaceSheetMaterial - 1;
            part->gauge = db->silencers->FaceSheetGauge - 1;
            break;
        case InfillSlab: {
            const MaterialDef* own = db->materials.GetMaterial(silencer->material, true);
            part->material = silencer->material;
            // The slab's gauge is looked up by Value3 in the silencer's own material; an unknown
            // material gives -1.
            part->gauge = own ? own->FindGaugeIndex(piece.Value3, false, false) : -1;
            break;
        }
        case FacingSheet: {
            int32_t material = -1;
            if (facing && db->materials.FindMaterialByName(facing->name, nullptr, material)) {
                part->material = material;
                part->gauge = -1;
            }
            break;
        }
        default:
            // Replaces the kind 6 set above when the database flag is on.
            part->partKind = db->silencers->OtherPiecesTypeFlag ? 3 : 6;
            break;
        }
    }
}

// ---- half collar strips ------------------------------------------------------------------

void Pattern::DevelopHalfCollarStrips(double diameter1, double diameter2, double width,
                                      int32_t connector, double shortValue, double closingValue)
{
    // Half the circumference of the smaller diameter: 200 and 300 give 314.16, so the two strips
    // drawn below go once round it.
    const double length = std::min(diameter1, diameter2) * kExtraPartsPi / 2;
    if (!(length > 0) || !(width > 0))
        return;
    for (int32_t i = 0; i < 2; ++i) {
        SetPieceName(6589);
        StartPart();
        StartIsland(2, 1);
        // The edges run up, along, down and back. The two short ends share one allowance, the
        // connector sits on the edge at angle 0, and the closing allowance goes on the edge
        // opposite.
        DrawSingleLineSectionWithAllowance(width, 90, shortValue);
        ConnectorEdgeArgs args;
        args.length = length;
        args.angle = 0;
        args.end = connector;
        DrawConnectorEdge(args);
        DrawSingleLineSectionWithAllowance(width, 270, shortValue);
        DrawSingleLineSectionWithAllowance(length, 180, closingValue);
        EndIsland(1, 0, 0);
        EndPart();
        // The piece table belongs to the elements; the base's strips are piece 0.
        ExtraMarkRole(*this, connector, kRoleConnectorPiece);
    }
}
