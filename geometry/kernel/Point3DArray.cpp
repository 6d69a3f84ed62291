/*
 * Skins the strip between two point lists with one quad per step and picks which quad edges are
 * drawn as lines. All input is checked before the first quad is added, so a refused call leaves
 * the model alone. Neighbouring quads share the line between them, so hiding it means clearing
 * kLineNext in one step and kLineHere in the following one.
 */
#include "geometry/kernel/Point3DArray.h"

#include "patterns/model3d/Pattern3D.h"

namespace {

const int32_t kAlongB = 1;
const int32_t kLineNext = 2;
const int32_t kAlongA = 4;
const int32_t kLineHere = 8;

// Clears the lines at point indexes centre - l + 1 to centre + l - 1.
int32_t HideAround(int32_t q, int32_t i, int32_t centre, int32_t l)
{
    // With centre 8 and l 2 the lines at points 7, 8 and 9 go: steps 7 and 8 lose both, step 6 its
    // next line, step 9 its own.
    if (centre - l < i && i < centre + l - 1)
        q &= ~(kLineNext | kLineHere);
    if (i == centre + l - 1)
        q &= ~kLineHere;
    if (i == centre - l)
        q &= ~kLineNext;
    return q;
}

bool HoldsPoints(Point3DArray& list, int32_t count)
{
    if (list.Count() < count)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!list.At(i))
            return false;
    return true;
}

} // namespace

bool Point3DArray::SkinBetween(Point3DArray& a, Pattern3D* model, int32_t n, int32_t edges1,
                               int32_t edges2, int32_t bandA, int32_t bandB, int32_t sparse,
                               DynArray<int32_t>* skip, int32_t unused, int32_t split,
                               DynArray<int32_t>* seams, int32_t tag)
{
    if (n == -1)
        n = Count() - 1;
    if (!model || n < 1 || !HoldsPoints(*this, n + 1) || !HoldsPoints(a, n + 1))
        return false;

    if (seams) {
        bandA = 0;
        bandB = 0;
        sparse = 0;
    } else if (bandA) {
        bandB = 0;
        sparse = 0;
    } else if (bandB) {
        sparse = 0;
    }
    bool skipping = skip && skip->Count() > 0;

    for (int32_t i = 0; i < n; ++i) {
        if (skipping && skip->Find(i) >= 0)
            continue;
        if (seams) {
            // Cut back in each step, or seam bits from an earlier step would carry over.
            edges1 &= kAlongB | kAlongA;
            edges2 &= kAlongB | kAlongA;
            if (seams->Find(i) >= 0) {
                edges1 |= kLineHere;
                edges2 |= kLineHere;
            }
            if (seams->Find(i + 1) >= 0) {
                edges1 |= kLineNext;
                edges2 |= kLineNext;
            }
        }

        int32_t q = edges1;
        if (sparse) {
            // The n < 8 test comes first because n / 8 would then be 0 and the remainder
            // undefined. With n 16 the lines fall at points 1, 3 and so on to 15.
            q = (n < 8 || i % (n / 8) == 0) ? 7 : 5;
        } else if (bandA) {
            int32_t l = bandA / 2;
            int32_t h = n / 2;
            // With n 16 and bandA 4 this clears points 0, 1, 15 and 16.
            if (i < l - 1 || i > n - l)
                q &= ~(kLineNext | kLineHere);
            if (i == l - 1)
                q &= ~kLineHere;
            if (i == n - l)
                q &= ~kLineNext;
            q = HideAround(q, i, h, l);
        } else if (bandB) {
            int32_t l = bandB / 2;
            q = HideAround(q, i, n / 4, l);
            q = HideAround(q, i, (3 * n) / 4, l);
        }

        model->AddQuad(*At(i), *At(i + 1), *a.At(i + 1), *a.At(i), q, edges2, split, 0, 1, -1,
                       0, 0, tag, nullptr);
    }
    return true;
}
