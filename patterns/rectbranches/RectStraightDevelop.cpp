// The rectangular straight's flat development (with the search for a
// construction whose pieces fit the sheet) and its 3D model, both through
// its elements.
#include "patterns/rectbranches/RectStraight.h"

#include <cmath>
#include <memory>

#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "core/Box2D.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// No straight tries more constructions than there are, plus the option's.
constexpr int32_t kRsdMaxAttempts = 8;

} // namespace

// Each part's bounding box may lie either way round on the sheet: with a sheet 1250 wide and 2500
// long, 1200 by 2400 fits in both positions and 1300 by 1300 in neither. Without a sheet size or
// parts there is nothing to test and the answer is true.
bool RectStraight::PartsFitSheet()
{
    const double w = coilLine.sheetWidth, l = coilLine.sheetLength;
    if (!(w > 0) || !(l > 0) || !parts)
        return true;
    for (int32_t i = 0; i < parts->Count(); ++i) {
        Part* part = parts->At(i);
        if (!part)
            continue;
        Box2D box;
        part->GetBounds(box, 0);
        const double a = box.Width(), b = box.Height();
        if (!((a <= l && b <= w) || (a <= w && b <= l)))
            return false;
    }
    return true;
}

// Picks the construction for Develop's next attempt and returns whether one is needed. From 0 the
// order is 2, 1, 3, 4, and number 924 goes from 1 straight to 4. The search state is 0 while
// trying, 1 when the constructions have run out and 2 once the option's own is back.
bool RectStraight::NextConstruction()
{
    if (IsStraightDuct())
        return false;
    bool misfit = false;
    if (constructionSearch == 0 && !PartsFitSheet()) {
        misfit = true;
        const int32_t c = construction;
        if (c > 3) {
            constructionSearch = 1;
        } else {
            int32_t next = c == 0 ? 2 : c == 1 ? (number == 924 ? 4 : 3) : c == 2 ? 1 : c + 1;
            // Option 6 at 4 leaves construction 2 out, so the search goes from 0 to 1.
            if (next == 2 && GetOptionValue(6) == 4)
                next = 1;
            construction = next;
        }
    }
    // Nothing fitted, so option 0's construction is developed once more and kept. State 2 ends the
    // search after that attempt without testing its fit again.
    if (constructionSearch == 1) {
        construction = int32_t(GetOptionValue(0));
        constructionSearch = 2;
        return true;
    }
    if (constructionSearch == 2)
        return false;
    return misfit;
}

// Develops the pieces, trying other constructions while they do not fit the sheet. Each attempt
// recalculates, rebuilds the elements and outputs the parts, because NextConstruction judges the
// parts just made.
void RectStraight::Develop()
{
    if (skinPieceMode) {
        // The insulation pieces of the styles are not made by this system:
        // nothing is developed in the insulation pass.
        ResetParts(1, 0);
        return;
    }
    constructionSearch = 0;
    triedConstructions.RemoveAll();
    // Sizes the check refuses outright (not numbers, below the smallest or
    // in the choice codes' range) make no pieces.
    Calculate(0);
    // Width and depth are tested after Calculate, so option 23 is already in them. The negated
    // form also catches values that are not numbers.
    const double small = GetUnitScale() / 5;
    if (!(width >= small && width < PatternDim::ChoiceBase) ||
        !(depth >= small && depth < PatternDim::ChoiceBase)) {
        ResetParts(1, 0);
        return;
    }
    const double fixedChoice = GetOptionValue(17);
    for (int32_t attempt = 0; attempt < kRsdMaxAttempts; ++attempt) {
        Calculate(0);
        // Set only after the first Calculate, which must still be free to choose; from then on
        // Calculate keeps what NextConstruction picked.
        constructionFixed = 1;
        BuildElements(1);
        // The parts of a refused attempt must go before the next one, or they would be tested and
        // output with the new ones.
        ResetParts(1, 0);
        triedConstructions.InsertAt(construction, -1);
        if (element) {
            element->DevelopStraight(nullptr, 0);
            for (int32_t i = 0; i < holes.Count(); ++i) {
                HoleOnFlat* hole = holes.At(i);
                if (!hole || !(hole->width > 0) || !(hole->depth > 0))
                    continue;
                // The island is owned here and freed at the end of each turn of the loop; a hole
                // that yields none is passed over.
                std::unique_ptr<Island> island(hole->BuildIsland(0));
                if (!island)
                    continue;
                const double side = element->SideSize(hole->side);
                // Faces 0 and 3 are measured from their other edge.
                const bool mirrored = hole->side == 0 || hole->side == 3;
                // On a side of 600, a hole at 200 on face 0 or 3 is handed over at 400.
                element->AddHole(island.get(), hole->side, hole->posX,
                                 mirrored ? side - hole->posY : hole->posY);
            }
            element->OutputParts(-1, nullptr, 0, 0);
        }
        if (innerElement) {
            innerElement->DevelopStraight(nullptr, 0);
            innerElement->OutputParts(-1, nullptr, 0, 0);
        }
        // A construction forced by option 17 would be set again by the coil line choices, so no
        // search is made for it.
        if (fixedChoice > 0 || !NextConstruction())
            break;
    }
    // The record gets the element's code, not the straight's: construction 6 is stored as 5.
    if (ItemStruct* owned = GetItem())
        if (DecoilerInfo* record = owned->GetDecoilerSlot(!secondSkinPass))
            record->formCode = ElementConstructionOf(construction);
    // Must be cleared, or later calculations would ignore option 0. The early returns above leave
    // before it is set.
    constructionFixed = 0;
}

