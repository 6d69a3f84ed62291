#include "patterns/model3d/SurfaceSegmentInfo.h"

#include <new>

int32_t SurfaceSegmentInfo::EffectivePosition(int32_t p, int32_t set)
{
    if (set)
        currentPosition = p;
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
        const bool inside = to >= from ? (p >= from && p < to) : (p >= from || p < to);
        if (inside)
            return c;
    }
    return count - 1;
}

int32_t SurfaceSegmentInfo::TagIndex(int32_t c, int32_t d) const
{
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
    positions->Assign(*savedPositions);
    DropSavedPositions();
}

void SurfaceSegmentInfo::DropSavedPositions()
{
    delete savedPositions;
    savedPositions = nullptr;
}
