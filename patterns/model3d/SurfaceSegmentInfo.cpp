/*
 * Finds the tag of a face from its place on a surface divided round a ring and along its length. A
 * lookup first turns the ring position if parity asks for it, then finds the piece that holds it,
 * and combines piece and segment into an index into the pattern's tag list. That list belongs to
 * the pattern, so filling, saving or restoring tags here changes what later lookups return. The
 * free functions at the end do the matching index and fraction arithmetic without a record.
 */
#include "patterns/model3d/SurfaceSegmentInfo.h"

#include <new>

#include "patterns/base/Pattern.h"

int32_t SurfaceSegmentInfo::EffectivePosition(int32_t p, int32_t set)
{
    // The position is stored before any turn, so currentPosition holds what the caller passed.
    if (set)
        currentPosition = p;
    // The ring's last point repeats its first, hence the wrap at ringSize - 1: with 9 points,
    // position 6 becomes (6 + 4) % 8 = 2.
    if ((flags & TurnOnOddParity) && !InFixedRange(p) && parity != -1 && ringSize > 1
        && (parity & 1))
        p = (p + ringSize / 2) % (ringSize - 1);
    return p;
}

int32_t SurfaceSegmentInfo::PieceAt(int32_t p) const
{
    if (!positions || positions->Count() == 0)
        return -1;
    DynArray<int32_t>& starts = *positions;
    const int32_t count = starts.Count();
    for (int32_t c = 0; c + 1 < count; ++c) {
        const int32_t from = starts.At(c), to = starts.At(c + 1);
        // Each range excludes its end. A range from 6 to 2 wraps, holding 6 and up as well as 0
        // and 1.
        const bool inside = to >= from ? (p >= from && p < to) : (p >= from || p < to);
        if (inside)
            return c;
    }
    return count - 1;
}

int32_t SurfaceSegmentInfo::TagIndex(int32_t c, int32_t d) const
{
    // Piece 2 in segment 1, with 4 pieces and 3 segments, is entry 2 + 4 * 1 = 6 here, but 1 + 2 *
    // 3 = 7 in the other layout.
    if (flags & SegmentMajor)
        return c + pieceCount * d;
    return d + c * (segmentCount != 0 ? segmentCount : 1);
}

int32_t SurfaceSegmentInfo::InFixedRange(int32_t p) const
{
    DynArray<int32_t>& ranges = const_cast<DynArray<int32_t>&>(fixedRanges);
    for (int32_t i = 0; i + 1 < ranges.Count(); i += 2) {
        const int32_t a = ranges.At(i), b = ranges.At(i + 1);
        const bool inside = b >= a ? (p >= a && p < b) : (p >= a || p < b);
        if (inside)
            return 1;
    }
    return 0;
}

uint32_t SurfaceSegmentInfo::CombinedTag() const
{
    DynArray<int32_t>& tags = const_cast<DynArray<int32_t>&>(usedTags);
    if (tags.Count() == 0)
        return 0;
    const uint32_t upper = static_cast<uint32_t>(tags.At(0)) & ~0x7FFFu;
    uint32_t low = 0;
    bool same = true;
    for (int32_t i = 0; i < tags.Count(); ++i) {
        const uint32_t t = static_cast<uint32_t>(tags.At(i));
        low |= t & 0x7FFFu;
        if ((t & ~0x7FFFu) != upper)
            same = false;
    }
    return same ? (low | upper) : low;
}

void SurfaceSegmentInfo::SegmentQuad(int32_t i, Point3D& c1, Point3D& c2, Point3D& c3,
                                     Point3D& c4) const
{
    const int32_t n = segmentCount;
    if (n <= 1 || i < 0 || i >= n)
        return;
    // The corners are overwritten below, so both cuts must work from copies. For segment 1 of 4,
    // c1 and c4 move to 0.25 of the length, c2 and c3 to 0.5; outer corners keep their exact
    // coordinates.
    const Point3D a1 = c1, a2 = c2, a3 = c3, a4 = c4;
    const double f0 = double(i) / n, f1 = double(i + 1) / n;
    if (f0 > 0.0001) {
        c1 = a1.Plus(a2.Minus(a1).Times(f0));
        c4 = a4.Plus(a3.Minus(a4).Times(f0));
    }
    if (f1 < 0.9999) {
        c2 = a2.Plus(a1.Minus(a2).Times(1 - f1));
        c3 = a3.Plus(a4.Minus(a3).Times(1 - f1));
    }
}

int32_t SurfaceSegmentInfo::SegmentOfPiece(int32_t i) const
{
    // The last segment wins when both flags are set.
    if (flags & AllInLastSegment)
        return segmentCount - 1;
    if (flags & AllInFirstSegment)
        return 0;
    return i;
}

int32_t SurfaceSegmentInfo::PiecesPerQuad() const
{
    return (flags & (AllInFirstSegment | AllInLastSegment)) ? 1 : segmentCount;
}

void SurfaceSegmentInfo::SetFourFaceTags(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const int32_t v[4] = {a, b, c, d};
    for (int32_t i = 0; i < 4; ++i)
        fourFaceTags[i] = v[i];
}

