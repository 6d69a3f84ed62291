// The design grille's calculation, dim rules, loss code and dims in 3D.
#include "patterns/designitems/CADGrille.h"

#include <cmath>

#include "app/ProgramPaths.h"
#include "core/VokText.h"
#include "database/losses/FittingLoss.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"

// Turns the grille's dims and options into sizes held as fields, which the dim check, the 3D model
// and the annotations then use. Calculate is the centre: for 996 it first runs CalculateBox, which
// opens or closes dims and options by neck, plenum and style, and then reads the values. CheckDims
// for the box, GetPressureLoss and Build3D call it themselves, while Add3DDimensions uses the
// fields as the last Calculate left them. A dim value at or above PatternDim::ChoiceBase stands
// for a choice and not a length; the neck height and spigot length are then looked up through
// GetEndSize.
void CADGrille::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    spigotLength = 0;
    if (number == 996) {
        CalculateBox();
    } else {
        SetEnd(2, 0, 1, 0, -1, nullptr, 0, 0);
        // 983 keeps its flat-oval choice on offer: hiding it would leave the
        // face rectangular for good.
        HideOptions(number == 983 ? 13 : 12, 22);
    }
    const bool connections = number == 996 && GetOptionValue(13) == 4;
    // Ends 4 to 8 are the five extra connections. Writing 0 for the other styles matters as much
    // as writing 2, since it clears the shapes left from an earlier style 4.
    for (int32_t end = 4; end <= 8; ++end)
        SetEndShape(end, connections ? 2 : 0, 0);
    faceWidth = GetDimValue(0);
    faceLength = GetDimValue(1);
    boxDepth = GetDimValue(2);
    if (IsDimUsed(3)) {
        neckSize = GetDimValue(3);
        neckHeight = GetDimValue(4) >= PatternDim::ChoiceBase
                         ? GetEndSize(4, 2, GetDimChoice(4), 0)
                         : GetDimValue(4);
    }
    if (IsOptionUsed(2))
        divisionCount = int32_t(GetOptionValue(2));
    // The sign carries the side on which the depth lies: a depth of 100 becomes -100 for choice 3.
    // Build3D takes the absolute value for the body, while the markers and annotations keep the
    // sign and change sides.
    if (IsOptionUsed(0) && GetOptionValue(0) == 3)
        boxDepth = -boxDepth;
    if (IsDimUsed(7)) {
        if (GetDimValue(7) < PatternDim::ChoiceBase) {
            spigotLength = GetDimValue(7);
            SetDimResolvedValue(7, spigotLength);
        } else {
            // A choice is looked up against the end that carries the spigot: end 2 for the box
            // when option 3 is 1, otherwise end 3.
            const int32_t end = number == 996 && GetOptionValue(3) == 1 ? 2 : 3;
            spigotLength = GetEndSize(7, end, GetDimChoice(7), 0);
        }
    }
    ovalFace = number == 983 && GetOptionValue(12) == 1 ? 1 : 0;
    frameWidth = GetDimValue(55);
    frameDepth = GetDimValue(56);
}

