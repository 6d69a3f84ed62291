// EndDeveloper2: construction, settings, the development loop over pieces
// and ranges, and the index presets of its rows.
#include "patterns/ductend/EndDeveloper2.h"

#include <initializer_list>
#include <new>

#include "core/VokText.h"
#include "geometry/elements/VNotchDef.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// These three cover types 1 to 4. Type 11 belongs to none of them and is handled separately where
// it matters.
bool Ed2IsRound(const DuctEnd& e) { return e.Type == 2; }
bool Ed2IsRectangular(const DuctEnd& e) { return e.Type == 1; }
bool Ed2IsOval(const DuctEnd& e) { return e.Type == 3 || e.Type == 4; }

// A missing list stays missing and does not become an empty one. The copy belongs to the caller,
// here the work lists that ClearWorkLists deletes.
DynArray<int32_t>* Ed2CloneList(const DynArray<int32_t>* list)
{
    if (!list)
        return nullptr;
    return new (std::nothrow) DynArray<int32_t>(*list);
}

}  // namespace

// Works on clones of both ends, so the caller's ends can be changed or deleted afterwards without
// effect here. The piece loop in Develop also relies on being free to replace the two pointers for
// a while.
EndDeveloper2::EndDeveloper2(Pattern* ownerPattern, const DuctEnd* first, const DuctEnd* second)
    : PatternElement(ownerPattern, 0),
      firstEnd(first ? first->Clone() : nullptr),
      secondEnd(second ? second->Clone() : nullptr),
      firstEnd3D(nullptr),
      secondEnd3D(nullptr),
      firstConnector(0),
      secondConnector(0),
      firstEdgeSeam(0),
      secondEdgeSeam(0),
      sideSeam(0),
      innerCutSeam(0),
      seamSection(-1),
      flags(0),
      flags2(0),
      firstSideValue(0),
      secondSideValue(1),
      innerCutFirstSide(0),
      innerCutSecondSide(1),
      firstSkinSide(0),
      secondSkinSide(1),
      firstEdgeAllowance(0),
      secondEdgeAllowance(0),
      rotation(0),
      splitList(nullptr),
      lastSplit(-1),
      sectionBreaks(nullptr),
      firstNotch(nullptr),
      secondNotch(nullptr),
      firstNotchValue(0),
      secondNotchValue(0),
      firstNotchList(nullptr),
      secondNotchList(nullptr),
      extraNotchList(nullptr),
      extraNotchType(-1),
      pieceDivisions(nullptr),
      firstPiece(0),
      lastPiece(0),
      pieceFlags(0),
      pieceCount(1),
      noParts(0),
      foldLineSwitch(1),
      partCorners(true),
      triangles(true),
      folds(true),
      recordTriangles(false),
      framed(false),
      presetFirst(nullptr),
      presetSecond(nullptr),
      allJointsMarked(0),
      stepIndex(0)
{
    // The default split list holds just point 0, from which MakeRanges makes one range around the
    // whole end.
    ownSplitList.InsertAt(0, -1);
    if (firstEnd)
        MarkRectangularEdgePoints(*firstEnd, firstRowFlags);
    if (secondEnd)
        MarkRectangularEdgePoints(*secondEnd, secondRowFlags);
    // -2: the pattern's own notch.
    firstNotch = new (std::nothrow) VNotchDef(VNotchDef::DepthFromNeighbours, 30, 1, 1, 0);
    // Each end gets a notch object of its own, so that one can be replaced without touching the
    // other.
    secondNotch = new (std::nothrow) VNotchDef(VNotchDef::DepthFromNeighbours, 30, 1, 1, 0);
    BuildOvalIndexLists();
}

EndDeveloper2::~EndDeveloper2()
{
    // SetEndNotch can put the same object into both slots; without this comparison it would be
    // deleted twice.
    if (secondNotch != firstNotch)
        delete secondNotch;
    delete firstNotch;
    delete firstEnd3D;
    delete secondEnd3D;
    delete firstEnd;
    delete secondEnd;
    ClearWorkLists();
    delete presetFirst;
    delete presetSecond;
}

// The pointers are set to null after the delete because this runs before and after each piece and
// again in the destructor.
void EndDeveloper2::ClearWorkLists()
{
    delete splitList;
    delete firstNotchList;
    delete secondNotchList;
    delete extraNotchList;
    splitList = firstNotchList = secondNotchList = extraNotchList = nullptr;
}

// ---- configuration ------------------------------------------------------------------

