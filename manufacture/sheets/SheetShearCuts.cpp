// SheetArchive: the primary and secondary shears, crops and scraps of a
// shear sheet, in cutting order, grouped by strip and named.
#include "manufacture/sheets/SheetArchive.h"

#include <windows.h>

#include <cmath>
#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Part.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/sheets/SheetCuts.h"

namespace {

// State of one shear run, filled by BuildShearCuts from the anchor corner. The sort condition
// PrimaryByX takes just two cuts and has no room for a context, so it reads the side from here.
struct ShearRun
{
    bool top = false;
    bool right = false;
    double tol = 0.001;
};

// One instance for the whole file: GroupShearCuts and NameShearCuts read what the last
// BuildShearCuts stored, so they must not run for another sheet in between.
ShearRun g_shearRun;

// Two segments share a stretch: collinear and overlapping by more than the
// tolerance.
bool CommonPiece(const Def& a, const Def& b, double tol)
{
    const Point2D a0 = a.StartPoint(), a1 = a.EndPoint();
    const Point2D b0 = b.StartPoint(), b1 = b.EndPoint();
    const bool aVertical = std::fabs(a0.X() - a1.X()) < tol;
    const bool bVertical = std::fabs(b0.X() - b1.X()) < tol;
    const bool aLevel = std::fabs(a0.Y() - a1.Y()) < tol;
    const bool bLevel = std::fabs(b0.Y() - b1.Y()) < tol;
    auto overlap = [tol](double p0, double p1, double q0, double q1) {
        const double lo = std::fmax(std::fmin(p0, p1), std::fmin(q0, q1));
        const double hi = std::fmin(std::fmax(p0, p1), std::fmax(q0, q1));
        // Segments that merely touch do not count: 0 to 10 against 10 to 20 gives lo = hi = 10,
        // and 0 is not above tol.
        return hi - lo > tol;
    };
    if (aVertical && bVertical && std::fabs(a0.X() - b0.X()) < tol)
        return overlap(a0.Y(), a1.Y(), b0.Y(), b1.Y());
    if (aLevel && bLevel && std::fabs(a0.Y() - b0.Y()) < tol)
        return overlap(a0.X(), a1.X(), b0.X(), b1.X());
    return false;
}

// X that decides which strip a cut belongs to, measured away from the anchored side. A horizontal
// cut counts by its far end: position 20 and length 30 give 50 from the left, while from the right
// the length is subtracted.
double XPosition(const ShearCut& cut)
{
    const double d = cut.IsHorizontal() ? cut.Length() : cut.PositionOffset();
    return g_shearRun.right ? cut.position.X() - d : cut.position.X() + d;
}

// Gives 1 when a lies at least as near the anchored side as b, so equal positions give 1 both
// ways, as does a null.
int PrimaryByX(const ShearCut* a, const ShearCut* b)
{
    if (!a || !b)
        return 1;
    return g_shearRun.right ? a->position.X() >= b->position.X()
                            : a->position.X() <= b->position.X();
}

bool StartsWithDigit(const VokText& text)
{
    VokText copy(text);
    const char16_t* s = copy.CStr();
    return s && *s >= u'0' && *s <= u'9';
}

// Reads the leading digits and stops at the first other character: "12" gives "13". Text without
// leading digits counts as 0 and gives "1".
VokText AddOne(const VokText& number)
{
    VokText copy(number);
    int64_t value = 0;
    const char16_t* s = copy.CStr();
    for (int32_t i = 0; s && s[i] >= u'0' && s[i] <= u'9'; ++i)
        value = value * 10 + (s[i] - u'0');
    VokText out;
    out.Format(u"%lld", static_cast<long long>(value + 1));
    return out;
}

// A to B ... Y to Z, Z wraps to A carrying into the letter before.
VokText AdvanceLetters(const VokText& letters)
{
    VokText copy(letters);
    const int32_t n = copy.Length();
    char16_t* s = copy.CStr();
    // Works from the last letter back and stops at the first one that is not Z: "AZ" becomes "BA",
    // "ZZZA" becomes "ZZZB". The length stays the same.
    for (int32_t i = n - 1; i >= 0; --i) {
        if (s[i] == u'Z') {
            s[i] = u'A';
            continue;
        }
        s[i] = char16_t(s[i] + 1);
        return copy;
    }
    return copy;
}

// Joins without a separator, so "1", "B" and "2" give "1B2". The change between digits and letters
// is what marks the parts of a name.
VokText JoinComponents(const DynPtrArray<VokText>& parts)
{
    VokText out;
    for (int32_t i = 0; i < parts.Count(); ++i)
        if (parts.Items()[i])
            out += *parts.Items()[i];
    return out;
}

// Leaves the list with one component. The old ones are deleted before text is read, so text must
// not point into one of them.
void SetComponents(DynPtrArray<VokText>& parts, const char16_t* text)
{
    parts.DeleteAll();
    parts.InsertAt(new (std::nothrow) VokText(text), -1);
}

} // namespace

