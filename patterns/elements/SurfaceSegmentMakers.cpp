// Makers of the surface segment records: each switches surface tagging for
// the model, fills the element's tag list and hands the caller a record.
#include <new>

#include "patterns/base/Pattern.h"
#include "patterns/elements/SurfaceTags.h"
#include "patterns/model3d/SurfaceSegmentInfo.h"

namespace {

// Produces a segment record for an element and, alongside it, fills the element's own surface tag
// list so both describe the same pieces. Tagging is switched first, for the calling pattern and
// the element together, and no record is made when it is off. The piece count is then settled, the
// record allocated, and the tags built only if that allocation succeeded. The makers differ in the
// tag kind they use, in whether a missing model is tolerated, and in whether existing tags are
// collected beforehand.
int32_t MakersPieceCount(DynArray<int32_t>* positions, int32_t count)
{
    // Only -1 asks for the length of the positions list; any other count, 0 included, is taken as
    // given.
    if (count != -1)
        return count;
    return positions ? positions->Count() : 0;
}

} // namespace

SurfaceSegmentInfo* Pattern::NewSegmentInfo(Pattern3D* model, Pattern* element,
                                            DynArray<int32_t>* positions, int32_t count,
                                            int32_t n, int32_t flags, int32_t ringSize,
                                            int32_t first)
{
    // A null model switches tagging off, so this maker returns null without one.
    if (!element || !SwitchSurfaceTagging(this, model, element))
        return nullptr;
    element->CollectSurfaceTags(this, SurfaceTag::KindBody, this);
    count = MakersPieceCount(positions, count);
    SurfaceSegmentInfo* record =
        new (std::nothrow) SurfaceSegmentInfo(element, count, positions, n, flags, ringSize);
    // With a count of 0 the caller still gets a record, but the element's list is not rebuilt.
    if (record && count != 0)
        element->BuildSurfaceTags(SurfaceTag::KindBody, 0, count, n, nullptr, flags, first);
    return record;
}

SurfaceSegmentInfo* Pattern::NewSegmentInfoKind3(Pattern3D* model, Pattern* element,
                                                 DynArray<int32_t>* positions, int32_t s,
                                                 int32_t count, int32_t flags,
                                                 int32_t ringSize)
{
    if (!element || !SwitchSurfaceTagging(this, model, element))
        return nullptr;
    element->CollectSurfaceTags(this, SurfaceTag::KindPiece, this);
    count = MakersPieceCount(positions, count);
    // The record receives 0 where the body maker passes n, while the tags below are built for the
    // single segment s.
    SurfaceSegmentInfo* record =
        new (std::nothrow) SurfaceSegmentInfo(element, count, positions, 0, flags, ringSize);
    if (record && count != 0)
        element->BuildSurfaceTags(SurfaceTag::KindPiece, s, count, 1, nullptr, flags, 0);
    return record;
}

SurfaceSegmentInfo* Pattern::NewSegmentInfoForElement(Pattern3D* model, Pattern* element,
                                                      DynArray<int32_t>* positions, int32_t s,
                                                      int32_t count, int32_t n, int32_t flags,
                                                      int32_t ringSize)
{
    if (!element)
        return nullptr;
    // Without a model the tagging state of both patterns is left as an earlier switch set it, and
    // the check below goes by that state.
    if (model)
        SwitchSurfaceTagging(this, model, element);
    if (!tagSurfaces || !element->tagSurfaces)
        return nullptr;
    // The element's own flags for s are merged before either use, so the record and the tag list
    // follow the same piece order and layout.
    flags |= element->GetSurfaceTagFlags(s);
    count = MakersPieceCount(positions, count);
    SurfaceSegmentInfo* record =
        new (std::nothrow) SurfaceSegmentInfo(element, count, positions, n, flags, ringSize);
    if (record)
        element->BuildSurfaceTags(s != 0 ? SurfaceTag::KindElement : SurfaceTag::KindBody, s,
                                  count, n, nullptr, flags, 0);
    return record;
}

SurfaceSegmentInfo* Pattern::NewSideSegmentInfo(Pattern3D* model, Pattern* element,
                                                DynArray<int32_t>* positions, int32_t s,
                                                int32_t count, int32_t flags, int32_t ringSize)
{
    if (!element)
        return nullptr;
    if (model)
        SwitchSurfaceTagging(this, model, element);
    // Both patterns must have tagging on, since without a model they may disagree.
    if (!tagSurfaces || !element->tagSurfaces)
        return nullptr;
    count = MakersPieceCount(positions, count);
    SurfaceSegmentInfo* record =
        new (std::nothrow) SurfaceSegmentInfo(element, count, positions, 0, flags, ringSize);
    // The flags reach only the record; side tags depend on s and count alone. A count of 0 still
    // empties the element's list.
    if (record)
        element->BuildSideTags(SurfaceTag::KindSide, s, count, nullptr);
    return record;
}
