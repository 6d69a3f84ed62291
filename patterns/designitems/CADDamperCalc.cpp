// The design damper's calculation, its added connections and its loss code.
#include "patterns/designitems/CADDamper.h"

#include <new>

#include "core/Size2D.h"
#include "core/VokText.h"
#include "database/losses/FittingLoss.h"
#include "patterns/base/ResolvedEnd.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

// Turns the damper's dims and options into casing sizes, holes and face points, and adds the
// connections the user picks. Calculate is the centre: it sets up the parameters, rewrites the
// derived fields and opens or fixes inputs by number and option. Thickness adjustment, loss lookup
// and the 3D model run it before their own work. AddConnection stores a connection as a block of
// dims and options, and AddedEndCount tells how many blocks are whole, which limits the loop that
// makes the holes.
int32_t CADDamper::AddedEndCount()
{
    if (endGroupCounts.Count() == 0)
        return 0;
    // The count comes from the file: only connections whose dims and
    // options are all there count.
    const int32_t stored = endGroupCounts.At(0);
    int32_t n = 0;
    // The last dim and option of a block stand for the whole block. Block 0 needs dim 33 and
    // option 22, block 1 needs dim 40 and option 25; with 3 stored but dims ending at 40, at most
    // 2 count.
    while (n < stored && GetDim(FirstEndDim + DimsPerEnd * n + DimsPerEnd - 1) &&
           GetOption(FirstEndOption + OptionsPerEnd * n + OptionsPerEnd - 1))
        ++n;
    return n;
}

// Kind 2 gives face 8 and kind 5 gives face 3. A value that equals no index, such as 6 or 1.5,
// falls back to face 0.
int32_t CADDamper::FaceOfKind(double kind)
{
    static const int32_t faces[6] = {0, 2, 8, 9, 1, 3};
    for (int32_t i = 0; i < 6; ++i)
        if (kind == i)
            return faces[i];
    return 0;
}

