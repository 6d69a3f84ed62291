// Pattern: the point indexes of a round or oval end profile at which its
// developed sheet is split into pieces or seamed, and the pieces' names.
#include <cmath>
#include <initializer_list>

#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"

namespace {

// Quarter, half, eighth and three-quarter point indexes of a profile of n
// segments (n + 8 points, each quarter point doubled).
struct SplitIndexes
{
    // For 24 segments c is 32, and q, h and t are 8, 16 and 24; the eighth points are 4, 12, 20
    // and 28. Divisions truncate, so the points are exact only if n is a multiple of 8: 12
    // segments give c 20 and e 2.
    explicit SplitIndexes(int32_t n)
        : c(n + 8), q(c / 4), h(c / 2), t((3 * n + 24) / 4), e(c / 8), e3(3 * c / 8),
          e5((5 * n + 40) / 8), e7(7 * c / 8)
    {
    }
    // Members are initialised in the order declared here, and several are computed from c, so c
    // must stay first.
    int32_t c, q, h, t, e, e3, e5, e7;
};

// The first index, then the two-piece or four-piece additions.
void PutSplitRow(DynArray<int32_t>& out, int32_t pieces, int32_t first, int32_t two,
                 std::initializer_list<int32_t> four)
{
    // Any count other than 2 or 4 leaves just the first index in the list.
    out.InsertAt(first, -1);
    if (pieces == 2) {
        out.InsertAt(two, -1);
    } else if (pieces == 4) {
        for (int32_t v : four)
            out.InsertAt(v, -1);
    }
}

void PutSplitNames(DynArray<int32_t>* names, int32_t pieces, std::initializer_list<int32_t> two,
                   std::initializer_list<int32_t> four)
{
    // Names are optional. They are added to what the list already holds; only the index list is
    // emptied by the callers.
    if (!names)
        return;
    if (pieces == 2) {
        for (int32_t v : two)
            names->InsertAt(v, -1);
    } else if (pieces == 4) {
        for (int32_t v : four)
            names->InsertAt(v, -1);
    }
}

}  // namespace

// Turns a seam code into the indexes where the sheet is cut. An unknown code, or a variant that
// code 1000 does not cover, leaves the list empty.
void Pattern::SeamPointsForCode(int32_t code, int32_t pieces, DynArray<int32_t>& out, int32_t n,
                                int32_t mirrored, int32_t alternate, int32_t remap,
                                int32_t variant)
{
    out.RemoveAll();
    // Mirroring swaps only these two codes; 1004 and 1005 keep their meaning.
    if (mirrored && (code == 1001 || code == 1002))
        code = code == 1001 ? 1002 : 1001;
    const SplitIndexes x(n);
    switch (code) {
    case 1000:
        // Code 1000 puts the cuts one point beside the quarter points. With 24 segments and four
        // pieces, variant 0 gives 31, 1, 15 and 17.
        if (!mirrored && variant == 0)
            PutSplitRow(out, pieces, x.c - 1, x.h - 1, {1, x.h - 1, x.h + 1});
        else if (!mirrored && variant == 1)
            PutSplitRow(out, pieces, 1, x.h + 1, {x.h - 1, x.h + 1, x.c - 1});
        else if (mirrored && variant == 0)
            PutSplitRow(out, pieces, x.q - 1, x.t - 1, {x.q + 1, x.t - 1, x.t + 1});
        else if (mirrored && variant == 1)
            PutSplitRow(out, pieces, x.q + 1, x.t + 1, {x.t - 1, x.t + 1, x.q - 1});
        else if (mirrored && variant == 2)
            PutSplitRow(out, pieces, x.t + 1, x.q + 1, {x.q - 1, x.q + 1, x.t - 1});
        break;
    case 1001:
    case 1005:
        // 1005 is 1001 with the alternate the other way round.
        if ((code == 1001) == !alternate)
            PutSplitRow(out, pieces, 0, x.h, {x.q, x.h, x.t});
        else
            PutSplitRow(out, pieces, x.h, 0, {x.t, 0, x.q});
        break;
    case 1002:
    case 1004:
        // Codes 1002 and 1004 differ only in what the alternate flag means. For 24 segments in
        // four pieces, the row is 8, 16, 24, 0 or, starting opposite, 24, 0, 8, 16.
        if ((code == 1002) == !alternate)
            PutSplitRow(out, pieces, x.q, x.t, {x.h, x.t, 0});
        else
            PutSplitRow(out, pieces, x.t, x.q, {0, x.q, x.h});
        break;
    case 1003:
        PutSplitRow(out, pieces, x.e, x.e5, {x.e3, x.e5, x.e7});
        break;
    default:
        break;
    }
    // Has to come last, because the rows above are written in the layout with doubled quarter
    // points.
    if (remap)
        RenumberProfileIndexes(out, n, mirrored, nullptr);
}