void SurfaceSegmentInfo::SetSixFaceTags(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                        int32_t f)
{
    const int32_t v[6] = {a, b, c, d, e, f};
    for (int32_t i = 0; i < 6; ++i)
        sixFaceTags[i] = v[i];
}

void SurfaceSegmentInfo::SavePositions()
{
    if (!positions)
        return;
    delete savedPositions;
    savedPositions = new (std::nothrow) DynArray<int32_t>(*positions);
}

void SurfaceSegmentInfo::RestorePositions()
{
    if (!positions || !savedPositions)
        return;
    // The copy goes into whichever list positions points to now, not necessarily the one it was
    // saved from.
    positions->Assign(*savedPositions);
    DropSavedPositions();
}

void SurfaceSegmentInfo::DropSavedPositions()
{
    delete savedPositions;
    savedPositions = nullptr;
}

uint32_t SurfaceSegmentInfo::TagAt(int32_t p, int32_t s, int32_t set)
{
    p = EffectivePosition(p, set);
    const int32_t c = PieceAt(p);
    if (c < 0)
        return 0;
    const int32_t d = SegmentFor(s);
    const int32_t index = TagIndex(c, d);
    uint32_t tag = 0;
    if (pattern && index >= 0 && index < pattern->surfaceTags.Count())
        tag = static_cast<uint32_t>(pattern->surfaceTags.At(index));
    // The segment bits are added even when the index falls outside the tag list and the tag itself
    // is 0.
    return tag | (static_cast<uint32_t>(d) << 23);
}

void SurfaceSegmentInfo::SetRectSides(double angle, int32_t t1, int32_t t2, int32_t t3,
                                      int32_t t4)
{
    // Old positions and tags go first, so an unsupported angle leaves none behind.
    positions = nullptr;
    ownPositions.RemoveAll();
    if (pattern)
        pattern->surfaceTags.RemoveAll();
    const int32_t turn = static_cast<int32_t>(angle);
    int32_t order[5];
    if (turn == 90 || turn == 180) {
        // t3 stands at both ends because ring position 0 cuts through that side: position 7 falls
        // in the last piece and position 0 in the first, and both give t3.
        const int32_t v[5] = {t3, t1, t4, t2, t3};
        for (int32_t i = 0; i < 5; ++i)
            order[i] = v[i];
    } else if (turn == 270) {
        const int32_t v[5] = {t3, t2, t4, t1, t3};
        for (int32_t i = 0; i < 5; ++i)
            order[i] = v[i];
    } else {
        return;
    }
    if (pattern)
        for (int32_t i = 0; i < 5; ++i)
            pattern->surfaceTags.InsertAt(order[i], -1);
    positions = &ownPositions;
    pieceCount = 5;
    const int32_t starts[5] = {0, 1, 3, 5, 7};
    for (int32_t i = 0; i < 5; ++i)
        ownPositions.InsertAt(starts[i], -1);
}

void SurfaceSegmentInfo::SaveTags(Pattern* element)
{
    if (!element)
        return;
    if (!savedTags)
        savedTags = new (std::nothrow) DynArray<int32_t>();
    if (savedTags)
        savedTags->Assign(element->surfaceTags);
}

void SurfaceSegmentInfo::RestoreTags(Pattern* element)
{
    if (!element)
        return;
    // The saved list is kept, so it can be restored more than once; without one, the element's
    // tags are emptied.
    if (savedTags)
        element->surfaceTags.Assign(*savedTags);
    else
        element->surfaceTags.RemoveAll();
}

int32_t MirrorRingIndex(int32_t p, int32_t n)
{
    // With 9 points, h is 4 and q is 2: 1 goes to 3, 5 to 7 and 7 to 5, while 2 and 6 stay in
    // place.
    const int32_t h = n / 2, q = n / 4;
    if (p <= h)
        return h - p;
    if (p <= 3 * q)
        return 6 * q - p;
    return h + n - 1 - p;
}

int32_t HalfTurnRingIndex(int32_t p, int32_t parity, int32_t n, int32_t closed)
{
    if (parity == -1 || n == -1 || (parity & 1) == 0 || n <= 1)
        return p;
    // With 9 points, 6 gives 2 either way, but 4 gives 0 on a closed ring and 8 on an open one,
    // where the last point is distinct.
    const int32_t sum = p + n / 2;
    if (closed)
        return sum % (n - 1);
    return sum >= n ? (sum + 1) % n : sum % n;
}

double SegmentFraction(const DynArray<double>* fractions, int32_t n, int32_t b, int32_t c)
{
    double f;
    if (fractions) {
        DynArray<double>& list = const_cast<DynArray<double>&>(*fractions);
        // The list leaves out boundary 0, so its entry 0 belongs to boundary 1.
        const int32_t k = b + c - 1;
        if (k < 0)
            f = 0;
        else if (k >= list.Count())
            f = 1;
        else
            f = list.At(k);
    } else {
        // No segments: the far end.
        f = n > 0 ? double(b + c) / n : 1;
    }
    if (f < 0.001)
        return 0;
    if (f > 0.999)
        return 1;
    return f;
}