// Draws each hole as a rectangle of four lines on its face. It uses the holes and sizes of the
// last Calculate, which Build3D runs first.
void RectStraight::Build3DHoles(Pattern3D* model, const Point3D& origin)
{
    const double w = width, d = depth;
    for (int32_t i = 0; i < holes.Count(); ++i) {
        HoleOnFlat* hole = holes.At(i);
        if (!hole || !(hole->width > 0) || !(hole->depth > 0))
            continue;
        // The hole's centre on its face, and the face's across direction.
        const double x = hole->posX;
        Point3D centre, across, out;
        // The y position starts from a different edge on each face: from +w/2 on face 0, from -w/2
        // on face 2 and down from d/2 on faces 1 and 3. With w = 400, a hole at 50 has its centre
        // at y = 150 on face 0 and at y = -150 on face 2.
        switch (hole->side) {
        case 0:
            centre = Point3D(x, w / 2 - hole->posY, d / 2);
            across = Point3D(0, 1, 0);
            out = Point3D(0, 0, 1);
            break;
        case 1:
            centre = Point3D(x, w / 2, d / 2 - hole->posY);
            across = Point3D(0, 0, 1);
            out = Point3D(0, 1, 0);
            break;
        case 2:
            centre = Point3D(x, -w / 2 + hole->posY, -d / 2);
            across = Point3D(0, 1, 0);
            out = Point3D(0, 0, -1);
            break;
        default:
            centre = Point3D(x, -w / 2, d / 2 - hole->posY);
            across = Point3D(0, 0, 1);
            out = Point3D(0, -1, 0);
            break;
        }
        centre = centre + origin;
        // Half sizes, so that adding and subtracting them from the centre gives the corners in
        // order round the rectangle.
        const Point3D a = Point3D(hole->width / 2, 0, 0), b = across * (hole->depth / 2);
        const Point3D corners[4] = {centre - a - b, centre + a - b, centre + a + b,
                                    centre - a + b};
        for (int32_t k = 0; k < 4; ++k)
            model->AddLine(corners[k], corners[(k + 1) % 4], 36, 0);
        if (number != 340)
            model->AddEndMarker(new CADEndInfo3D(endLayout.endBase + i - 1, centre, out));
    }
    if (holes.Count() > 0 && holes.At(0)) {
        const HoleOnFlat* first = holes.At(0);
        const double a = first->posX, c = first->posY;
        const Point3D p = origin + Point3D(a, w / 2, d / 2 - c);
        model->AddLine(p, p - Point3D(a, 0, 0), 36, 2);
        if (number == 340)
            model->AddLine(p, p + Point3D(0, 0, c), 36, 2);
    }
}