void CADDamper::Calculate(int32_t)
{
    // The holes are built anew on each run, so the old ones go first or they would pile up.
    holes.DeleteAll();
    keyPoints.RemoveAll();
    EnsureSetUp();
    const int32_t n = number;
    const bool pieces = n == 533 || n == 914 || n == 4522;
    if (n != 914 && GetOptionValue(6) == 7)
        GetOptionValue(6) = 0;
    ovalEnds = (n == 509 || n == 533) && IsDimUsed(13) && GetDimValue(13) < PatternDim::ChoiceBase
                   ? 1
                   : 0;
    if (n == 509 || n == 533) {
        const int32_t c = n == 509 ? 0 : 8;
        for (int32_t end : {1, 2})
            SetEnd(end, c, ovalEnds ? 13 : c, ovalEnds ? 3 : 2, -1, nullptr, 1, 0);
    }
    faceWidth = endSize = GetDimValue(0);
    if (n == 509) {
        faceHeight = GetDimValue(13) >= PatternDim::ChoiceBase ? faceWidth : GetDimValue(13);
        double& kind = GetOptionValue(1);
        // The call takes kinds counted from 1, while option 1 counts from 0. Since kind refers to
        // the stored option, it has to be turned back after the call.
        kind = kind == 0 ? 1 : 2;
        const Size2D adjusted =
            AdjustEndSizesForConnector(faceWidth, faceHeight, 0, int32_t(kind), 1, 0);
        faceWidth = adjusted.Width();
        faceHeight = adjusted.Height();
        kind = kind == 1 ? 0 : 1;
        endSize = faceWidth;
    } else {
        faceHeight = GetDimValue(1);
        if (n == 533) {
            const int32_t kind = GetOptionValue(1) == 0 ? 1 : 2;
            const double connection = GetDimValue(8);
            const double second = ovalEnds ? GetDimValue(13) : connection;
            endSize = AdjustEndSizesForConnector(connection, second, 0, kind, 0, 0).Width();
            // For 533, dims 0 and 1 come on top of the connection: 600 by 400 with a round
            // connection of 300 gives a face of 900 by 700.
            faceWidth += connection;
            faceHeight += second;
        }
    }
    casingLength = GetDimValue(2);
    inletLength = GetDimValue(3);
    outletLength = pieces ? GetDimValue(7) : GetDimValue(3);
    inletSleeveLength = pieces ? GetDimValue(9) : GetDimValue(3);
    const bool extras = n == 914 || n == 4522;
    sideExtra = extras ? GetDimValue(10) : 0;
    bottomExtra = extras ? GetDimValue(11) : 0;
    topExtra = extras ? GetDimValue(12) : 0;
    frameWidth = GetDimValue(4);
    topHeight = GetDimValue(5);
    bottomHeight = IsDimUsed(6) ? GetDimValue(6) : GetDimValue(5);
    outletSleeveLength = GetDimValue(3);
    // With 502 and its starting dims the width is 2 * 50 + 600 = 700 and the height 100 + 400 + 50
    // = 550.
    casingWidth = 2 * frameWidth + faceWidth;
    casingHeight = topHeight + faceHeight + bottomHeight;
    if (IsDimUsed(14)) {
        outletSleeveLength = GetDimValue(14);
        // The stored value is a choice code here, so the length is taken from the inlet sleeve and
        // handed to the dim as its resolved value.
        if (GetDimValue(14) == PatternDim::ChoiceBase) {
            outletSleeveLength = inletSleeveLength;
            SetDimResolvedValue(14, outletSleeveLength);
        }
    }

    const bool actuator = IsOptionUsed(2) && GetOptionValue(2) == 4;
    SetDimsInputOrFixed(15, 20, actuator);
    ShowOrHideOptions(12, 14, actuator);
    if (GetOptionValue(2) == 5) {
        // Has to follow ShowOrHideOptions, which has just hidden option 12 for this style. The
        // third side is not offered, so a stored index 2 goes back to 0.
        ShowOption(12, PatternOption::KindPlain);
        if (GetOptionValue(12) == 2)
            GetOptionValue(12) = 0;
        static const int32_t sides[] = {1189, 1191, -1};
        SetOptionChoices(12, sides, false);
    } else {
        static const int32_t sides[] = {1189, 1191, 7115, -1};
        SetOptionChoices(12, sides, false);
    }
    static const int32_t turnsUp[] = {7272, 7273, 7274, -1};
    static const int32_t turns[] = {2593, 7270, 7271, -1};
    SetOptionChoices(13, GetOptionValue(12) == 2 ? turnsUp : turns, false);
    if (!extras)
        FixOption(15, true);
    SetDimsInputOrFixed(21, 22, GetOptionValue(2) == 5);

    // Comes after the sizes have been read, to overwrite them, and before inletCentre and the face
    // points, which use them. The casing of 4522 equals its face.
    if (n == 4522) {
        for (int32_t i = 0; i <= 15; ++i)
            if (i != 1 && i != 15)
                FixOption(i, true);
        for (int32_t i = 3; i <= 12; ++i)
            if (i != 8 && i != 9)
                SetDimNotUsed(i, true);
        sideExtra = bottomExtra = topExtra = frameWidth = topHeight = bottomHeight = 0;
        outletLength = inletLength = 0;
        casingWidth = faceWidth;
        casingHeight = faceHeight;
    }

    origin = Point3D(0, 0, 0);
    // The z value comes to half the difference of top and bottom height, 25 for 100 and 50,
    // because the duct axis and not the casing centre lies at z = 0.
    inletCentre = Point3D(inletLength, 0, faceHeight / 2 + topHeight - casingHeight / 2);

    const int32_t ends = AddedEndCount();
    for (int32_t i = 0; i < ends; ++i) {
        const int32_t face = FaceOfKind(GetOptionValue(FirstEndOption + OptionsPerEnd * i));
        ResolvedEnd end;
        ResolveEndSizes(endLayout, end, i, face == 1 || face == 3 ? 3 : 11);
        HoleRecord record;
        record.width = end.width;
        record.depth = end.depth;
        record.cornerRadius = end.radius;
        record.x = end.offset1;
        record.y = end.offset2;
        // A failed allocation leaves its hole out, so positions in holes need not match connection
        // numbers.
        if (HoleOnFlat* hole = new (std::nothrow) HoleOnFlat(this, record, face, 0, 0))
            holes.InsertAt(hole, -1);
    }

    // For 502 with its starting dims b is 350 and c is 275, which puts the top point at z = 300
    // and the bottom one at -250.
    const double b = faceWidth / 2 + frameWidth + sideExtra / 2;
    const double c = (topExtra + casingHeight) / 2;
    facePoints[4] = inletCentre;
    facePoints[5] = Point3D(inletCentre.x + casingLength / 2, inletCentre.y, inletCentre.z);
    facePoints[0] = Point3D(facePoints[5].x, facePoints[5].y, inletCentre.z + c);
    facePoints[1] = Point3D(facePoints[5].x, facePoints[5].y + b, facePoints[5].z);
    facePoints[2] = Point3D(facePoints[5].x, facePoints[5].y, inletCentre.z - c);
    facePoints[3] = Point3D(facePoints[5].x, facePoints[5].y - b, facePoints[5].z);

    for (int32_t i = 0; i < 4; ++i)
        frameDims[i] = GetDimValue(23 + i);
    SetDimsInputOrFixed(23, 26, GetOptionValue(0) == 2);
}