void SheetArchive::DeleteShearCuts()
{
    shearCuts.DeleteAll();
}

// Moves one end of the secondary vertical cuts to y; which is handed on to MoveEndToY to pick the
// end. Primaries and horizontal cuts keep their length.
int32_t SheetArchive::ExtendSecondaryShears(double y, int32_t which)
{
    for (int32_t i = 0; i < shearCuts.Count(); ++i)
        if (ShearCut* cut = shearCuts.Items()[i])
            if (!cut->primary && !cut->IsHorizontal())
                cut->MoveEndToY(y, which);
    return 0;
}

// Sorts the cuts between one primary and the next and leaves the primaries where they are. It
// relies on GroupShearCuts having put the cuts of a strip right behind their primary. Returns the
// number of ranges sorted.
int32_t SheetArchive::SortShearGroups()
{
    DynArray<int32_t> primaries;
    for (int32_t i = 0; i < shearCuts.Count(); ++i)
        if (shearCuts.Items()[i] && shearCuts.Items()[i]->primary && !shearCuts.Items()[i]->IsHorizontal())
            primaries.InsertAt(i, -1);
    int32_t groups = 0;
    shearCuts.SetCondition(&shearsort::RowsFirst);
    for (int32_t k = 0; k < primaries.Count(); ++k) {
        const int32_t from = primaries.At(k);
        // The last strip runs to the end of the list. With primaries at 0 and 4 and seven cuts,
        // the ranges sorted are 1 to 3 and 5 to 6; a primary with nothing behind it is skipped.
        const int32_t next = k + 1 < primaries.Count() ? primaries.At(k + 1) : shearCuts.Count();
        if (from < next - 1) {
            shearCuts.Sort(from + 1, next - 1);
            ++groups;
        }
    }
    return groups;
}

