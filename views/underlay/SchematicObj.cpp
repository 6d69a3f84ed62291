/*
 * Stores, copies, centres and sizes a drawing underlay together with its raster images. Each
 * Serialise runs the same calls for writing and reading, so their order is the stored layout. A
 * schematic deletes its part, bitmap, layers and rasters, while the owner is just a pointer it
 * carries. The links from layers to islands are worked out afresh: reading and cloning both end
 * with BindLayers, once part and layers are in place. Raster payloads stay packed, and
 * InflateImage unpacks into a copy.
 */
#include "views/underlay/SchematicObj.h"

#include <cmath>
#include <new>

#include "database/LayerInfo.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/Part.h"
#include "geometry/elements/DrawAttrib.h"
#include "gui/draw/wBitmap.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

// ---- RasterObj --------------------------------------------------------------

RasterObj::RasterObj(int32_t kindValue)
    : kind(kindValue), reference(0), pixelWidth(0), pixelHeight(0), width(0), height(0),
      angle(0), x(0), y(0), bytesPerRow(0), bitsPerPixel(0), twoColour(0), option(0), mirror(0),
      flip(0)
{
}

RasterObj::~RasterObj()
{
}

Storable* RasterObj::Create()
{
    return new (std::nothrow) RasterObj(0);
}

void RasterObj::RegisterStoredClass()
{
    // A raster stores its transform as an object of its own, so the matrix class is registered
    // along with it. The HasClass test lets this run again without registering the raster class
    // twice.
    Matrix3D::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &RasterObj::Create, ClassIdValue, u"RasterObj");
}

RasterObj* RasterObj::Clone() const
{
    RasterObj* copy = new (std::nothrow) RasterObj(kind);
    if (!copy)
        return nullptr;
    copy->reference = reference;
    copy->imageData.Assign(imageData);
    copy->transform = transform;
    copy->pixelWidth = pixelWidth;
    copy->pixelHeight = pixelHeight;
    copy->width = width;
    copy->height = height;
    copy->angle = angle;
    copy->x = x;
    copy->y = y;
    copy->bytesPerRow = bytesPerRow;
    copy->bitsPerPixel = bitsPerPixel;
    copy->twoColour = twoColour;
    copy->option = option;
    copy->mirror = mirror;
    copy->flip = flip;
    return copy;
}

void RasterObj::Serialise(StoreArchive& archive)
{
    archive.Transfer(reference);
    archive.TransferByteBuffer(imageData);
    archive.TransferObject(&transform);
    archive.TransferDouble(pixelWidth);
    archive.TransferDouble(pixelHeight);
    archive.TransferInt32(kind);
    archive.TransferDouble(width);
    archive.TransferDouble(height);
    archive.TransferDouble(angle);
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.TransferInt32(bitsPerPixel);
    archive.TransferInt32(twoColour);
    archive.TransferInt32(option);
    archive.TransferInt32(mirror);
    archive.TransferInt32(flip);
    archive.TransferDouble(bytesPerRow);
    archive.EndObject();
}

// ---- SchematicObj -----------------------------------------------------------

SchematicObj::SchematicObj()
    : part(nullptr), id(0), reference(0), bitmap(nullptr), layers(true), rasters(true),
      owner(nullptr)
{
}

SchematicObj::SchematicObj(Part* newPart, void* newOwner) : SchematicObj()
{
    // The schematic now owns the part and deletes it in the destructor; newOwner is kept as a bare
    // pointer and not deleted.
    part = newPart;
    owner = newOwner;
}

SchematicObj::~SchematicObj()
{
    delete part;
    delete bitmap;
    layers.DeleteAll(true);
    rasters.DeleteAll(true);
}

Storable* SchematicObj::Create()
{
    return new (std::nothrow) SchematicObj();
}

void SchematicObj::RegisterStoredClass()
{
    // The objects a schematic stores with it.
    RasterObj::RegisterStoredClass();
    Part::RegisterStoredClass();
    DrawAttrib::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(LayerInfo::ClassIdValue))
        RegisterStorableClass(registry, &LayerInfo::Create, LayerInfo::ClassIdValue, u"LayerInfo");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &SchematicObj::Create, ClassIdValue, u"SchematicObj");
}

void SchematicObj::SetPart(Part* newPart)
{
    // Handing in the part already held must not delete it, or the pointer kept below would dangle.
    // Null drops the drawing.
    if (part != newPart)
        delete part;
    part = newPart;
}