void CADDamper::AdjustSizesForThickness()
{
    // The fields filled here keep the sizes from before the adjustment until Calculate runs again.
    Calculate(0);
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(1, false);
    AdjustEndGroupSizesForThickness(endLayout, AddedEndCount(), 0);
}

double CADDamper::GetPressureLoss(VokText& code, double)
{
    Calculate(0);
    if (number == 509)
        return LookupFittingLoss(code, u"CD9-1", nullptr, 0.9, 40, NoLossValue);
    if (number == 914)
        return LookupFittingLoss(code, u"CR9-5", nullptr, 0, 0, NoLossValue);
    code = u"";
    return 0;
}

void CADDamper::EditOptions(Window* parent)
{
    if (!chooseConnectionKind)
        return;
    // The choice is an index, so this list must keep the order of the one in AddConnection and of
    // the table in FaceOfKind.
    static const int32_t kinds[] = {1352, 1353, 1709, 1710, 1189, 1191, -1};
    chosenConnectionKind = 0;
    int32_t choice = 0;
    if (!chooseConnectionKind(parent, kinds, choice))
        return;
    chosenConnectionKind = choice;
    if (AddConnection(choice))
        AssignDimLetters(false);
}

bool CADDamper::AddConnection(int32_t kind)
{
    if (kind < 0 || kind > 5)
        return false;
    EnsureSetUp();
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    const int32_t k = AddedEndCount();
    // Counts from the whole blocks, not the stored number: with 3 stored and one whole block, the
    // new connection becomes block 1 and the count 2.
    endGroupCounts.At(0) = k + 1;
    AddEndDims(endLayout, k, 527, 90.0, 1.0);
    static const int32_t kinds[] = {1352, 1353, 1709, 1710, 1189, 1191, -1};
    AddEndOptions(endLayout, k, -1, 1, 2, 0, 0, kinds, kind, -1, 0, -1, -1);
    AddNumberedConnector(endLayout, k, 0, 1);
    AddNumberedSeam(endLayout, k, 0);
    return true;
}

void CADDamper::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    // The size tests that follow are written so that NaN fails too; a value at ChoiceBase or above
    // is a choice code and no length.
    Calculate(0);
    // Sizes that make no casing make no model.
    if (!(casingLength > 0 && casingWidth > 0 && casingHeight > 0) ||
        !(casingLength < PatternDim::ChoiceBase && casingWidth < PatternDim::ChoiceBase &&
          casingHeight < PatternDim::ChoiceBase))
        return;
    model->AddBoxBody(Point3D(inletLength, 0, inletCentre.z), casingLength, casingWidth,
                      casingHeight, 90, 90, 1);
    // Markers of the two main ends the item has declared.
    if (endCodes.Count() > 0)
        model->AddEndInfo(Point3D(0, 0, 0), 90, 0);
    if (endCodes.Count() > 1)
        model->AddEndInfo(Point3D(inletLength + casingLength + outletLength, 0, 0), 270, 1);
}