// Derives the cuts from the extents of the placed parts: up to one vertical and one horizontal
// line per part, on the sides away from the anchor corner. The cuts are then grouped into strips,
// sorted or merged, and named. Returns 0 when there are no positions or the first part lies in no
// sheet corner, else 1.
int32_t SheetArchive::BuildShearCuts(MachineInfo* machine)
{
    if (nestGroup.Positions.Count() == 0)
        return 0;
    DeleteShearCuts();
    const Box2D sheet = SheetBounds();
    const double tol = Def::LengthTolerance();
    PartPosition* first = nestGroup.PositionAt(0);
    const Box2D firstBox = first ? first->GetExtent(false) : Box2D();
    DynArray<int32_t> corners;
    // The index in these arrays is the corner number: bit 0 means top, bit 1 means right. Both
    // arrays must keep the same order, since corners are compared index by index and the anchor
    // tests below use the numbers.
    const Point2D sheetCorners[4] = {sheet.Min(), sheet.CornerMinXMaxY(), sheet.CornerMaxXMinY(),
                                     sheet.Max()};
    const Point2D partCorners[4] = {firstBox.Min(), firstBox.CornerMinXMaxY(),
                                    firstBox.CornerMaxXMinY(), firstBox.Max()};
    for (int32_t c = 0; c < 4; ++c)
        if (partCorners[c].DistanceTo(sheetCorners[c]) < tol)
            corners.InsertAt(c, -1);
    const int32_t preferred = machine ? machine->originCorner : 0;
    int32_t anchor = -1;
    if (corners.Find(preferred, 0) >= 0) {
        anchor = preferred;
    } else {
        // The shear starts from another corner than the machine's, or from none.
        VokText warning;
        warning.Format(u"%s - %s", UiText(3962), UiText(912));
        UiMessageBox(warning.CStr(), UiText(274), MB_ICONWARNING | MB_OK);
        // Falls back to the lowest numbered corner the first part does lie in. With none, anchor
        // stays -1 and the sheet ends up without shear cuts, the old ones being deleted already.
        if (corners.Count() > 0)
            anchor = corners.At(0);
    }
    if (anchor < 0)
        return 0;
    g_shearRun.top = anchor == 1 || anchor == 3;
    g_shearRun.right = anchor == 2 || anchor == 3;
    g_shearRun.tol = tol;
    // Hands the same tolerance and directions to the shearsort conditions, and so has to come
    // before the grouping and sorting that use them.
    shearsort::Setup(tol, g_shearRun.top, g_shearRun.right);
    const double height = sheet.Height();
    // The two sheet edges that meet at the anchor. They are compared like cuts already made, so a
    // part side lying on one of them yields no cut.
    DynPtrArray<Def> edges(true);
    edges.InsertAt(g_shearRun.top ? new (std::nothrow) LineDef(sheet.MinX(), sheet.MaxY(), sheet.MaxX(), sheet.MaxY(), 0)
                                  : new (std::nothrow) LineDef(sheet.MinX(), sheet.MinY(), sheet.MaxX(), sheet.MinY(), 0),
                   -1);
    edges.InsertAt(g_shearRun.right ? new (std::nothrow) LineDef(sheet.MaxX(), sheet.MaxY(), sheet.MaxX(), sheet.MinY(), 0)
                                    : new (std::nothrow) LineDef(sheet.MinX(), sheet.MaxY(), sheet.MinX(), sheet.MinY(), 0),
                   -1);
    // True when the line shares a stretch with an anchored edge or with a cut already in the list.
    // Two parts with a common side thus get one cut, made for the part that comes first in the
    // positions.
    auto meets = [&](const Def& line) {
        for (int32_t i = 0; i < edges.Count(); ++i)
            if (edges.Items()[i] && CommonPiece(line, *edges.Items()[i], tol))
                return true;
        for (int32_t i = 0; i < shearCuts.Count(); ++i)
            if (shearCuts.Items()[i] && shearCuts.Items()[i]->line &&
                CommonPiece(line, *shearCuts.Items()[i]->line, tol))
                return true;
        return false;
    };
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i) {
        PartPosition* position = nestGroup.Positions.Items()[i];
        if (!position)
            continue;
        const Box2D b = position->GetExtent(false);
        const Point2D reference(g_shearRun.right ? b.MaxX() : b.MinX(),
                                g_shearRun.top ? b.MaxY() : b.MinY());
        // The vertical side away from the anchor: a part from x 0 to 50 is cut at 50 when anchored
        // left and at 0 when anchored right.
        const double x = g_shearRun.right ? b.MinX() : b.MaxX();
        // A part on the anchored horizontal edge gets a cut over the full sheet height, flagged as
        // primary; for others the cut spans just the part. The comparison with 0 and height takes
        // the lower sheet edge to be at y = 0.
        const bool touches = g_shearRun.top ? std::fabs(b.MaxY() - height) < tol
                                            : std::fabs(b.MinY()) < tol;
        LineDef* vertical = touches ? new (std::nothrow) LineDef(x, 0, x, height, 0)
                                    : new (std::nothrow) LineDef(x, b.MinY(), x, b.MaxY(), 0);
        if (vertical && !meets(*vertical))
            shearCuts.InsertAt(new (std::nothrow) ShearCut(vertical, -1, &reference, nullptr,
                                                           touches ? 1 : 0, -1),
                               -1);
        else
            delete vertical;
        const double y = g_shearRun.top ? b.MinY() : b.MaxY();
        LineDef* horizontal = new (std::nothrow) LineDef(b.MinX(), y, b.MaxX(), y, 0);
        // Horizontal cuts are made with the index of their part, where the vertical ones get -1.
        // GroupShearCuts needs it to find the extent of the parts in a strip.
        if (horizontal && !meets(*horizontal))
            shearCuts.InsertAt(new (std::nothrow) ShearCut(horizontal, i, &reference, nullptr, 0, -1),
                               -1);
        else
            delete horizontal;
    }
    // Grouping comes first because sorting works inside the strips it forms. Naming follows
    // sorting or merging, since a name is built from the cut before it.
    GroupShearCuts();
    const bool sortStrips = nestingoptions::Current().AutoOptions.ShearOption4040 != 0;
    if (sortStrips)
        SortShearGroups();
    else
        MergeSecondaryShears();
    NameShearCuts();
    // Without strip sorting the secondary cuts are lengthened to the sheet edge opposite the
    // anchor, y 0 for a top anchor and height for a bottom one. This comes after naming, so the
    // names rest on the cuts before lengthening.
    if (!sortStrips)
        ExtendSecondaryShears(g_shearRun.top ? 0 : height, g_shearRun.top ? 0 : 1);
    return 1;
}