// Matches by position in the list, so null layers still count. With islands of layer index 0, 2
// and 2, layer 0 gets the first island, layer 1 gets null and layer 2 gets the second one. A null
// part leaves the present links alone.
void SchematicObj::BindLayers(Part* bound)
{
    if (!bound)
        return;
    for (int32_t i = 0; i < layers.Count(); ++i) {
        LayerInfo* layer = layers.At(i);
        if (!layer)
            continue;
        Island* found = nullptr;
        for (int32_t k = 0; k < bound->islands.Count() && !found; ++k) {
            Island* island = bound->islands.At(k);
            if (island && island->layerIndex == i)
                found = island;
        }
        layer->islands[0] = found;
    }
}

namespace {

// Shortens the list from its end only: a null in the middle has to stay, as closing the gap would
// shift later layers away from the layerIndex that BindLayers compares with. A list of A, null, B,
// null, null goes from 5 entries to 3.
template <typename T> void DropTrailingNulls(DynPtrArray<T>& list)
{
    int32_t n = list.Count();
    while (n > 0 && !list.At(n - 1))
        --n;
    list.SetSize(n);
}

}  // namespace

void SchematicObj::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    archive.Transfer(id);
    archive.TransferObject(&transform);
    int32_t hasPart = part ? 1 : 0;
    if (reading) {
        delete part;
        part = nullptr;
    }
    archive.TransferInt32(hasPart);
    if (hasPart) {
        if (reading) {
            Storable* object = archive.ReadNewObjectSkipping();
            // The class id is checked before the cast; an object of another class is deleted and
            // the part stays null.
            part = object && object->ClassId() == Part::ClassIdValue ? static_cast<Part*>(object)
                                                                     : nullptr;
            if (object && !part)
                delete object;
        } else {
            archive.WriteObject(part);
        }
    }
    archive.Transfer(reference);
    archive.NextSection();

    archive.TransferByteBuffer(data);
    if (reading) {
        if (part && part->Count() == 0) {
            delete part;
            part = nullptr;
        }
        // The bitmap is not in the stored sequence, so one left from before the read would not
        // belong to the new content.
        delete bitmap;
        bitmap = nullptr;
        layers.DeleteAll(true);
    }
    int32_t layerCount = layers.Count();
    archive.TransferInt32(layerCount);
    for (int32_t i = 0; i < layerCount; ++i) {
        if (reading) {
            Storable* object = archive.ReadNewObjectSkipping();
            LayerInfo* layer = object && object->ClassId() == LayerInfo::ClassIdValue
                                   ? static_cast<LayerInfo*>(object)
                                   : nullptr;
            if (object && !layer)
                delete object;
            // A layer that could not be read still takes a slot as null, which keeps the following
            // ones at their own index.
            layers.InsertAt(layer, -1);
        } else {
            archive.WriteObject(layers.At(i));
        }
    }
    if (reading)
        DropTrailingNulls(layers);
    archive.TransferText(description);
    if (reading)
        rasters.DeleteAll(true);
    int32_t rasterCount = rasters.Count();
    archive.TransferInt32(rasterCount);
    for (int32_t i = 0; i < rasterCount; ++i) {
        if (reading) {
            Storable* object = archive.ReadNewObjectSkipping();
            RasterObj* raster = object && object->ClassId() == RasterObj::ClassIdValue
                                    ? static_cast<RasterObj*>(object)
                                    : nullptr;
            if (object && !raster)
                delete object;
            rasters.InsertAt(raster, -1);
        } else {
            archive.WriteObject(rasters.At(i));
        }
    }
    if (reading)
        DropTrailingNulls(rasters);
    archive.TransferText(name);
    archive.TransferObject(&origin);
    archive.EndObject();
    // Has to wait until both the part and the layers are read.
    if (reading)
        BindLayers(part);
}

// ---- image data, copies, centring and size ------------------------------------

namespace {

constexpr int32_t kImageDeflateLevel = 6;
constexpr int32_t kUnderlayBoundsFlags = 0x8AC;
constexpr double kUnderlayRadToDeg = 57.29577951308232;

}  // namespace

bool RasterObj::SetImageData(const ByteBuffer& payload)
{
    ByteBuffer packed;
    packed.Assign(payload);
    // Packing works on a local copy, so a failure leaves the present image data as it was.
    if (!packed.Pack(kImageDeflateLevel))
        return false;
    imageData.Assign(packed);
    return true;
}

