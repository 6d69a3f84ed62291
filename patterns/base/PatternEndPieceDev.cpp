// The short pieces on a fitting's ends: each joins the end's own profile to
// the profile where it meets the body, and is developed between the two.
#include <cmath>
#include <new>

#include "core/UiText.h"
#include "core/VokText.h"
#include "geometry/flat/Part.h"
#include "item/CollarDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper2.h"

// While this is null, DevelopEndPiece uses EndDeveloper2; once set, the function takes over for
// all patterns. Records enter through DevelopEndPieceArray, become pairs of profiles, and go
// through DevelopEndPairs to DevelopEndPiece one at a time. The request points at lists and a name
// local to that call, so the function must not keep those pointers.
void (*Pattern::endPieceDeveloper)(Pattern& pattern, DuctEnd& end, DuctEnd& body,
                                   const EndPieceRequest& request) = nullptr;

namespace {

// The coarse tolerance decides whether a piece is needed at all; the fine one is for telling
// shapes apart.
constexpr double kEndPieceSameProfile = 0.11;
constexpr double kEndPieceSizeTolerance = 0.001;

bool EndPieceNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// Same sizes, centre and points, each within the tolerance.
bool EndPieceSameProfile(const DuctEnd& a, const DuctEnd& b, double tolerance)
{
    // Comparing the counts first ensures that PointAt(k) is within range for both ends in the loop
    // below.
    if (a.Count() != b.Count() || !EndPieceNear(a.Width, b.Width, tolerance) ||
        !EndPieceNear(a.Depth, b.Depth, tolerance) ||
        a.Centre.DistanceTo(b.Centre) > tolerance)
        return false;
    for (int32_t k = 0; k < a.Count(); ++k)
        if (a.PointAt(k)->DistanceTo(*b.PointAt(k)) > tolerance)
            return false;
    return true;
}

bool EndPieceIsSharp(const DuctEnd& end)
{
    return end.Type != 11 && end.RadW <= 0 && end.RadD <= 0;
}

// Equal sides are not enough: the radius must also be half the width, so a square with small
// corners is not round.
bool EndPieceIsRound(const DuctEnd& end)
{
    return end.Type != 11 && EndPieceNear(end.Width, end.Depth, kEndPieceSizeTolerance) &&
           EndPieceNear(2 * end.RadW, end.Width, kEndPieceSizeTolerance);
}

// Looks for a radius that is half of a side: 400 by 200 with RadW 100 matches, as twice the radius
// equals the shorter side. Round ends are ruled out first because they would pass the same tests.
bool EndPieceIsFlatOval(const DuctEnd& end)
{
    if (end.Type == 11 || EndPieceIsSharp(end) || EndPieceIsRound(end))
        return false;
    return EndPieceNear(2 * end.RadW, end.Width, kEndPieceSizeTolerance) ||
           EndPieceNear(2 * end.RadD, end.Depth, kEndPieceSizeTolerance) ||
           EndPieceNear(2 * end.RadW, std::fmin(end.Width, end.Depth), kEndPieceSizeTolerance);
}

// The first test that matches wins. Type 11 fails all three and is therefore reported as rounded,
// whatever its radii.
Pattern::EndProfileInfo EndPieceProfileOf(const DuctEnd& end)
{
    Pattern::EndProfileInfo info;
    info.shape = EndPieceIsSharp(end)       ? Pattern::EndShapeSharp
                 : EndPieceIsRound(end)     ? Pattern::EndShapeRound
                 : EndPieceIsFlatOval(end)  ? Pattern::EndShapeFlatOval
                                            : Pattern::EndShapeRounded;
    info.segments = end.NSC;
    info.width = end.Width;
    info.depth = end.Depth;
    return info;
}

}  // namespace