// Rebuilds shearCuts as strips: each primary followed by the other cuts within its X, all carrying
// the strip number in extra. Where StripOffset asks for it, the cuts of a strip are shifted in Y
// and a scrap cut is put before its first horizontal one.
void SheetArchive::GroupShearCuts()
{
    DynPtrArray<ShearCut> primaries(false), others(false);
    for (int32_t i = 0; i < shearCuts.Count(); ++i) {
        ShearCut* cut = shearCuts.Items()[i];
        if (cut && cut->primary && !cut->IsHorizontal())
            primaries.InsertAt(cut, -1);
        else if (cut)
            others.InsertAt(cut, -1);
    }
    primaries.SetCondition(&PrimaryByX);
    primaries.SortAll();
    others.SetCondition(&shearsort::ColumnsFirst);
    others.SortAll();
    shearCuts.Clear();
    const double height = SheetBounds().Height();
    for (int32_t k = 0; k < primaries.Count(); ++k) {
        ShearCut* primary = primaries.Items()[k];
        primary->extra = k;
        shearCuts.InsertAt(primary, -1);
        // The tolerance widens the strip, so a cut ending exactly on the primary still belongs to
        // it: with the primary at 50 and tol 0.001 from the left, cuts up to 50.001 are taken.
        const double limit = g_shearRun.right ? XPosition(*primary) - g_shearRun.tol
                                              : XPosition(*primary) + g_shearRun.tol;
        const int32_t stripStart = shearCuts.Count();
        // Start values no real extent reaches. If no horizontal cut finds its part, high stays
        // below low and the span becomes 0.
        double low = 2147483647.0, high = -2147483647.0;
        for (int32_t i = 0; i < others.Count();) {
            ShearCut* cut = others.Items()[i];
            const double x = XPosition(*cut);
            if (g_shearRun.right ? x < limit : x > limit) {
                ++i;
                continue;
            }
            cut->extra = k;
            shearCuts.InsertAt(cut, -1);
            // Taken out without deleting, as shearCuts holds the cut now. The next cut moves into
            // place i, so i is not advanced, and a cut joins the first strip that reaches it.
            others.RemoveAt(i, false);
            if (cut->IsHorizontal()) {
                if (PartPosition* part = nestGroup.PositionAt(cut->pieceIndex)) {
                    const Box2D b = part->GetExtent(false);
                    low = std::fmin(low, b.MinY());
                    high = std::fmax(high, b.MaxY());
                }
            }
        }
        // Height covered by the parts of the strip. Parts from y 0 to 600 on a sheet 1000 high
        // leave 400 to hand to StripOffset.
        const double span = high > low ? high - low : 0;
        const double v = StripOffset(height - span);
        if (std::fabs(v) > g_shearRun.tol) {
            bool scrapMade = false;
            // Starts behind the primary, which is not moved. Every other cut in the strip is
            // shifted by v.
            for (int32_t i = stripStart; i < shearCuts.Count(); ++i) {
                ShearCut* cut = shearCuts.Items()[i];
                if (cut->IsHorizontal() && !scrapMade) {
                    // The scrap cut copies the first horizontal cut but belongs to no part. Its
                    // line is moved to start at the cut's reference position plus v: with the
                    // position at y 0, the line at 300 and v = 40, it moves by -260 to 40.
                    ShearCut* scrap = cut->Clone();
                    if (scrap) {
                        scrap->pieceIndex = -1;
                        const Point2D from = scrap->line->StartPoint();
                        scrap->line->Move(Point2D(scrap->position.X() - from.X(),
                                                  scrap->position.Y() + v - from.Y()));
                        shearCuts.InsertAt(scrap, i);
                        // Steps back onto the original cut, which the insertion pushed one place
                        // on, so that it gets its shift and the scrap does not get one.
                        ++i;
                    }
                    scrapMade = true;
                }
                cut->Move(Point2D(0, v));
            }
        }
    }
    // Cuts of no strip are left out.
    others.SetOwns(true);
}