// Sets the state of the box's dims and options before Calculate reads them. The neck comes first,
// then the style, and last the single connections, because the later parts narrow what the earlier
// ones opened.
void CADGrille::CalculateBox()
{
    const bool plenum = IsOptionUsed(5) && GetOptionValue(5) != 0;
    if (IsOptionUsed(3) && GetOptionValue(3) != 0) {
        SetDimInput(5);
        // With a plenum, end 2 moves to dim 6 further down; without one it takes its two sizes
        // from dims 3 and 5.
        if (!plenum)
            SetEnd(2, 3, 5, 1, -1, nullptr, 0, 0);
        SetDimCaption(3, 50);
        SetDimCaption(4, 1047);
        if (plenum) {
            MakeDimsInput(6, 9, false);
            SetEnd(2, 6, 6, 2, -1, nullptr, 1, 0);
        }
    } else {
        SetDimsFixed(5, 9, true);
        // Dim 3 given for both sizes makes this neck a single-size one, with the same shape code 2
        // as the extra connections.
        SetEnd(2, 3, 3, 2, -1, nullptr, 0, 0);
        SetDimCaption(3, 76);
        SetDimCaption(4, 1380);
    }
    SetEnd(3, 6, 6, 0, -1, nullptr, 0, 0);

    const int32_t style = int32_t(GetOptionValue(13));
    auto fixed = [this](int32_t first, int32_t last) { SetDimsFixed(first, last, true); };
    auto input = [this](int32_t first, int32_t last) { MakeDimsInput(first, last, true); };
    // Each style opens its own range of dims and fixes the rest of 10 to 52, so that switching
    // styles leaves nothing open from the one before. Where options are hidden and shown in one
    // case the order counts: style 1 hides 14 to 21 and then brings back 14 and 15.
    switch (style) {
    case 0:
        fixed(10, 52);
        HideOptions(14, 21);
        break;
    case 1:
        input(10, 15);
        fixed(16, 52);
        HideOptions(14, 21);
        ShowOptions(14, 15);
        break;
    case 2:
        fixed(10, 15);
        input(16, 19);
        fixed(20, 52);
        HideOptions(14, 21);
        ShowOption(16, PatternOption::KindPlain);
        break;
    case 3:
        fixed(10, 19);
        input(20, 28);
        fixed(29, 52);
        HideOptions(14, 21);
        break;
    case 4:
        fixed(10, 28);
        input(29, 52);
        ShowOptions(14, 21);
        HideOptions(14, 15);
        input(53, 54);
        ShowOptions(21, 22);
        break;
    default:
        break;
    }
    if (style != 4) {
        fixed(53, 54);
        HideOptions(21, 22);
    }
    curvedVanes = GetOptionValue(15) != 0 ? 1 : 0;
    // Must follow the switch, since style 4 has just opened dims 29 to 52 as a whole. A connection
    // whose option is 0 loses its four dims again: for k = 1 these are dims 41 to 44.
    for (int32_t k = 0; k < 4; ++k)
        if (GetOptionValue(17 + k) == 0)
            fixed(37 + 4 * k, 40 + 4 * k);
    if (GetOptionValue(22) == 0)
        fixed(53, 54);
}

// Returns the index of the dim to correct, or -1 when the sizes fit. Calculate must run before the
// rules, because the connection test reads faceLength and not the dim itself.
int32_t CADGrille::CheckDims(int32_t)
{
    EnsureSetUp();
    if (number != 996)
        return -1;
    Calculate(0);
    return CheckBoxDims();
}

int32_t CADGrille::CheckBoxDims()
{
    auto d = [this](int32_t i) { return GetDimValue(i); };
    if (d(0) > 0 && d(0) < d(3))
        return 3;
    switch (int32_t(GetOptionValue(13))) {
    case 1:
        if (d(10) > d(11))
            return 10;
        if (d(15) < 0)
            return 15;
        // A face size of 0 or less is left out of the comparison, as in the neck test above.
        if ((d(11) > d(0) && d(0) > 0) || (d(11) > d(1) && d(1) > 0))
            return 11;
        return -1;
    case 2:
        if (d(16) > d(0))
            return 16;
        if (d(18) > d(1))
            return 18;
        if (d(19) > d(1))
            return 19;
        return -1;
    case 3:
        if (d(20) > d(0))
            return 0;
        if (d(20) > d(1))
            return 1;
        // Together with the next tests this asks for dim 20 <= 21 <= 22 and dim 24 <= 23 <= 22.
        // The starting values pass with 400, 800, 900 and 450, 700, 900.
        if (d(20) > d(21) || d(20) > d(22))
            return 20;
        if (d(21) > d(22))
            return 21;
        if (d(23) > d(22) || d(24) > d(23))
            return 23;
        if (d(24) > d(22))
            return 24;
        return -1;
    case 4:
        break;
    default:
        return -1;
    }
    if (int32_t(GetOptionValue(5)) > 1) {
        if (d(29) > d(5))
            return 29;
        if (d(30) > d(4))
            return 30;
    }
    if (d(0) > d(31))
        return 31;
    if (d(31) > d(33))
        return 33;
    if (d(1) > d(35))
        return 35;
    // Dim 36 has to fit into half the difference of dims 33 and 31: with 1400 and 1000 that leaves
    // 200, so the starting 50 passes.
    if (d(36) > (d(33) - d(31)) / 2)
        return 36;
    for (int32_t k = 0; k < 4; ++k) {
        if (GetOptionValue(17 + k) == 0)
            continue;
        // The connection must lie fully within its side, so its radius is kept free at each limit.
        // With diameter 25, dim 35 at 3000 and a face length of 600, the distance a may run from
        // 12.5 to 1187.5; with dim 31 at 1000 the offset b may reach 487.5 either way.
        const double r = d(37 + 4 * k) / 2;
        const double a = d(39 + 4 * k);
        const double b = d(40 + 4 * k);
        if (a < r || a > (d(35) - faceLength) / 2 - r)
            return 39 + 4 * k;
        if (std::fabs(b) > d(31) / 2 - r)
            return 40 + 4 * k;
    }
    return -1;
}