// Develops one piece, unless end and body already agree within 0.11. Folds and seams are worked
// out from the body's profile, whereas the development flags depend on the shape of end.
void Pattern::DevelopEndPiece(const EndLayout& rec, DuctEnd& end, DuctEnd& body, int32_t i,
                              int32_t flags, int32_t seamArg, int32_t numberBase,
                              int32_t collarBase)
{
    if (skinPieceMode || EndPieceSameProfile(end, body, kEndPieceSameProfile))
        return;

    const EndProfileInfo profile = EndPieceProfileOf(body);
    DynArray<int32_t> folds;
    int32_t foldCount = 0;
    int32_t foldStyle = 3;
    GetEndFoldPoints(profile, folds, &foldCount, &foldStyle,
                     extraPartSwitches.sharpEndFolds != 0,
                     extraPartSwitches.roundedEndFolds != 0);
    // Style 3 stands for no folds and is also the starting value, so folds count only if there are
    // points and another style was set.
    const bool useFolds = folds.Count() > 0 && foldStyle != 3;
    DynArray<int32_t> noFolds;
    DynArray<int32_t> seams;
    int32_t w = 0;
    GetEndSeamPoints(profile, seamArg, useFolds ? folds : noFolds, seams, &w);

    const bool sharp = EndPieceIsSharp(end);
    int32_t devFlags = w;
    if (!sharp && extraPartSwitches.endPieces)
        devFlags |= 4;
    devFlags |= sharp || EndPieceIsFlatOval(end) ? 0x1011801 : 0x1011800;

    VokText name;
    name.Format(u"%s %i", UiText((flags & 0x8) ? 5691 : 1380), i + numberBase);

    EndPieceRequest request;
    // A base of -1 means there are no numbers to give, and 0 is passed instead.
    request.endNumber = rec.endBase == -1 ? 0 : rec.endBase + i;
    request.seamNumber = rec.seamBase == -1 ? 0 : rec.seamBase + i;
    request.seams = &seams;
    request.folds = useFolds ? &folds : nullptr;
    request.foldStyle = useFolds ? foldStyle : 0;
    request.foldCount = useFolds ? foldCount : 0;
    // Only the character pointer is stored, so name must stay alive and unchanged until the piece
    // has been developed.
    request.name = name.CStr();
    request.flags = devFlags;
    if ((flags & 0x10) && item) {
        if (const CollarDef* collar = GetItemCollar(collarBase + i))
            request.collarMark = collar->reserved1;
    }
    request.extra = rec.extraOptionOffset != -1
                        ? GetOptionValue(rec.firstOption + i * rec.optionsPerEnd +
                                         rec.extraOptionOffset)
                        : 0.0;
    // Only a Part this piece made takes its end number.
    const int32_t partsBefore = GetPartCount();
    if (endPieceDeveloper) {
        endPieceDeveloper(*this, end, body, request);
        if (GetPartCount() > partsBefore)
            TagLastPartWithEnd(request.endNumber);
        return;
    }
    EndDeveloper2* developer = new (std::nothrow) EndDeveloper2(this, &end, &body);
    if (!developer)
        return;
    if (request.collarMark != -1)
        developer->SetCollarMark(request.collarMark);
    developer->Develop(0, request.endNumber, request.seamNumber, request.seams, request.folds,
                       nullptr, &name, -1, request.flags, 0, 1, 0, nullptr, -1, request.extra, 0,
                       0, 0, 0);
    delete developer;
    if (GetPartCount() > partsBefore)
        TagLastPartWithEnd(request.endNumber);
}

// Puts the end number into bits 23 to 30 of the last Part's code and sizesAdjusted into bit 31.
// End 3 gives 0x1800000 + 0x104000 = 0x1904000, or 0x81904000 with sizes adjusted. Only eight bits
// are kept, so the number has to stay below 256 to be distinct.
void Pattern::TagLastPartWithEnd(int32_t end)
{
    Part* part = GetWorkPart(-1);
    if (!part)
        return;
    uint32_t value = ((uint32_t(end) << 23) & 0x7FFFFFFFu) + 0x104000u;
    if (sizesAdjusted)
        value |= 0x80000000u;
    part->developmentCode = int32_t(value);
}

// Pair j is entries 2j and 2j + 1, and a leftover last entry is ignored. A pair with a missing
// half is skipped but still uses up j, so later pieces keep their own numbers, options and
// collars.
void Pattern::DevelopEndPairs(const EndLayout& rec, DynPtrArray<DuctEnd>& pairs, int32_t flags,
                              int32_t value, int32_t numberBase,
                              const DynArray<int32_t>* pairFlags, int32_t collarBase)
{
    if (skinPieceMode)
        return;
    for (int32_t j = 0; 2 * j + 1 < pairs.Count(); ++j) {
        DuctEnd* first = pairs.Items()[2 * j];
        DuctEnd* second = pairs.Items()[2 * j + 1];
        if (!first || !second)
            continue;
        int32_t f = flags;
        if (pairFlags && j < pairFlags->Count())
            f = const_cast<DynArray<int32_t>*>(pairFlags)->At(j);
        // 0x2 swaps the roles: the second profile becomes the end and the first the body.
        if (f & 0x2)
            DevelopEndPiece(rec, *second, *first, j, f, value, numberBase, collarBase);
        else
            DevelopEndPiece(rec, *first, *second, j, f, value, numberBase, collarBase);
    }
}

