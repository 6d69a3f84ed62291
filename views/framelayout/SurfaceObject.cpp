/*
 * Holds one placed object with its geometry, service data and constraints. The constructor fills
 * the lists of choice texts, so each instance has its own set, and Clone relies on that by
 * constructing first and then assigning the stored fields. UpdateFromConstraints derives shape and
 * sizes from the constraints, overwriting what was there.
 */
#include "views/framelayout/SurfaceObject.h"

#include <initializer_list>

#include "core/UiText.h"
#include "persist/StoreArchive.h"

namespace {

void FillChoiceTexts(DynPtrArray<VokText>& list, std::initializer_list<int32_t> texts)
{
    for (int32_t id : texts)
        list.InsertAt(new VokText(UiText(id)), -1);
}

} // namespace

SurfaceObject::SurfaceObject(int64_t idValue, int32_t surfaceIndexValue)
    : id(idValue), surfaceIndex(surfaceIndexValue)
{
    // The lists are filled at construction and are not touched by Assign or Serialise, so they
    // keep the texts UiText gave at that moment.
    FillChoiceTexts(kindNames, {7696, 4761, 5954, 6715});
    FillChoiceTexts(horizontalNames, {1189, 7114, 1191});
    FillChoiceTexts(verticalNames, {1352, 1190, 1353});
    FillChoiceTexts(shapeNames, {5459, 2427, 2768, 385});
}

SurfaceObject::~SurfaceObject() = default;

uint32_t SurfaceObject::ClassId() const
{
    return ClassIdValue;
}

Storable* SurfaceObject::Create()
{
    return new SurfaceObject(0, 0);
}

void SurfaceObject::Assign(const SurfaceObject& other)
{
    if (&other == this)
        return;
    // The id is copied too, so two objects can share one; a caller putting the copy beside its
    // source must renumber it, as the frame layout does.
    id = other.id;
    surfaceIndex = other.surfaceIndex;
    kind = other.kind;
    name = other.name;
    position = other.position;
    markerSize = other.markerSize;
    shape = other.shape;
    horizontalAlignment = other.horizontalAlignment;
    verticalAlignment = other.verticalAlignment;
    width = other.width;
    depth = other.depth;
    diameter = other.diameter;
    serviceName = other.serviceName;
    serviceId = other.serviceId;
    labelOffset = other.labelOffset;
    dimensionOffset = other.dimensionOffset;
    datum = other.datum;
    serviceFlag = other.serviceFlag;
    constraints.Assign(other.constraints);
    colour = other.colour;
    designItemInfo.CopyFrom(other.designItemInfo);
}

SurfaceObject* SurfaceObject::Clone() const
{
    SurfaceObject* copy = new SurfaceObject(id, surfaceIndex);
    copy->Assign(*this);
    return copy;
}

VokText SurfaceObject::DisplayName() const
{
    // Other kinds show their own name even if a service name is set.
    if (kind != KindService || serviceName.IsEmpty())
        return name;
    // Avoids repeating the same text: name Duct with service Duct gives "Duct", while name Main
    // with service Duct gives "Main (Duct)".
    if (name.IsEmpty() || name.EqualsExact(serviceName))
        return serviceName;
    VokText text;
    text.Format(u"%s (%s)", name.CStr(), serviceName.CStr());
    return text;
}

void SurfaceObject::UpdateFromConstraints()
{
    // All three sizes are overwritten whatever the shape, so values set by hand are lost here.
    diameter = constraints.diameterRange.GetMax();
    width = constraints.widthRange.GetMax();
    depth = constraints.depthRange.GetMax();
    // The constraint codes are not the Shape values: code 2 is oval, which is 3 in Shape, and code
    // 3 is rectangular, which is 2. A direct copy would swap the two. Any other code leaves the
    // shape as it was.
    switch (constraints.shape) {
    case 1: shape = ShapeRound; break;
    case 2: shape = ShapeOval; break;
    case 3: shape = ShapeRectangular; break;
    default: break;
    }
}

void SurfaceObject::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    archive.Transfer(id);
    archive.Transfer(surfaceIndex);
    archive.Transfer(kind);
    archive.TransferText(name);
    archive.TransferPoint2D(position);
    archive.Transfer(shape);
    archive.Transfer(horizontalAlignment);
    archive.Transfer(verticalAlignment);
    archive.TransferDouble(width);
    archive.TransferDouble(depth);
    archive.TransferDouble(diameter);
    archive.TransferDouble(markerSize);
    archive.TransferText(serviceName);
    archive.TransferPoint2D(labelOffset);
    archive.TransferDouble(dimensionOffset);
    archive.Transfer(datum);
    archive.TransferObject(&constraints);
    archive.Transfer(colour);
    archive.Transfer(serviceId);
    archive.Transfer(serviceFlag);
    // Three integers are written as 0 and ignored when read. They hold their place in the stream,
    // so removing them would shift designItemInfo.
    for (int32_t i = 0; i < 3; ++i) {
        int32_t reserved = 0;
        archive.Transfer(reserved);
    }
    archive.TransferObject(&designItemInfo);
    archive.EndObject();
    // A service stored without a name of its own takes the service name after reading. This has to
    // wait until kind, name and serviceName have all been transferred.
    if (archive.IsReading() && kind == KindService && !serviceName.IsEmpty() && name.IsEmpty())
        name = serviceName;
}
