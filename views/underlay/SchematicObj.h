// SchematicObj: an underlay of the job's layout: a flat drawing (a Part with
// its islands), the drawing's layers, raster images and the transform that
// places it. RasterObj: one raster image of an underlay, kept compressed.
#ifndef VOK_VIEWS_UNDERLAY_SCHEMATICOBJ_H
#define VOK_VIEWS_UNDERLAY_SCHEMATICOBJ_H

#include <cstdint>

#include "core/ByteBuffer.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class LayerInfo;
class Part;
class wBitmap;

class RasterObj : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7010801;

    explicit RasterObj(int32_t kind = 0);
    ~RasterObj() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    RasterObj* Clone() const;
    int64_t GetReference() const { return reference; }
    void SetReference(int64_t value) { reference = value; }
    // Keeps the pixel rows (or an encoded image) deflated at level 6.
    bool SetImageData(const ByteBuffer& payload);
    // The inflated payload; false (out empty) when the block lacks its
    // marker or inflating fails or yields nothing.
    bool InflateImage(ByteBuffer& out) const;

    int32_t kind;
    int64_t reference;
    ByteBuffer imageData;
    Matrix3D transform;
    double pixelWidth, pixelHeight, width, height, angle, x, y, bytesPerRow;
    int32_t bitsPerPixel, twoColour, option, mirror, flip;
};

class SchematicObj : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 18040602;

    SchematicObj();
    SchematicObj(Part* part, void* owner);
    ~SchematicObj() override;
    SchematicObj(const SchematicObj&) = delete;
    SchematicObj& operator=(const SchematicObj&) = delete;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Takes ownership of the part (the old one is deleted).
    void SetPart(Part* newPart);
    int64_t GetId() const { return id; }
    void SetId(int64_t value) { id = value; }
    // Tells each layer i the first island of layer index i.
    void BindLayers(Part* bound);
    // A deep copy; the owner is not copied.
    SchematicObj* Clone() const;
    // Moves the drawing and the rasters so that the middle of everything
    // lies at the plane's origin.
    void CentreOnOrigin();
    // Bytes, for the view's memory budget, without inflating any image.
    uint64_t GetMemorySize() const;

    VokText name;
    ByteBuffer data;
    Part* part;
    int64_t id;
    int64_t reference;
    Matrix3D transform;
    wBitmap* bitmap;
    DynPtrArray<LayerInfo> layers;
    VokText description;
    DynPtrArray<RasterObj> rasters;
    Point3D origin;
    void* owner;
};

#endif
