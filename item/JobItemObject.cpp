#include "item/JobItemObject.h"

#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/ReportContext.h"

JobItemObject::JobItemObject(int32_t id, const char16_t* caption, const char16_t* name,
                             uint32_t flags)
    : TextObject(id, caption, name, flags)
{
}

JobItemObject::~JobItemObject()
{
}

JobItemObject* JobItemObject::Clone() const
{
    return new JobItemObject(Id(), caption.CStr(), Name().CStr(), formatFlags);
}

ItemStruct* JobItemObject::CurrentItem() const
{
    return context ? static_cast<ItemStruct*>(context->GetObject()) : nullptr;
}

VokText JobItemObject::GetText(int32_t field, int32_t index,
                               const ObjectProperties* properties) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return VokText();
    switch (OwnField(field)) {
    case FieldDescription: {
        if (!item->description.IsEmpty())
            return item->description;
        VokText text;
        const int32_t pattern = item->GetPatternNumber();
        if (pattern > 0)
            text.Format(u"%s %i", UiText(500), pattern);
        return text;
    }
    case FieldQuantity:
        return FormatNumber(GetNumber(field, index, properties), properties,
                            NumberFormatOf(field, index));
    case FieldCutType: {
        static const int32_t names[13] = {162, 177, 2923, 179, 251, 181, 182,
                                          1502, 4018, 4116, 4451, 6276, 8103};
        const int32_t cut = item->cutType;
        return cut >= 0 && cut < 13 ? VokText(UiText(names[cut])) : VokText();
    }
    default:
        return VokText();
    }
}

double JobItemObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    ItemStruct* item = CurrentItem();
    if (!item)
        return 0.0;
    switch (OwnField(field)) {
    case FieldQuantity: return item->quantity;
    case FieldCutType: return item->cutType;
    default: return 0.0;
    }
}

void JobItemObject::AddPrototypes(DataDictionary& dictionary)
{
    struct Row
    {
        int32_t id;
        int32_t nameText;
        int32_t captionText;
        uint32_t flags;
    };
    static const Row rows[] = {
        {FieldDescription, 1212, 173, 0x100000},
        {FieldQuantity, 1238, 1237, 0x112},
        {FieldCutType, 1245, 1244, 0x10},
    };
    for (const Row& row : rows)
        if (!dictionary.Knows(row.id))
            dictionary.Add(new JobItemObject(row.id, UiText(row.captionText), UiText(row.nameText),
                                             row.flags));
}
