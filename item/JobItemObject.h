// JobItemObject: the data object of item fields; it reads the item that the
// report context points at. Answers the description, the quantity and the
// cut type.
#ifndef VOK_ITEM_JOBITEMOBJECT_H
#define VOK_ITEM_JOBITEMOBJECT_H

#include <cstdint>

#include "reports/layout/TextObject.h"

class DataDictionary;
class ItemStruct;

class JobItemObject : public TextObject
{
public:
    enum : int32_t { FieldDescription = 3, FieldQuantity = 29, FieldCutType = 40 };

    JobItemObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags);
    ~JobItemObject() override;

    JobItemObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index,
                     const ObjectProperties* properties) const override;

    // Adds the item fields' prototypes; those there already stay.
    static void AddPrototypes(DataDictionary& dictionary);

private:
    ItemStruct* CurrentItem() const;
};

#endif