int32_t EndDeveloper2::SetEndNotch(int32_t end, VNotchDef* notch, double size1, double size2,
                                   int32_t value, int32_t clone)
{
    if (end != 1 && end != 2)
        return 0;
    // Without a notch one is built from the two sizes. With clone the caller keeps its own object;
    // otherwise the object itself is taken over and later deleted here.
    VNotchDef* use = nullptr;
    if (!notch)
        use = new (std::nothrow) VNotchDef(size1, size2, 1, 1, 0);
    else if (clone)
        use = static_cast<VNotchDef*>(notch->Clone());
    else
        use = notch;
    if (!use)
        return 0;
    VNotchDef*& slot = end == 1 ? firstNotch : secondNotch;
    VNotchDef* other = end == 1 ? secondNotch : firstNotch;
    // The old notch goes only if it is neither the new one nor still in use by the other end.
    // After one object was set for both ends, replacing it at end 1 leaves it alive for end 2.
    if (slot != use && slot != other)
        delete slot;
    slot = use;
    (end == 1 ? firstNotchValue : secondNotchValue) = value;
    return 1;
}

// Returns a single bit, 1 << 10, for an angle other than 0 and no bit for 0. The member flags is
// not changed here; the bit is for the caller to use.
int32_t EndDeveloper2::SetRotation(double angle)
{
    rotation = angle;
    return angle != 0 ? 1024 : 0;
}

void EndDeveloper2::SetSideValues(int32_t first, int32_t second)
{
    firstSideValue = first;
    secondSideValue = second;
}

void EndDeveloper2::SetSkinSides(int32_t first, int32_t second)
{
    firstSkinSide = first;
    secondSkinSide = second;
}

void EndDeveloper2::SetInnerCutSeamValues(int32_t first, int32_t second)
{
    innerCutFirstSide = first;
    innerCutSecondSide = second;
}

void EndDeveloper2::SetConnectorValues(int32_t which, int32_t v1, int32_t v2, int32_t v3,
                                       int32_t v4)
{
    // which 0 fills the lists of both ends, 1 or 2 just that end's, and other values change
    // nothing.
    if (which < 0 || which > 2)
        return;
    // The leading -1 fills entry 0, so that v1 to v4 are found at indexes 1 to 4.
    const int32_t values[5] = {-1, v1, v2, v3, v4};
    for (int32_t side = 1; side <= 2; ++side) {
        if (which != 0 && which != side)
            continue;
        DynArray<int32_t>& list = side == 1 ? firstConnectorValues : secondConnectorValues;
        list.RemoveAll();
        for (int32_t v : values)
            list.InsertAt(v, -1);
    }
}

// ---- development ---------------------------------------------------------------------

