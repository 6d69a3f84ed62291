#include "reports/layout/ZoneLayout.h"

#include <new>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/print/ObjectProperties.h"

namespace {

bool ZoneCountOk(StoreArchive& archive, int32_t count)
{
    if (count >= 0 && count <= ZoneLayout::MaxStoredCount && archive.CountFits(count, 4))
        return true;
    if (!archive.HasError())
        archive.RaiseError(StoreArchive::ErrorDamaged);
    return false;
}

template <class T> void TransferZoneList(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsReading()) {
        list.DeleteAll(true);
        list.Clear();
        int32_t count = 0;
        archive.Transfer(count);
        if (!ZoneCountOk(archive, count))
            return;
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            Storable* made = archive.ReadNewObject();
            T* item = dynamic_cast<T*>(made);
            if (item)
                list.InsertAt(item, -1);
            else
                delete made;
        }
        return;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i))
            ++count;
    archive.Transfer(count);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i))
            archive.WriteObject(list.At(i));
}

}  // namespace

Storable* ZoneLine::Create()
{
    return new (std::nothrow) ZoneLine(0);
}

void ZoneLine::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(position);
    archive.EndObject();
}

ZoneRect::~ZoneRect()
{
    delete properties;
}

Storable* ZoneRect::Create()
{
    return new (std::nothrow) ZoneRect();
}

ZoneRect* ZoneRect::Clone() const
{
    ZoneRect* copy = new (std::nothrow) ZoneRect();
    if (!copy)
        return nullptr;
    for (int32_t s = 0; s < 4; ++s) {
        copy->lineIndex[s] = lineIndex[s];
        copy->joinable[s] = joinable[s];
    }
    copy->objectId = objectId;
    copy->properties = properties ? properties->Clone() : nullptr;
    return copy;
}

void ZoneRect::Serialise(StoreArchive& archive)
{
    for (int32_t s = 0; s < 4; ++s) {
        archive.Transfer(joinable[s]);
        archive.Transfer(lineIndex[s]);
    }
    archive.NextSection();
    archive.Transfer(objectId);
    int32_t present = properties ? 1 : 0;
    archive.Transfer(present);
    if (archive.IsReading()) {
        delete properties;
        properties = nullptr;
        if (present) {
            Storable* made = archive.ReadNewObject();
            properties = dynamic_cast<ObjectProperties*>(made);
            if (!properties)
                delete made;
        }
    } else if (properties) {
        archive.WriteObject(properties);
    }
    archive.EndObject();
}

ZoneLayout::~ZoneLayout() = default;

Storable* ZoneLayout::Create()
{
    return new (std::nothrow) ZoneLayout();
}

void ZoneLayout::Clear()
{
    horizontal.DeleteAll(true);
    horizontal.Clear();
    vertical.DeleteAll(true);
    vertical.Clear();
    zones.DeleteAll(true);
    zones.Clear();
}

void ZoneLayout::CopyFrom(const ZoneLayout& other)
{
    if (&other == this)
        return;
    Clear();
    for (int32_t i = 0; i < other.horizontal.Count(); ++i)
        if (const ZoneLine* line = other.horizontal.Items()[i])
            horizontal.InsertAt(new ZoneLine(line->position), -1);
    for (int32_t i = 0; i < other.vertical.Count(); ++i)
        if (const ZoneLine* line = other.vertical.Items()[i])
            vertical.InsertAt(new ZoneLine(line->position), -1);
    for (int32_t i = 0; i < other.zones.Count(); ++i)
        if (const ZoneRect* zone = other.zones.Items()[i])
            zones.InsertAt(zone->Clone(), -1);
}

void ZoneLayout::Serialise(StoreArchive& archive)
{
    TransferZoneList(archive, horizontal);
    TransferZoneList(archive, vertical);
    TransferZoneList(archive, zones);
    archive.EndObject();
}

Storable* PageZoneLayout::Create()
{
    return new (std::nothrow) PageZoneLayout();
}

void PageZoneLayout::Clear()
{
    header.Clear();
    footer.Clear();
}

void PageZoneLayout::CopyFrom(const PageZoneLayout& other)
{
    header.CopyFrom(other.header);
    headerHeight = other.headerHeight;
    footer.CopyFrom(other.footer);
    footerHeight = other.footerHeight;
}

void PageZoneLayout::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&header);
    archive.Transfer(headerHeight);
    archive.NextSection();
    archive.TransferObject(&footer);
    archive.Transfer(footerHeight);
    archive.EndObject();
}

void PageZoneLayout::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ZoneLine::ClassIdValue))
        RegisterStorableClass(registry, &ZoneLine::Create, ZoneLine::ClassIdValue, u"ZoneLine");
    if (!registry->HasClass(ZoneRect::ClassIdValue))
        RegisterStorableClass(registry, &ZoneRect::Create, ZoneRect::ClassIdValue, u"ZoneRect");
    if (!registry->HasClass(ZoneLayout::ClassIdValue))
        RegisterStorableClass(registry, &ZoneLayout::Create, ZoneLayout::ClassIdValue,
                              u"ZoneLayout");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &PageZoneLayout::Create, ClassIdValue, u"PageZoneLayout");
}
