/*
 * Holds one surface tag for each edge of each contour and shifts the tags as the outline changes.
 * ShapeReplaced fits the lists to a whole new outline, while the other listener calls insert or
 * remove at one index, so tag numbers match edge numbers only if every outline change is reported.
 * TagAt and AddSurfaceItem reach the tags by those numbers, and Serialise stores or rebuilds the
 * nested lists.
 */
#include "views/zones/ZoneSurfaces.h"

#include <new>

#include "persist/StoreArchive.h"
#include "views/zones/ZoneShape.h"

namespace {

// Cuts and grows at the end only, so tags below the new count keep their edge: going from 5 to 4
// drops tag 4 alone.
void SetTagCount(DynArray<SurfaceTag>& tags, int32_t n)
{
    while (tags.Count() > n)
        tags.RemoveAt(tags.Count() - 1);
    const SurfaceTag blank;
    while (tags.Count() < n)
        tags.InsertAt(blank, -1);
}

}  // namespace

ZoneSurfaces::~ZoneSurfaces()
{
    edgeTags.RemoveAll();
}

void ZoneSurfaces::SetContourCount(int32_t n)
{
    if (n < 0)
        n = 0;
    while (edgeTags.Count() > n)
        edgeTags.RemoveAt(edgeTags.Count() - 1);
    const DynArray<SurfaceTag> empty;
    while (edgeTags.Count() < n)
        edgeTags.InsertAt(empty, -1);
}

// Tags are kept by index, not cleared; a null shape leaves no contours.
void ZoneSurfaces::ShapeReplaced(ZoneShape* shape)
{
    const int32_t n = shape ? shape->ContourCount() : 0;
    SetContourCount(n);
    for (int32_t c = 0; c < n; ++c)
        SetTagCount(edgeTags.At(c), shape->EdgeCount(c));
}

void ZoneSurfaces::ContourAdded(int32_t contour, int32_t edgeCount)
{
    DynArray<SurfaceTag> tags;
    SetTagCount(tags, edgeCount);
    edgeTags.InsertAt(tags, contour);
}

void ZoneSurfaces::ContourRemoved(int32_t contour)
{
    edgeTags.RemoveAt(contour);
}

// Tags from this edge on move up one: inserting at 2 makes the old tag 2 tag 3.
void ZoneSurfaces::VertexInserted(int32_t contour, int32_t edge)
{
    if (contour < 0 || contour >= edgeTags.Count())
        return;
    edgeTags.At(contour).InsertAt(SurfaceTag(), edge);
}

void ZoneSurfaces::VertexRemoved(int32_t contour, int32_t edge)
{
    if (contour < 0 || contour >= edgeTags.Count())
        return;
    edgeTags.At(contour).RemoveAt(edge);
}

ZoneSurfaces* ZoneSurfaces::Copy() const
{
    ZoneSurfaces* copy = new (std::nothrow) ZoneSurfaces();
    if (copy)
        copy->edgeTags = edgeTags;
    return copy;
}

SurfaceTag* ZoneSurfaces::TagAt(int32_t contour, int32_t edge)
{
    if (contour >= edgeTags.Count())
        return nullptr;
    if (contour < 0)
        return edge < 0 ? &edgeTags.At(-1).At(edge) : nullptr;
    DynArray<SurfaceTag>& tags = edgeTags.At(contour);
    if (edge >= tags.Count())
        return nullptr;
    return &tags.At(edge);
}

SurfaceItem* ZoneSurfaces::AddSurfaceItem(int32_t contour, int32_t edge)
{
    // TagAt can return a tag for negative indices, so those are refused before the lookup.
    if (contour < 0 || edge < 0)
        return nullptr;
    SurfaceTag* tag = TagAt(contour, edge);
    if (!tag)
        return nullptr;
    tag->items.InsertAt(SurfaceItem(), -1);
    return &tag->items.At(tag->items.Count() - 1);
}

void ZoneSurfaces::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    const bool reading = archive.IsReading();
    int32_t contours = edgeTags.Count();
    archive.TransferInt32(contours);
    // The count is checked against the archive before it sizes anything; a negative one empties
    // the list through SetContourCount.
    if (reading) {
        // Every list holds at least its count word.
        if (contours > 0 && !archive.CountFits(contours, 4))
            return;
        SetContourCount(contours);
    }
    if (contours <= 0)
        return;
    for (int32_t c = 0; c < contours; ++c) {
        DynArray<SurfaceTag>& tags = edgeTags.At(c);
        if (reading)
            tags.RemoveAll();
        int32_t count = tags.Count();
        archive.TransferInt32(count);
        if (!reading) {
            for (int32_t t = 0; t < count; ++t)
                archive.TransferObject(&tags.At(t));
            continue;
        }
        if (archive.ErrorBits() != 0 || !archive.CountFits(count, 8))
            return;
        // The first archive error ends the loop.
        for (int32_t t = 0; t < count && archive.ErrorBits() == 0; ++t) {
            SurfaceTag blank;
            archive.TransferObject(&blank);
            tags.InsertAt(blank, -1);
        }
    }
}