// Works from a known seam index rather than a code. The branch order matters for small profiles:
// with 4 segments the eighth point is also 1, and the branch for seam 1 wins.
void Pattern::SplitPointsFromSeam(int32_t seam, int32_t pieces, DynArray<int32_t>& out,
                                  int32_t n, DynArray<int32_t>* names)
{
    out.RemoveAll();
    const SplitIndexes x(n);
    if (seam == 0) {
        PutSplitRow(out, pieces, seam, x.h, {x.q, x.h, x.t});
        PutSplitNames(names, pieces, {1189, 1191}, {1532, 1529, 1531, 1530});
    } else if (seam == x.h) {
        PutSplitRow(out, pieces, seam, 0, {x.t, 0, x.q});
        PutSplitNames(names, pieces, {1191, 1189}, {1531, 1530, 1532, 1529});
    } else if (seam == x.q) {
        PutSplitRow(out, pieces, seam, x.t, {x.h, x.t, 0});
        PutSplitNames(names, pieces, {1353, 1352}, {1529, 1531, 1530, 1532});
    } else if (seam == x.h - 1) {
        PutSplitRow(out, pieces, seam, x.c - 1, {x.h + 1, x.c - 1, 1});
        PutSplitNames(names, pieces, {1531, 1532}, {1353, 1191, 1352, 1189});
    } else if (seam == x.q + 1) {
        PutSplitRow(out, pieces, seam, x.t + 1, {x.t - 1, x.t + 1, x.q - 1});
        PutSplitNames(names, pieces, {1531, 1532}, {1353, 1191, 1352, 1189});
    } else if (seam == 1) {
        PutSplitRow(out, pieces, seam, x.h + 1, {x.q + 1, x.h + 1, x.t + 1});
        PutSplitNames(names, pieces, {1529, 1530}, {1532, 1529, 1531, 1530});
    } else if (seam == x.e) {
        PutSplitRow(out, pieces, seam, x.e5, {x.e3, x.e5, x.e7});
        PutSplitNames(names, pieces, {1529, 1530}, {1189, 1353, 1191, 1352});
    } else {
        // An unrecognised seam is returned alone, without names, whatever the number of pieces.
        out.InsertAt(seam, -1);
    }
}

// Accepts only seams beside a quarter point. Seam 1 with 24 segments and four pieces gives 1, 15,
// 17 and 31, whereas SplitPointsFromSeam gives 1, 9, 17 and 25.
void Pattern::SplitPointsBesideSeam(int32_t seam, int32_t pieces, int32_t n,
                                    DynArray<int32_t>& out)
{
    out.RemoveAll();
    const SplitIndexes x(n);
    if (seam == 1)
        PutSplitRow(out, pieces, seam, x.h + 1, {x.h - 1, x.h + 1, x.c - 1});
    else if (seam == x.q + 1)
        PutSplitRow(out, pieces, seam, x.t + 1, {x.t - 1, x.t + 1, x.q - 1});
    else if (seam == x.h - 1)
        PutSplitRow(out, pieces, seam, x.c - 1, {x.h + 1, x.c - 1, 1});
    else if (seam == x.t - 1)
        PutSplitRow(out, pieces, seam, x.q - 1, {x.t + 1, x.q - 1, x.q + 1});
    else
        out.InsertAt(seam, -1);
}

bool Pattern::OvalSeamPoints(const DuctEnd& end, int32_t code, int32_t pieces,
                             DynArray<int32_t>& out)
{
    out.RemoveAll();
    // The tolerance keeps ends of practically equal width and depth from counting as deeper, which
    // would swap the two codes.
    const bool deeper = end.Depth - end.Width > 0.0001;
    if (deeper && (code == 1001 || code == 1002))
        code = code == 1001 ? 1002 : 1001;
    const SplitIndexes x(end.NSC);
    if (code == 1000 && !deeper)
        PutSplitRow(out, pieces, 1, x.h + 1, {x.q + 1, x.h + 1, x.t + 1});
    else if (code == 1000)
        PutSplitRow(out, pieces, x.q + 1, x.t + 1, {x.h + 1, x.t + 1, 1});
    else if (code == 1001)
        PutSplitRow(out, pieces, 0, x.h, {x.q, x.h, x.t});
    else if (code == 1002)
        PutSplitRow(out, pieces, x.q, x.t, {x.h, x.t, 0});
    // False for an unhandled code or for a piece count other than 1, 2 or 4, as the row then has a
    // different length.
    return out.Count() == pieces;
}

void Pattern::EvenPointIndexes(double start, int32_t count, DynArray<int32_t>& out, int32_t n)
{
    out.RemoveAll();
    out.InsertAt(AngleToPointIndex(start, n, 0), -1);
    for (int32_t i = 1; i < count; ++i) {
        // Four points from 0 are looked up at 0, 90, 180 and 270 degrees. A count of 0 never
        // reaches this division.
        const int32_t index = AngleToPointIndex(start + 360.0 / count * i, n, 0);
        // On a coarse profile two angles can share a point; it is kept once, so the list may be
        // shorter than the count.
        if (out.Find(index) < 0)
            out.InsertAt(index, -1);
    }
}

// Gives one candidate index for each wanted value, and a candidate may be used repeatedly. Wanted
// 10 and 50 against 0, 20 and 48 give 0 and 2. If no candidate is usable every entry is 0, so the
// caller has to rule that out first.
void Pattern::NearestIndexes(DynArray<double>& wanted, DynArray<double>& candidates,
                             DynArray<int32_t>& out)
{
    out.RemoveAll();
    int32_t previous = 0;
    for (int32_t i = 0; i < wanted.Count(); ++i) {
        const double w = wanted.At(i);
        int32_t best = -1;
        double bestDistance = 0;
        for (int32_t j = 0; j < candidates.Count(); ++j) {
            const double c = candidates.At(j);
            // This value marks an unusable candidate; it is skipped but keeps its place, so the
            // indexes still fit the caller's list.
            if (c == 2147483647.0)
                continue;
            const double distance = std::fabs(c - w);
            // The strict comparison lets the earlier candidate win a tie.
            if (best < 0 || distance < bestDistance) {
                best = j;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            previous = best;
        out.InsertAt(previous, -1);
    }
}