double CADGrille::ReadDamperVaneAngle()
{
    double roughness = 0.15, density = 1.2, vaneAngle = 45;
    const VokText path = ProgramPaths::Instance()->ConfigFolder() + VokText(u"DESIGN.INI");
    IniFile ini(path.CStr());
    // The entries get the addresses of the locals, which therefore have to live until both Read
    // and Write are done. Roughness and density are listed only for the file's sake; the result is
    // the angle alone.
    ini.Add(new iniReal(u"DUCT_PROPERTIES", u"ROUGHNESS", &roughness, 0.15));
    ini.Add(new iniReal(u"DUCT_PROPERTIES", u"DENSITY", &density, 1.2));
    ini.Add(new iniReal(u"DUCT_PROPERTIES", u"DAMPERVANEANGLE", &vaneAngle, 45));
    ini.Read();
    // Has to come after Read, or the defaults would replace the values the user has stored.
    ini.Write();
    return vaneAngle;
}

double CADGrille::GetPressureLoss(VokText& code, double)
{
    Calculate(0);
    const double vaneAngle = ReadDamperVaneAngle();
    if (number != 996) {
        code = u"";
        return 0;
    }
    // Without an owning item the flow is taken as supply.
    const ItemStruct* item = GetItem();
    // Flow kind 2 takes the exhaust code, the only one of the two lookups that uses the vane
    // angle.
    if (item && item->flowKind == 2)
        return LookupFittingLoss(code, u"ED1-4", nullptr, 0.1, vaneAngle, NoLossValue);
    return LookupFittingLoss(code, u"SD2-1", nullptr, 0, 0, NoLossValue);
}

void CADGrille::Add3DDimensions(Pattern3D* model)
{
    // boxDepth starts at 0, so nothing is annotated before a first Calculate.
    if (!model || !WantsDimAnnotations() || boxDepth == 0)
        return;
    const double y = faceWidth / 2, z = boxDepth / 2;
    if (IsDimAnnotated(0, false))
        model->AddDimension(0, Point3D(0, y, -z), Point3D(0, -y, -z), 91);
    if (IsDimAnnotated(1, false))
        model->AddDimension(1, Point3D(0, y, -z), Point3D(faceLength, y, -z), 109);
    if (IsDimAnnotated(2, false))
        model->AddDimension(2, Point3D(0, y, z), Point3D(0, y, -z), 118);
}

void CADGrille::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Calculate(0);
    const double depth = std::fabs(boxDepth);
    // The comparisons are written as a negated "all are valid", so a NaN size is turned away as
    // well. Sizes at or above ChoiceBase are unresolved choices and would give a huge body.
    if (!(faceWidth > 0 && faceLength > 0 && depth > 0) ||
        !(faceWidth < PatternDim::ChoiceBase && faceLength < PatternDim::ChoiceBase &&
          depth < PatternDim::ChoiceBase))
        return;
    model->AddBoxBody(Point3D(0, 0, 0), faceLength, faceWidth, depth, 90, 90, 1);
    // Markers of the face and the neck side.
    if (endCodes.Count() > 0)
        model->AddEndInfo(Point3D(faceLength / 2, 0, -boxDepth / 2), 0, 0);
    // Faces the other way from the first marker, on the opposite side: with a depth of 100 they
    // stand at z -50 and 50, and a negative boxDepth swaps them.
    if (endCodes.Count() > 1)
        model->AddEndInfo(Point3D(faceLength / 2, 0, boxDepth / 2), 180, 1);
}