bool RasterObj::InflateImage(ByteBuffer& out) const
{
    out.Clear();
    if (imageData.Size() == 0)
        return false;
    // Unpack works in place, hence the copy: the stored block stays packed, and out is filled only
    // on success.
    ByteBuffer copy;
    copy.Assign(imageData);
    if (!copy.Unpack() || copy.Size() == 0)
        return false;
    out.Assign(copy);
    return true;
}

SchematicObj* SchematicObj::Clone() const
{
    SchematicObj* copy = new (std::nothrow) SchematicObj();
    if (!copy)
        return nullptr;
    copy->part = part ? part->Clone(0) : nullptr;
    copy->transform = transform;
    copy->id = id;
    copy->reference = reference;
    copy->data.Assign(data);
    copy->bitmap = bitmap ? bitmap->Copy() : nullptr;
    DynPtrArray<LayerInfo>& ownLayers = const_cast<DynPtrArray<LayerInfo>&>(layers);
    for (int32_t i = 0; i < ownLayers.Count(); ++i)
        copy->layers.InsertAt(ownLayers.At(i) ? ownLayers.At(i)->Clone() : nullptr, -1);
    DynPtrArray<RasterObj>& ownRasters = const_cast<DynPtrArray<RasterObj>&>(rasters);
    for (int32_t i = 0; i < ownRasters.Count(); ++i)
        copy->rasters.InsertAt(ownRasters.At(i) ? ownRasters.At(i)->Clone() : nullptr, -1);
    copy->name = name;
    copy->description = description;
    copy->origin = origin;
    // The cloned layers must point at the islands of the cloned part, not at those of the source,
    // which may be deleted first.
    copy->BindLayers(copy->part);
    return copy;
}

void SchematicObj::CentreOnOrigin()
{
    Box2D box(0, 0, 0, 0);
    if (part) {
        part->Invalidate(true, true, true);
        part->GetBounds(box, kUnderlayBoundsFlags);
    }
    for (int32_t i = 0; i < rasters.Count(); ++i) {
        RasterObj* raster = rasters.At(i);
        if (!raster || raster->imageData.Size() == 0)
            continue;
        Point3D half(std::fabs(raster->width / 2), std::fabs(raster->height / 2), 0);
        // The angle is held in radians and RotateZ is given degrees.
        half.RotateZ(raster->angle * kUnderlayRadToDeg);
        const double rx = half.x, ry = half.y;
        // The rotated half diagonal leads from the raster's x and y to its middle, and its
        // absolute parts reach out from there. A 4 by 2 raster at (10, 10) with angle 0 covers 10
        // to 14 and 10 to 12; after a quarter turn the box is 2 wide and 4 high.
        const Box2D own(raster->x + rx - std::fabs(rx), raster->y + ry - std::fabs(ry),
                        raster->x + rx + std::fabs(rx), raster->y + ry + std::fabs(ry));
        box = box.Union(own);
    }
    // The centre is fixed before anything moves, so the rasters and the part get the same shift.
    // With a centre of (12, 11), a raster at (10, 10) goes to (-2, -1).
    const Point2D c = box.Centre();
    for (int32_t i = 0; i < rasters.Count(); ++i) {
        RasterObj* raster = rasters.At(i);
        if (!raster || raster->imageData.Size() == 0)
            continue;
        raster->x -= c.X();
        raster->y -= c.Y();
    }
    if (part) {
        part->Move(Point2D(-c.X(), -c.Y()));
        part->Invalidate(true, true, true);
    }
}

uint64_t SchematicObj::GetMemorySize() const
{
    uint64_t size = 400;
    if (part) {
        // Replaces the 400 rather than adding to it. A part with one island, one section and three
        // plain elements comes to 1064 + 896 + 3 * 128 = 2344, before the data and its 32 are
        // added.
        size = 1064;
        for (int32_t i = 0; i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            if (!island)
                continue;
            size += 896;
            for (int32_t s = 0; s < island->Count(); ++s) {
                Section* section = island->SectionAt(s);
                for (int32_t e = 0; section && e < section->Count(); ++e) {
                    Def* element = section->ElementAt(e);
                    if (element && element->kind == Def::KindMultiPolyline)
                        size += 128 + uint64_t(static_cast<MultiPolylineDef*>(element)->PointCount()) *
                                          sizeof(Point2D);
                    else
                        size += 128;
                }
            }
        }
    }
    size += data.Size() + 32;
    DynPtrArray<RasterObj>& own = const_cast<DynPtrArray<RasterObj>&>(rasters);
    for (int32_t i = 0; i < own.Count(); ++i)
        if (own.At(i))
            size += own.At(i)->imageData.Size();
    return size;
}