int32_t EndDeveloper2::Develop(int32_t firstConn, int32_t secondConn, int32_t sideSeamArg,
                               const DynArray<int32_t>* split,
                               const DynArray<int32_t>* firstNotches,
                               const DynArray<int32_t>* secondNotches, const VokText* name,
                               int32_t textId, int32_t flagsArg, int32_t counterStart,
                               int32_t pieces, int32_t innerCut,
                               const DynArray<int32_t>* extraNotches, int32_t extraType,
                               double firstAllowance, double secondAllowance, int32_t firstSeam,
                               int32_t secondSeam, int32_t flags2Arg)
{
    (void)counterStart;
    // Returns 0 when the owner or an end is missing or a piece fails. The settings and part lists
    // are left untouched in the first case.
    if (!owner || !firstEnd || !secondEnd)
        return 0;
    // Bit 0 is dropped for two round ends or with the switch off, before the flags are stored, so
    // that the stored flags and those given to DevelopPiece agree.
    if (!foldLineSwitch || (Ed2IsRound(*firstEnd) && Ed2IsRound(*secondEnd)))
        flagsArg &= ~1;
    flags = flagsArg;
    flags2 = flags2Arg;
    partCorners.DeleteAll(true);
    partCorners.SetSize(0);

    // Bits 25 and 27 replace the caller's first notch list by a preset: the split indexes of the
    // end, or all of its points. Bit 25 wins if both are set. The list may come back null, which
    // means no notches.
    if (flags & (1 << 25)) {
        SplitIndicesForEnd(*firstEnd, presetFirst);
        firstNotches = presetFirst;
    } else if (flags & (1 << 27)) {
        if (!presetFirst)
            presetFirst = new (std::nothrow) DynArray<int32_t>;
        if (presetFirst)
            AllIndices(*firstEnd, *presetFirst);
        firstNotches = presetFirst;
    }
    // The same choice for the second end, with bit 26 ahead of bit 28.
    if (flags & (1 << 26)) {
        SplitIndicesForEnd(*secondEnd, presetSecond);
        secondNotches = presetSecond;
    } else if (flags & (1 << 28)) {
        if (!presetSecond)
            presetSecond = new (std::nothrow) DynArray<int32_t>;
        if (presetSecond)
            AllIndices(*secondEnd, *presetSecond);
        secondNotches = presetSecond;
    }

    ResetParts(1, 0);
    pieceCount = 1;
    innerCutSeam = 0;
    firstPiece = lastPiece = 0;
    pieceFlags = 0;

    int32_t result = 1;
    // A single piece is developed straight from the whole ends; the extra notch list is passed on
    // only when there are several pieces.
    if (pieces <= 1) {
        result = DevelopPiece(firstConn, secondConn, sideSeamArg, split, firstNotches,
                              secondNotches, flags, nullptr, -1, firstAllowance, secondAllowance,
                              firstSeam, secondSeam, flags2);
    } else {
        innerCutSeam = innerCut;
        // The members stand for the current piece's ends inside the loop, so the whole ends are
        // held here and put back afterwards. Leaving the loop early would lose them.
        DuctEnd* wholeFirst = firstEnd;
        DuctEnd* wholeSecond = secondEnd;
        pieceCount = pieces;
        // DevelopPiece overwrites the member flags with the piece's own, so each piece starts from
        // this copy and the member is restored from it at the end.
        const int32_t baseFlags = flags;
        for (int32_t k = 0; k < pieces; ++k) {
            pieceFlags = 1;
            firstPiece = k == 0;
            lastPiece = k == pieces - 1;
            firstEnd = PieceEnd(*wholeFirst, *wholeSecond, k, 0);
            secondEnd = PieceEnd(*wholeFirst, *wholeSecond, k, 1);
            int32_t f = baseFlags;
            // Boundaries between pieces get other flags than the outer ends. Of three pieces the
            // first has bit 15 replaced by 22, the last bit 14 by 21, and the middle one both.
            if (!firstPiece)
                f = (f & ~(1 << 14)) | (1 << 21);
            if (!lastPiece)
                f = (f & ~(1 << 15)) | (1 << 22);
            // The notch lists belong to the outer ends, so the first goes to the first piece and
            // the second to the last. A piece that fails turns the result to 0, but the rest are
            // still developed.
            if (!DevelopPiece(firstConn, secondConn, sideSeamArg, split,
                              firstPiece ? firstNotches : nullptr,
                              lastPiece ? secondNotches : nullptr, f, extraNotches, extraType,
                              firstAllowance, secondAllowance, firstSeam, secondSeam, flags2))
                result = 0;
            // PieceEnd made these two for this piece alone.
            delete firstEnd;
            delete secondEnd;
        }
        firstEnd = wholeFirst;
        secondEnd = wholeSecond;
        flags = baseFlags;
        pieceFlags = 0;
    }
    // DevelopPiece has worked on copies of the presets, so they can be emptied here and reused by
    // the next call.
    if (presetFirst)
        presetFirst->RemoveAll();
    if (presetSecond)
        presetSecond->RemoveAll();

    // With bit 3 set the call ends before any part is turned or put out. Bit 4 still turns the
    // parts but skips OutputParts.
    if (flags & 8)
        return result;
    owner->EnsurePartList();
    OrientParts();
    if (!(flags & 16))
        OutputParts(textId, name, (flags & 32) ? 1 : 0, 0);
    return result;
}