void Pattern::DevelopEndPieceArray(const EndLayout& rec,
                                   const DynPtrArray<EndPieceRecord>& records, int32_t flags,
                                   int32_t numberBase, DynPtrArray<DuctEnd>* pairs)
{
    if (skinPieceMode)
        return;
    // 0x20 overrides 0x1. Without 0x20, the endPieces switch can turn 0x1 on, and if neither bit
    // is left there is nothing to develop.
    if (flags & 0x20)
        flags &= ~0x1;
    else if (extraPartSwitches.endPieces)
        flags |= 0x1;
    if (!(flags & 0x21))
        return;

    // Taken before collars are added, because DevelopEndPiece looks for the collar of record j at
    // c + j.
    const int32_t c = GetItemCollarCount();
    const int32_t count = records.Count();
    if ((flags & 0x10) && item) {
        DynPtrArray<CollarSize> sizes(true);
        for (int32_t j = 0; j < count; ++j) {
            const EndPieceRecord* r = records.Items()[j];
            // A missing record still gets an entry, which keeps sizes in step with records.
            CollarSize* size = new CollarSize;
            if (r) {
                size->a = r->width;
                size->b = r->depth;
                size->length = r->length;
                size->rectangular = r->rectangular;
            }
            sizes.InsertAt(size, -1);
        }
        AddEndCollars(rec, sizes, c, flags, numberBase, 0);
        if (GetItemCollarCount() > 0)
            item->ApplySpecifications(true);
    }

    auto pairGiven = [&](int32_t j) {
        return pairs && 2 * j + 1 < pairs->Count() && pairs->Items()[2 * j] &&
               pairs->Items()[2 * j + 1];
    };
    DynArray<int32_t> perPair;
    // A supplied pair gets flags of exactly 2, so its roles are swapped and the other bits are
    // dropped; the remaining pairs keep flags.
    if (flags & 0x4)
        for (int32_t j = 0; j < count; ++j)
            perPair.InsertAt(pairGiven(j) ? 2 : flags, -1);

    DynPtrArray<DuctEnd> built(true);
    for (int32_t j = 0; j < count; ++j) {
        DuctEnd* a = nullptr;
        DuctEnd* b = nullptr;
        const EndPieceRecord* r = records.Items()[j];
        if (pairGiven(j)) {
            // Cloned because the entries of built are deleted below, while the caller's pairs must
            // survive.
            a = pairs->Items()[2 * j]->Clone();
            b = pairs->Items()[2 * j + 1]->Clone();
        } else if (r) {
            bool allowed = true;
            // Under 0x20 a record is passed over if the switch for its kind is off.
            if (flags & 0x20)
                allowed = !(r->rectangular && !extraPartSwitches.rectangularCollars) &&
                          !(r->round && !extraPartSwitches.roundCollars) &&
                          !(r->oval && !extraPartSwitches.ovalCollars);
            if (allowed && r->width > 0 && r->depth > 0 && r->length > 0) {
                const int32_t nsc = GetSegmentsForSize(r->width, r->depth);
                // Both profiles get the same sizes and lie r->length apart in y, so it is this
                // distance that keeps DevelopEndPiece from taking them for the same profile.
                a = DuctEnd::MakeForSize(Point3D(0, r->length, 0), r->width, r->depth, r->corner,
                                         0, nsc, 0, nullptr);
                b = DuctEnd::MakeForSize(Point3D(0, 0, 0), r->width, r->depth, r->corner, 0,
                                         nsc, 0, nullptr);
            }
        }
        // Half a pair cannot be developed, but two nulls are still inserted so that the next pair
        // keeps its index.
        if (!a || !b) {
            delete a;
            delete b;
            a = b = nullptr;
        }
        built.InsertAt(a, -1);
        built.InsertAt(b, -1);
    }

    DevelopEndPairs(rec, built, flags, 0, numberBase, (flags & 0x4) ? &perPair : nullptr, c);
    built.DeleteAll(true);
    built.SetSize(0);
    // Has to follow the development, which still reads collars from c onwards.
    TrimItemCollars(c);
}
