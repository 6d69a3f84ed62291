/*
 * Provides a report column with the numbers of the stock bars an item is cut from, and the
 * storable nesting settings that go with it. The column takes the item from the report context, so
 * that must be set before values are asked for. The settings extend the report properties, and
 * copying, registering and storing each handle the base part as well as their own.
 */
#include "reports/layout/LinearNestObject.h"

#include <new>

#include "item/ItemStruct.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/layout/ReportContext.h"

LinearNestProperties::LinearNestProperties() : ReportProperties(KindLinearNest)
{
}

LinearNestProperties::LinearNestProperties(const LinearNestProperties& other)
    : LinearNestProperties()
{
    *this = other;
}

LinearNestProperties& LinearNestProperties::operator=(const LinearNestProperties& other)
{
    // The base print fields, the report fields and the nesting fields are copied separately, so a
    // field added here needs its own line. The copy constructor relies on this operator too.
    if (this != &other) {
        Assign(other);
        CopyReportFields(other);
        mode = other.mode;
        for (int32_t i = 0; i < 4; ++i)
            values[i] = other.values[i];
    }
    return *this;
}

Storable* LinearNestProperties::Create()
{
    return new (std::nothrow) LinearNestProperties;
}

void LinearNestProperties::RegisterStoredClass()
{
    ReportProperties::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &LinearNestProperties::Create, ClassIdValue,
                              u"LinearNestProperties");
}

uint32_t LinearNestProperties::ClassId() const
{
    return ClassIdValue;
}

void LinearNestProperties::Serialise(StoreArchive& archive)
{
    // The nesting fields come first, then a section change, then the base class's fields. Reading
    // follows the same order, so it can't change without breaking stored layouts.
    archive.TransferInt32(mode);
    for (double& value : values)
        archive.TransferDouble(value);
    archive.NextSection();
    ReportProperties::Serialise(archive);
}

ObjectProperties* LinearNestProperties::Clone() const
{
    return new (std::nothrow) LinearNestProperties(*this);
}

TextObject* LinearNestObject::Clone() const
{
    return new (std::nothrow) LinearNestObject(m_kind, caption.CStr(), m_name.CStr(), formatFlags);
}

ObjectProperties* LinearNestObject::CreateProperties() const
{
    return new (std::nothrow) LinearNestProperties;
}

namespace {

ItemStruct* CurrentItem(const ReportContext* context)
{
    // The context holds an untyped pointer, so the cast is valid only while the current object
    // really is an item.
    return context ? static_cast<ItemStruct*>(context->GetObject()) : nullptr;
}

}  // namespace

VokText LinearNestObject::GetText(int32_t, int32_t, const ObjectProperties*) const
{
    VokText text;
    ItemStruct* item = CurrentItem(context);
    // Bars are stored from 0 and shown from 1, so stored bars 0 and 2 print as "1, 3". No item or
    // an empty list gives an empty text.
    for (int32_t i = 0; item && i < item->barList.Count(); ++i)
        text.AppendFormat(i ? u", %i" : u"%i", int(item->barList.At(i) + 1));
    return text;
}

double LinearNestObject::GetNumber(int32_t, int32_t, const ObjectProperties*) const
{
    ItemStruct* item = CurrentItem(context);
    // As bar numbers start at 1, a result of 0 means that there is no item or no bar.
    return item && item->barList.Count() > 0 ? item->barList.At(0) + 1 : 0;
}