int32_t EndDeveloper2::DevelopPiece(int32_t firstConn, int32_t secondConn, int32_t sideSeamArg,
                                    const DynArray<int32_t>* split,
                                    const DynArray<int32_t>* firstNotches,
                                    const DynArray<int32_t>* secondNotches, int32_t flagsArg,
                                    const DynArray<int32_t>* extraNotches, int32_t extraType,
                                    double firstAllowance, double secondAllowance,
                                    int32_t firstSeam, int32_t secondSeam, int32_t flags2Arg)
{
    // Copies are made so that work on the lists leaves the caller's untouched. Old copies go
    // first, or they would be lost when the pointers are overwritten.
    ClearWorkLists();
    splitList = Ed2CloneList(split ? split : &ownSplitList);
    firstNotchList = Ed2CloneList(firstNotches);
    secondNotchList = Ed2CloneList(secondNotches);
    extraNotchList = Ed2CloneList(extraNotches);
    // MakeRanges finds no range in an empty list; a single 0 stands for one uncut piece.
    if (splitList && splitList->Count() == 0)
        splitList->InsertAt(0, -1);
    firstConnector = firstConn;
    secondConnector = secondConn;
    sideSeam = sideSeamArg;
    flags = flagsArg;
    flags2 = flags2Arg;
    extraNotchType = extraType;
    firstEdgeAllowance = firstAllowance;
    secondEdgeAllowance = secondAllowance;
    firstEdgeSeam = firstSeam;
    secondEdgeSeam = secondSeam;

    foldLineIndices.RemoveAll();
    int32_t result = 1;
    // A missing or empty end counts as nothing to do, not as a failure, and so returns 1.
    if (!firstEnd || !secondEnd || firstEnd->Count() == 0 || secondEnd->Count() == 0) {
        ClearWorkLists();
        return 1;
    }
    // Has to run before Unfold, which works from the ends as they are then.
    if (flags & (1 << 24))
        RemoveRepeatedRungs();
    // Ranges are developed only after Unfold has succeeded, and not with bit 3 or noParts set,
    // without framed, or with a single point.
    if (!Unfold()) {
        result = 0;
    } else if (!(flags & 8) && !noParts && framed && firstEnd->Count() > 1) {
        MakeRanges();
        for (int32_t k = 0; k < rangeStarts.Count(); ++k)
            DevelopRange(rangeStarts.At(k), rangeEnds.At(k));
    }
    ClearWorkLists();
    return result;
}

// Turns the split points into start and end pairs, each range ending where the next begins. With
// 25 points, 0, 6 and 18 give 0 to 6, 6 to 18 and 18 to 24.
void EndDeveloper2::MakeRanges()
{
    rangeStarts.RemoveAll();
    rangeEnds.RemoveAll();
    if (!splitList || !firstEnd)
        return;
    const int32_t n = firstEnd->Count();
    const int32_t c = splitList->Count();
    for (int32_t i = 0; i < c; ++i) {
        int32_t start = splitList->At(i);
        int32_t end = splitList->At((i + 1) % c);
        // The last split wraps round to the first entry. If that is 0 the range has to end at the
        // closing point, n - 1, which would otherwise lie before its start.
        if (i == c - 1 && end == 0)
            end = n - 1;
        // With lastSplit 6, a range from 6 to 18 starts at 7 instead. The initial -1 matches no
        // usable split.
        if (start == lastSplit)
            ++start;
        // Splits beyond the end's points and ranges without length are left out, so DevelopRange
        // receives valid pairs in increasing order.
        if (start < 0 || end > n - 1 || start >= end)
            continue;
        rangeStarts.InsertAt(start, -1);
        rangeEnds.InsertAt(end, -1);
    }
}

// The end at a piece boundary: side 0 the piece's first end, 1 its second,
// each point between the two ends' points at the boundary's fraction.
DuctEnd* EndDeveloper2::PieceEnd(const DuctEnd& a, const DuctEnd& b, int32_t k,
                                 int32_t side) const
{
    // Points are paired by index, so ends with different counts have no end between them and null
    // is returned. Otherwise the caller owns the result.
    if (a.Count() != b.Count() || pieceCount <= 0)
        return nullptr;
    const int32_t boundary = k + side;
    // The second end of one piece and the first of the next use the same boundary number, so the
    // pieces meet. Of three pieces, the middle one runs from 1/3 to 2/3.
    double t = double(boundary) / pieceCount;
    // Given divisions replace the even fractions at inner boundaries only; boundary 1 reads entry
    // 0. The outer boundaries keep 0 and 1.
    if (pieceDivisions && pieceDivisions->Count() >= pieceCount - 1 && boundary > 0 &&
        boundary < pieceCount)
        t = pieceDivisions->At(boundary - 1);
    // The clone brings along everything that is not blended; just the points and the centre are
    // worked out anew.
    DuctEnd* e = a.Clone();
    if (!e)
        return nullptr;
    for (int32_t i = 0; i < e->Count(); ++i)
        *e->PointAt(i) = a.PointAt(i)->Interpolate(*b.PointAt(i), t);
    e->Centre = a.Centre.Interpolate(b.Centre, t);
    return e;
}

// ---- index presets --------------------------------------------------------------------

