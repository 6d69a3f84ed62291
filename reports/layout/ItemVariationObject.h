// ItemVariationObject: the item's lines of the job's cost variations: the
// base line, then one line per variation the item was added in or removed
// by, with its name, kind, cost and quantity.
#ifndef VOK_REPORTS_LAYOUT_ITEMVARIATIONOBJECT_H
#define VOK_REPORTS_LAYOUT_ITEMVARIATIONOBJECT_H

#include "reports/layout/TextObject.h"

class ItemStruct;
class ItemVariationEntry;

class ItemVariationObject : public TextObject
{
public:
    enum : int32_t {
        FieldAddedCost = 289, FieldRemovedCost = 290, FieldKind = 291, FieldName = 292,
        FieldText = 293, FieldIndex = 294, FieldQuantity = 406
    };

    ItemVariationObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags)
        : TextObject(id, caption, name, flags) {}
    TextObject* Clone() const override;
    int32_t GetValueCount(int32_t field) const override;
    int32_t IsMultiValued() const override { return 1; }
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    int32_t NumberFormatOf(int32_t field, int32_t index) const override;
    uint32_t GetUnit(int32_t field) const override;
    int32_t GetChoiceCount() const override;
    VokText GetChoiceText(int32_t choice) const override;
    int32_t ValueToChoice(int32_t value) const override;
    int32_t ChoiceToValue(int32_t choice) const override;

private:
    ItemStruct* Item() const;
    bool HasBaseLine(const ItemStruct& item) const;
    // The variation entry of value index; null for the base line or an
    // index past the lines.
    const ItemVariationEntry* LineAt(const ItemStruct& item, int32_t index, bool* base) const;
    int32_t LineKind(const ItemVariationEntry* line) const;
};

#endif