// Draws into the given model, or into the straight's own if none is given. Calculate and
// BuildElements run first, so the model follows the current dims, and without a target or an
// element nothing is drawn.
void RectStraight::Build3D(Pattern3D* model)
{
    Pattern3D* target = model ? model : model3D;
    Calculate(0);
    BuildElements(0);
    if (!target || !element)
        return;
    const Point3D origin(0, 0, 0);
    // The element is lent the target just for BuildSolid and then gets its own model back, so it
    // keeps no pointer to a model the caller may delete.
    Pattern3D* kept = element->model3D;
    element->model3D = target;
    element->BuildSolid(origin, -1, 1, 0, 0, 0, 0);
    element->model3D = kept;
    const double run = element->length;
    double endAt = run;
    if (innerElement) {
        // The inner duct starts at 80 percent of the outer one, so the two overlap: with an outer
        // length of 1000 and an inner of 500, the body ends at 1300.
        const Point3D innerOrigin = origin + Point3D(0.8 * run, 0, 0);
        Pattern3D* innerKept = innerElement->model3D;
        innerElement->model3D = target;
        innerElement->BuildSolid(innerOrigin, -1, 1, 0, 0, 0, 0);
        innerElement->model3D = innerKept;
        endAt = 0.8 * run + innerElement->length;
    }
    // The two main ends face out along the body.
    target->AddEndMarker(new CADEndInfo3D(0, origin, Point3D(-1, 0, 0)));
    target->AddEndMarker(new CADEndInfo3D(1, origin + Point3D(endAt, 0, 0), Point3D(1, 0, 0)));

    const double w = width, d = depth;
    if (WantsDimAnnotations()) {
        if (IsDimAnnotated(0, false))
            target->AddDimension(0, origin + Point3D(0, w / 2, d / 2),
                                 origin + Point3D(0, -w / 2, d / 2), 27);
        if (IsDimAnnotated(1, false))
            target->AddDimension(1, origin + Point3D(0, w / 2, d / 2),
                                 origin + Point3D(0, w / 2, -d / 2), 18);
        const Point3D edge = origin + Point3D(0, -w / 2, d / 2);
        // Number 412 has two lengths to show, dims 18 and 19, in place of the single dim 2.
        if (number == 412) {
            if (IsDimAnnotated(18, false))
                target->AddDimension(18, edge, edge + Point3D(run, 0, 0), 45);
            const Point3D inner = origin + Point3D(0.8 * run, -w / 2, d / 2);
            if (innerElement && IsDimAnnotated(19, false))
                target->AddDimension(19, inner, inner + Point3D(innerElement->length, 0, 0), 45);
        } else if (IsDimAnnotated(2, false)) {
            target->AddDimension(2, edge, edge + Point3D(run, 0, 0), 45);
        }
        target->AddSeamLabel(origin + Point3D(run / 2, w / 2, 0), 9, 0, 0, -1);
    }
    // These numbers get an end info at each corner of the x = 0 end, numbered 3 to 6 and placed by
    // the element's own sizes.
    if (number == 972 || number == 1972) {
        const double we = element->width, de = element->depth;
        const Point3D at[4] = {Point3D(0, we / 2, de / 2), Point3D(0, we / 2, -de / 2),
                               Point3D(0, -we / 2, de / 2), Point3D(0, -we / 2, -de / 2)};
        Pattern3D::EndInfoOptions options;
        options.angleZ = 90;
        options.offset = 1;
        options.skipInSecondSkin = 1;
        for (int32_t k = 0; k < 4; ++k)
            target->AddEndInfo(origin + at[k], 0, 3 + k, options);
    }
    Build3DHoles(target, origin);
    if (WantsDimAnnotations())
        target->AddEndLabels(0, -1, 0, 0, nullptr, 73);
    // The turn comes last so that the body, holes, dimensions and labels already in the model turn
    // together.
    if (IsOptionUsed(22) && GetOptionValue(22) > 0)
        target->RotateXYZ(0, 270, 0, Point3D(0, 0, 0), 0);
}