void EndDeveloper2::SplitIndicesForEnd(const DuctEnd& end, DynArray<int32_t>*& list)
{
    // Remembers whether the list was made here, because only such a list may be deleted again at
    // the end if nothing was added.
    const bool created = list == nullptr;
    if (!list)
        list = new (std::nothrow) DynArray<int32_t>;
    if (!list)
        return;
    list->RemoveAll();
    const int32_t n = end.NSC;
    // Points from one quarter to the next, 6 for n = 16. A rectangular end then gets the arc
    // middles 3, 9, 15 and 21, a round one 0, 6, 12 and 18.
    const int32_t q = n / 4 + 2;
    if (Ed2IsRectangular(end)) {
        for (int32_t k = 0; k < 4; ++k)
            list->InsertAt(n / 8 + 1 + k * q, -1);
    } else if (Ed2IsRound(end)) {
        for (int32_t k = 0; k < 4; ++k)
            list->InsertAt(k * q, -1);
    } else if (Ed2IsOval(end)) {
        const bool b = (flags2 & (1 << 7)) != 0;
        const int32_t a = n / 4;
        // Bit 7 of flags2 leaves out the optional entries and keeps the arc boundaries.
        auto add = [&](int32_t v, bool optional) {
            if (!(optional && b))
                list->InsertAt(v, -1);
        };
        // Added points shift the arc boundaries, so they are taken from the lists
        // BuildOvalIndexLists made from the first end. If those are not complete, the plain
        // formulas below apply.
        if (end.Inserted.AddedPoints != 0 && arcBoundaries.Count() == 8 &&
            quarters.Count() == 5) {
            auto B = [&](int32_t i) { return arcBoundaries.At(i); };
            if (end.Type == 3) {   // upright: the depth is the round side
                add(quarters.At(0), true), add(B(1), false), add(B(2), false);
                add(quarters.At(2), true), add(B(5), false), add(B(6), false);
            } else {
                add(B(0), false), add(quarters.At(1), true), add(B(3), false);
                add(B(4), false), add(quarters.At(3), true), add(B(7), false);
            }
        } else if (end.Type == 4) {   // wide: the width is the long side
            add(1, false), add(a + 2, true), add(2 * a + 3, false);
            add(2 * a + 5, false), add(3 * a + 6, true), add(4 * a + 7, false);
        } else {
            add(1, true), add(a + 1, false), add(a + 3, false);
            add(2 * a + 3, true), add(3 * a + 5, false), add(3 * a + 7, false);
        }
    } else if (end.Type == 11) {
        QuadrantIndices(end, *list);
    }
    // Null tells Develop that there are no notches. A list that existed before the call is kept,
    // even when empty.
    if (created && list->Count() == 0) {
        delete list;
        list = nullptr;
    }
}

// The closing point is included, although it repeats point 0 on a closed end.
void EndDeveloper2::AllIndices(const DuctEnd& end, DynArray<int32_t>& list)
{
    list.RemoveAll();
    for (int32_t i = 0; i < end.Count(); ++i)
        list.InsertAt(i, -1);
}

// Appends without clearing, so the caller empties the list first. With n = 16, m is 3 and the
// entries are 3, 15 and 21.
void EndDeveloper2::QuadrantIndices(const DuctEnd& end, DynArray<int32_t>& list)
{
    if (end.Type != 11)
        return;
    const int32_t m = end.NSC / 8 + 1;
    list.InsertAt(m, -1);
    list.InsertAt(5 * m, -1);
    list.InsertAt(7 * m, -1);
}

// First and last point of each of the four arcs: for n = 16, 1, 5, 7, 11, 13, 17, 19 and 23. A
// nonzero empty just clears the list.
void EndDeveloper2::RectToRoundIndices(DynArray<int32_t>& list, int32_t empty) const
{
    list.RemoveAll();
    if (empty || !firstEnd)
        return;
    const int32_t a = firstEnd->NSC / 4;
    for (int32_t v : {1, a + 1, a + 3, 2 * a + 3, 2 * a + 5, 3 * a + 5, 3 * a + 7, 4 * a + 7})
        list.InsertAt(v, -1);
}