// Joins secondary cuts that Join can combine. They are sorted in a separate list that owns
// nothing, so joinable cuts can become neighbours while shearCuts keeps its order. Returns the
// number of joins.
int32_t SheetArchive::MergeSecondaryShears()
{
    DynPtrArray<ShearCut> secondary(false);
    for (int32_t i = 0; i < shearCuts.Count(); ++i)
        if (shearCuts.Items()[i] && shearCuts.Items()[i]->Kind() == ShearCut::KindSecondary)
            secondary.InsertAt(shearCuts.Items()[i], -1);
    secondary.SetCondition(&shearsort::ColumnsFirst);
    secondary.SortAll();
    int32_t joins = 0;
    for (int32_t i = 0; i + 1 < secondary.Count();) {
        ShearCut* a = secondary.Items()[i];
        ShearCut* b = secondary.Items()[i + 1];
        ShearCut* joined = a->Join(*b);
        if (!joined) {
            ++i;
            continue;
        }
        int32_t at = -1;
        for (int32_t k = 0; k < shearCuts.Count(); ++k)
            if (shearCuts.Items()[k] == a || shearCuts.Items()[k] == b) {
                if (at < 0) {
                    // The first of the two found gives its place to the joined cut; the second is
                    // deleted from the list, and its index is the higher one, so at stays valid.
                    at = k;
                } else {
                    shearCuts.RemoveAt(k, true);
                    break;
                }
            }
        if (at >= 0) {
            delete shearCuts.Items()[at];
            shearCuts.Items()[at] = joined;
        } else {
            delete joined;
            ++i;
            continue;
        }
        // Both old cuts are deleted by now, so the pointer has to be replaced. i stays, letting
        // the joined cut join the next one too: three pieces in a row take two joins.
        secondary.Items()[i] = joined;
        secondary.RemoveAt(i + 1, false);
        ++joins;
    }
    return joins;
}

// Builds each name from the name of an earlier cut, so the list must be in its final order. A
// primary, two horizontal cuts and another primary are named "1", "1A", "1B" and "2".
void SheetArchive::NameShearCuts()
{
    DynPtrArray<VokText> components(true);
    int32_t lastPrimary = -1;
    for (int32_t i = 0; i < shearCuts.Count(); ++i) {
        ShearCut* cut = shearCuts.Items()[i];
        if (!cut)
            continue;
        ShearCut* previous = i > 0 ? shearCuts.Items()[i - 1] : nullptr;
        if (previous)
            SplitNameComponents(*previous, components);
        else
            components.DeleteAll();
        if (cut->primary && !cut->IsHorizontal()) {
            if (previous && components.Count() > 0) {
                VokText next = AddOne(*components.Items()[0]);
                SetComponents(components, next.CStr());
            } else {
                SetComponents(components, u"1");
            }
            lastPrimary = i;
        } else if (cut->IsHorizontal()) {
            if (components.Count() == 0 || StartsWithDigit(*components.Last()))
                components.InsertAt(new (std::nothrow) VokText(u"A"), -1);
            else
                *components.Last() = AdvanceLetters(*components.Last());
        } else {
            Point2D compare = previous ? previous->position : cut->position;
            // The nearest earlier secondary cut of the same strip serves as the base instead of
            // the previous cut. Stopping at lastPrimary keeps the search from crossing into the
            // strip before.
            for (int32_t k = i - 1; k > lastPrimary; --k) {
                ShearCut* earlier = shearCuts.Items()[k];
                if (earlier && !earlier->primary && !earlier->IsHorizontal()) {
                    SplitNameComponents(*earlier, components);
                    compare = earlier->position;
                    break;
                }
            }
            const double dy = cut->position.Y() - compare.Y();
            // Nearer means towards the anchored horizontal edge, so the sign of dy turns round for
            // a top anchor.
            const bool levelOrNearer = std::fabs(dy) < g_shearRun.tol || (g_shearRun.top ? dy > 0 : dy < 0);
            if (levelOrNearer) {
                if (components.Count() > 0 && !StartsWithDigit(*components.Last()))
                    components.RemoveAt(components.Count() - 1, true);
                // Fallback when no number is left to count on; the next line makes it "1001".
                // Normally a level cut after "1A1" becomes "1A2".
                if (components.Count() == 0)
                    SetComponents(components, u"1000");
                *components.Last() = AddOne(*components.Last());
            } else {
                // A cut farther from the anchored edge opens a new letter and restarts the number:
                // after "1A1" the digit goes, A becomes B and "1" is added, giving "1B1".
                if (components.Count() > 0 && StartsWithDigit(*components.Last()))
                    components.RemoveAt(components.Count() - 1, true);
                if (components.Count() == 0)
                    SetComponents(components, u"ZZZA");
                *components.Last() = AdvanceLetters(*components.Last());
                components.InsertAt(new (std::nothrow) VokText(u"1"), -1);
            }
        }
        cut->name = JoinComponents(components);
    }
}
