// JobItemObject: the data object of item fields; it reads the item that the
// report context points at (its texts, materials, sizes, connectors, coil
// record, pattern figures, costs, times, statuses and references) and the
// job information of the job it belongs to.
#ifndef VOK_ITEM_JOBITEMOBJECT_H
#define VOK_ITEM_JOBITEMOBJECT_H

#include <cstdint>

#include "reports/layout/TextObject.h"

class DataDictionary;
class ItemStruct;

class JobItemObject : public TextObject
{
public:
    enum : int32_t {
        FieldDescription = 3, FieldMaterial = 5, FieldFileName = 6, FieldText4 = 8,
        FieldText2 = 17, FieldText3 = 18, FieldNumber = 20, FieldQuantity = 29, FieldWeight = 30,
        FieldCutType = 40, FieldArea = 43, FieldFabTime = 76, FieldInstallTime = 77,
        FieldText1 = 107, FieldCostType = 236, FieldPriceList = 238, FieldFabTable = 282,
        FieldInstallTable = 283, FieldSupplierGroup = 284, FieldCutKind = 295,
        FieldThickness = 23, FieldCuttingTime = 78, FieldCatalogue = 129, FieldLineWeight = 139,
        FieldLineArea = 140, FieldLineFabTime = 224, FieldLineInstallTime = 225,
        FieldLineCuttingTime = 226, FieldCostQuantity = 230, FieldPatternLength = 145,
        FieldPatternAngle = 146, FieldPath = 404, FieldDoubleWall = 5028, FieldMaterialName = 5078,
        FieldOptionBit = 5105
    };

    JobItemObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags);
    ~JobItemObject() override;

    JobItemObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index,
                     const ObjectProperties* properties) const override;
    uint32_t GetUnit(int32_t field) const override;
    int32_t GetValueCount(int32_t field) const override;
    int32_t IsMultiValued() const override;
    int32_t NumberFormatOf(int32_t field, int32_t index) const override;
    int32_t GetChoiceCount() const override;
    VokText GetChoiceText(int32_t choice) const override;
    int32_t ValueToChoice(int32_t value) const override;
    int32_t ChoiceToValue(int32_t choice) const override;
    // The text of a value basis (per unit, per length, whole line).
    static VokText GetBasisText(int32_t basis);

    // Adds the item fields' prototypes; those there already stay.
    static void AddPrototypes(DataDictionary& dictionary);

private:
    ItemStruct* CurrentItem() const;
    // The side asked for: 0 main, 1 second skin.
    int32_t SideOf(const ReportProperties& properties) const;
    static VokText ChoiceTextOf(int32_t field, int32_t choice);
    // The value in the field's own unit; noConvert says it takes no unit
    // conversion.
    double OwnNumber(int32_t field, int32_t index, ItemStruct* item, int32_t side,
                     bool* noConvert) const;
    // The field's own text; handled false for the fields that print their
    // number.
    VokText OwnText(int32_t field, int32_t index, ItemStruct* item, int32_t side,
                    const ObjectProperties* properties, bool* handled) const;
    double Converted(double value, int32_t field, const ObjectProperties* properties) const;
    VokText LengthText(double value, int32_t field, const ObjectProperties* properties) const;
};

#endif