// Picks eighths of the way round, by which side is longer. For n = 16 a wide end gets 3, 6, 9, 15,
// 18 and 21; a deep or equal one gets 0, 3, 9, 12, 15 and 21. Entries are appended to what is
// there.
void EndDeveloper2::BranchProfileIndices(const DuctEnd& end, DynArray<int32_t>& list)
{
    const int32_t a = end.NSC + 8;
    if (end.Width > end.Depth) {
        for (int32_t v : {a / 8, a / 4, 3 * a / 8, 5 * a / 8, 3 * a / 4, 7 * a / 8})
            list.InsertAt(v, -1);
    } else {
        for (int32_t v : {0, a / 8, 3 * a / 8, a / 2, 5 * a / 8, 7 * a / 8})
            list.InsertAt(v, -1);
    }
}

// Fills one entry per point, 1 for marked and 0 for the rest. The zeros go in before the early
// return, so an end with corner radii still has a list of full length.
void EndDeveloper2::MarkRectangularEdgePoints(const DuctEnd& end, DynArray<int32_t>& list)
{
    list.RemoveAll();
    const int32_t n = end.Count();
    list.AppendCopies(n, 0);
    if (end.RadW != 0 || end.RadD != 0 || end.Type == 11 || n == 0)
        return;
    // The points around the start, the closing point and halfway round: with 25 points, 0, 1, 23,
    // 24, 11, 12 and 13. The range test below matters for very short ends, where some of these
    // fall outside.
    const int32_t marks[7] = {0, 1, n - 2, n - 1, n / 2 - 1, n / 2, n / 2 + 1};
    for (int32_t i : marks)
        if (i >= 0 && i < n)
            list.At(i) = 1;
}

// Works out, from the first end's layout, where its arcs begin and end, its quarter points and the
// points on its lengthened straight sides. It does nothing more than clear the lists when there is
// no first end.
void EndDeveloper2::BuildOvalIndexLists()
{
    arcBoundaries.RemoveAll();
    quarters.RemoveAll();
    straightSides.RemoveAll();
    if (!firstEnd)
        return;
    const int32_t n = firstEnd->NSC;
    // Quarter, half and three-quarter points; for n = 16 they are 6, 12 and 18. The + 9 gives the
    // same result as + 8 when n divides by 4.
    const int32_t c = (n + 9) / 4, d = (n + 9) / 2, e = 3 * c;
    const int32_t a = firstEnd->Inserted.AddedPoints;
    // Each lengthened side has a quarter of the added points on either side of its middle, and n
    // already includes them. With n = 24 and 8 added, type 3 gets arcs 1 to 5, 11 to 15, 17 to 21
    // and 27 to 31.
    const int32_t a4 = a / 4;
    int32_t b[8];
    if (a <= 0) {
        const int32_t v[8] = {1, c - 1, c + 1, d - 1, d + 1, e - 1, e + 1, n + 7};
        for (int32_t i = 0; i < 8; ++i)
            b[i] = v[i];
    } else if (firstEnd->Type == 3) {
        const int32_t v[8] = {1, c - a4 - 1, c + a4 + 1, d - 1, d + 1, e - a4 - 1, e + a4 + 1,
                              n + 7};
        for (int32_t i = 0; i < 8; ++i)
            b[i] = v[i];
    } else {
        const int32_t v[8] = {a4 + 1, c - 1, c + 1, d - a4 - 1, d + a4 + 1, e - 1, e + 1,
                              n - a4 + 7};
        for (int32_t i = 0; i < 8; ++i)
            b[i] = v[i];
    }
    for (int32_t v : b)
        arcBoundaries.InsertAt(v, -1);
    // Five entries, as the closing point n + 8 is listed as well as point 0.
    const int32_t q[5] = {0, c, d, e, n + 8};
    for (int32_t v : q)
        quarters.InsertAt(v, -1);
    // Without added points straightSides stays empty.
    if (a <= 0)
        return;
    if (firstEnd->Type == 3) {
        for (int32_t i = b[1] + 1; i < b[2]; ++i)
            straightSides.InsertAt(i, -1);
        for (int32_t i = b[5] + 1; i < b[6]; ++i)
            straightSides.InsertAt(i, -1);
    } else {
        // Here one straight side lies across the start, so it is listed in two parts. With n = 24
        // and 8 added these are 0 to 2 and 30 to 31, with 14 to 18 opposite; the closing point 32
        // is left out.
        for (int32_t i = 0; i < b[0]; ++i)
            straightSides.InsertAt(i, -1);
        for (int32_t i = b[3] + 1; i < b[4]; ++i)
            straightSides.InsertAt(i, -1);
        for (int32_t i = b[7] + 1; i <= n + 7; ++i)
            straightSides.InsertAt(i, -1);
    }
}
