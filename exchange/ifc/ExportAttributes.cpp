/*
 * Supplies the default choice of export attributes and turns a list of chosen columns into a
 * property set for one item. InitExportAttributes gives the list its default table, and
 * ExportAttributesPath names the file for a list. At export, BuildExportPropertySet points the
 * list's context at the item, reads each column through ExportStoreValue and takes the item out of
 * the context again. The list's context is therefore shared state that changes during a build.
 */
#include "exchange/ifc/ExportAttributes.h"

#include <new>

#include "app/ProgramPaths.h"
#include "geometry/shell/VokPropertySet.h"
#include "item/ItemStruct.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/TextObject.h"

// The table is flat and has no row count, so a reader walks it in threes from each caption until
// -1 stands where a column tag would be. One number too many or too few shifts every row behind
// it, and -1 cannot serve as a tag. In group 1 the first row is tag 0, field 286, on. The first
// seven rows there are on, and all other rows are off. A field id can occur in more than one
// group: 34 and 35 are in group 1, switched on, and in group 8, switched off.
const int32_t ExportAttributeDefaults[] = {
    // group 1
    239,
    0, 286, 1, 0, 5132, 1, 0, 41, 1, 0, 34, 1,
    0, 35, 1, 0, 300, 1, 0, 5026, 1, 0, 5133, 0,
    0, 43, 0, 0, 5115, 0, 0, 5114, 0, 0, 5147, 0,
    0, 5152, 0, 0, 80, 0, 0, 40, 0, 0, 480, 0,
    0, 5105, 0, 0, 5094, 0, 0, 20, 0, 0, 39, 0,
    0, 107, 0, 0, 6, 0, 0, 404, 0, 0, 3, 0,
    0, 23, 0, 0, 5046, 0, 0, 5047, 0, 0, 22, 0,
    0, 5137, 0, 0, 5, 0, 0, 5078, 0, 0, 5072, 0,
    0, 5065, 0, 0, 28, 0, 0, 151, 0, 0, 29, 0,
    0, 8, 0, 0, 30, 0, 0, 5303, 0, 0, 257, 0,
    0, 448, 0, 0, 550, 0, 0, 142, 0, 0, 143, 0,
    0, 144, 0, 0, 163, 0, 0, 164, 0, 0, 145, 0,
    0, 146, 0, 0, 147, 0, 0, 161, 0, 0, 162, 0,
    0, 420, 0, 0, 5027, 0, 0, 174, 0, 0, 5178, 0,
    0, 9, 0, 0, 175, 0, 0, 176, 0, 0, 178, 0,
    0, 177, 0, 0, 179, 0, 0, 330, 0, 0, 433, 0,
    0, 229, 0, 0, 341, 0, 0, 359, 0, 0, 387, 0,
    0, 230, 0, 0, 19, 0, 0, 5171, 0, 0, 236, 0,
    0, 241, 0, 0, 76, 0, 0, 77, 0, 0, 17, 0,
    0, 395, 0, 0, 438, 0, 0, 5019, 0, 0, 5154, 0,
    0, 5025, 0, 0, 5148, 0, 0, 5044, 0, 0, 5049, 0,
    0, 5034, 0, 0, 5029, 0, 0, 5052, 0, 0, 5053, 0,
    0, 238, 0, 0, 5063, 0, 0, 5074, 0, 0, 5066, 0,
    0, 5174, 0, 0, 5067, 0, 0, 5068, 0, 0, 5069, 0,
    0, 5070, 0, 0, 5071, 0, 0, 5073, 0, 0, 5079, 0,
    0, 5080, 0, 0, 5299, 0, 0, 5300, 0, 0, 5301, 0,
    0, 5088, 0, 0, 5081, 0, 0, 5082, 0, 0, 5083, 0,
    0, 5096, 0, 0, 5028, 0, 0, 5109, 0, 0, 5108, 0,
    0, 5110, 0, 0, 5113, 0, 0, 5111, 0, 0, 5302, 0,
    0, 5112, 0, 0, 5097, 0, 0, 5140, 0, 0, 5146, 0,
    0, 5156, 0, 0, 5157, 0, 0, 332, 0,
    -1,
    // group 2
    3070,
    0, 331, 0, 0, 434, 0, 0, 133, 0, 0, 31, 0,
    0, 218, 0, 0, 220, 0, 0, 5116, 0, 0, 5187, 0,
    0, 5188, 0, 0, 262, 0, 0, 260, 0, 0, 261, 0,
    0, 281, 0, 0, 403, 0, 0, 219, 0, 0, 264, 0,
    0, 5055, 0, 0, 5054, 0, 0, 263, 0, 0, 5058, 0,
    0, 5057, 0, 0, 5061, 0, 0, 5062, 0, 0, 5084, 0,
    0, 5085, 0, 0, 5042, 0, 0, 5043, 0, 0, 5033, 0,
    0, 5032, 0, 0, 5100, 0, 0, 5101, 0, 0, 5102, 0,
    0, 5103, 0, 0, 5104, 0, 0, 5144, 0, 0, 483, 0,
    0, 5151, 0,
    -1,
    // group 3
    4293,
    0, 5086, 0, 0, 5087, 0,
    -1,
    // group 4
    2971,
    0, 292, 0, 0, 293, 0, 0, 291, 0, 0, 289, 0,
    0, 290, 0, 0, 294, 0, 0, 406, 0,
    -1,
    // group 5
    4732,
    0, 5022, 0, 0, 5021, 0, 0, 5024, 0, 0, 5023, 0,
    0, 5039, 0,
    -1,
    // group 6
    1917,
    0, 344, 0, 0, 345, 0, 0, 350, 0, 0, 351, 0,
    0, 353, 0, 0, 357, 0, 0, 440, 0,
    -1,
    // group 7
    1864,
    0, 905, 0, 0, 901, 0, 0, 906, 0, 0, 900, 0,
    0, 902, 0, 0, 907, 0, 0, 903, 0, 0, 904, 0,
    0, 908, 0, 0, 909, 0, 0, 910, 0, 0, 911, 0,
    0, 912, 0, 0, 913, 0, 0, 916, 0,
    -1,
    // group 8
    132,
    0, 33, 0, 0, 34, 0, 0, 35, 0, 0, 36, 0,
    0, 37, 0, 0, 99, 0, 0, 98, 0, 0, 287, 0,
    0, 100, 0, 0, 5143, 0, 0, 298, 0, 0, 101, 0,
    0, 116, 0, 0, 118, 0, 0, 117, 0, 0, 267, 0,
    0, 268, 0, 0, 269, 0, 0, 270, 0, 0, 393, 0,
    0, 5098, 0, 0, 5131, 0, 0, 482, 0, 0, 394, 0,
    0, 416, 0, 0, 417, 0, 0, 419, 0, 0, 5059, 0,
    0, 5060, 0, 0, 5089, 0, 0, 5090, 0, 0, 5091, 0,
    0, 5092, 0, 0, 5099, 0, 0, 5134, 0, 0, 5135, 0,
    0, 5136, 0, 0, 5172, 0, 0, 5173, 0,
    -1,
    // group 9
    1380,
    0, 209, 0, 0, 210, 0, 0, 211, 0, 0, 212, 0,
    0, 213, 0, 0, 214, 0, 0, 215, 0, 0, 216, 0,
    0, 217, 0, 0, 239, 0, 0, 240, 0,
    -1,
    // group 10
    1583,
    0, 119, 0, 0, 120, 0, 0, 121, 0, 0, 310, 0,
    0, 314, 0, 0, 309, 0, 0, 122, 0, 0, 311, 0,
    0, 312, 0, 0, 313, 0, 0, 315, 0, 0, 277, 0,
    0, 278, 0, 0, 279, 0, 0, 280, 0,
    -1,
    // group 11
    1528,
    0, 123, 0, 0, 124, 0, 0, 125, 0, 0, 126, 0,
    0, 127, 0, 0, 128, 0, 0, 320, 0, 0, 321, 0,
    -1,
    // group 12
    25,
    0, 187, 0, 0, 188, 0, 0, 5014, 0, 0, 189, 0,
    0, 402, 0, 0, 204, 0, 0, 203, 0, 0, 194, 0,
    -1,
    // group 13
    2393,
    0, 155, 0, 0, 156, 0, 0, 157, 0, 0, 158, 0,
    0, 159, 0, 0, 160, 0,
    -1,
    // group 14
    2681,
    0, 243, 0, 0, 244, 0, 0, 245, 0, 0, 246, 0,
    0, 342, 0, 0, 247, 0, 0, 248, 0, 0, 249, 0,
    0, 343, 0, 0, 250, 0, 0, 251, 0, 0, 252, 0,
    0, 253, 0, 0, 254, 0, 0, 273, 0, 0, 274, 0,
    0, 275, 0, 0, 276, 0, 0, 316, 0, 0, 317, 0,
    0, 318, 0, 0, 319, 0,
    -1,
    // group 15
    187,
    0, 466, 0, 0, 467, 0, 0, 468, 0, 0, 469, 0,
    0, 470, 0, 0, 471, 0,
    -1,
    // group 16
    1412,
    0, 396, 0, 0, 397, 0, 0, 398, 0, 0, 399, 0,
    0, 400, 0, 0, 5145, 0,
    -1,
    // group 17
    3487,
    0, 379, 0, 0, 380, 0, 0, 381, 0, 0, 382, 0,
    0, 383, 0, 0, 384, 0,
    -1,
    // group 18
    2265,
    0, 134, 0, 0, 135, 0, 0, 136, 0, 0, 137, 0,
    0, 600, 0, 0, 601, 0, 0, 602, 0, 0, 603, 0,
    0, 604, 0, 0, 605, 0, 0, 606, 0, 0, 607, 0,
    0, 608, 0, 0, 609, 0, 0, 610, 0, 0, 611, 0,
    0, 612, 0, 0, 698, 0, 0, 699, 0,
    -1,
    // group 19
    4653,
    0, 5006, 0, 0, 5007, 0, 0, 5008, 0, 0, 5005, 0,
    -1,
    // group 20
    6710,
    0, 5153, 0, 0, 5155, 0,
    -1,
    0,
};

// The extern declaration in the header gives this constant external linkage; without that include
// it would be local to this source. BuildExportPropertySet does not use it by itself, so the
// caller passes it as the set name.
const char16_t ExportPropertySetName[] = u"VOK_General";

void CustomOrderList::InitExportAttributes()
{
    // The table has to be in place before the reset, which fills the list from it.
    SetDefaultTable(ExportAttributeDefaults, 7);
    ResetToDefaults();
}

VokText ExportAttributesPath(const char16_t* listName)
{
    // A null name is treated as empty and gives a file called just ".IAX"; "walls" gives
    // "walls.IAX". The extension is always added, so the name must come without it.
    VokText file(listName ? listName : u"");
    file += u".IAX";
    VokText path;
    return GetProgramPath(path, 35, file.CStr());
}

namespace {

// The column's value as a number where the column is numeric, else as its text.
void ExportStoreValue(ReportColumn& column, int32_t entry, VokProperty& property)
{
    // The entry index selects the value in both branches. A unit is stored only with a number; a
    // text property keeps the unit it was constructed with.
    if (column.IsNumeric()) {
        property.value.SetNumber(column.GetValue(entry));
        property.unit = UnitCode(int32_t(column.GetUnit()));
    } else {
        property.value.Set(column.GetValueText(entry), 0, false);
    }
}

} // namespace

VokPropertySet* BuildExportPropertySet(CustomOrderList& list, ItemStruct& item,
                                       const char16_t* setName)
{
    VokPropertySet* set = new (std::nothrow) VokPropertySet(setName);
    // This is the only early return, and it comes before the context is touched. A return added
    // further down would have to clear the context and dispose of the set as well.
    if (!set)
        return nullptr;
    // The context must be bound and pointed at the item before the loop, since the columns get
    // their values from it.
    list.BindContext();
    list.Context().SetObject(&item, 0);
    for (int32_t i = 0; i < list.Count(); ++i) {
        ReportColumn* column = list.At(i);
        // Empty slots are passed over, so the set can hold fewer properties than the list has
        // columns.
        if (!column)
            continue;
        VokProperty* property = new (std::nothrow) VokProperty(column->GetHeading().CStr());
        // When memory runs out here the loop ends, but the function does not fail: the caller gets
        // the set with the properties finished so far.
        if (!property)
            break;
        TextObject* source = column->GetDataObject();
        // A column over all entries puts its values into children and stores none in the property
        // itself. With three values the property carries the column heading and has three
        // children, named by the captions of entries 0, 1 and 2. With no values it is added
        // without children.
        if (source && column->IsAllEntriesList()) {
            const int32_t n = source->GetValueCount(-1);
            for (int32_t j = 0; j < n; ++j) {
                VokProperty* value = new (std::nothrow) VokProperty(source->GetCaption(j, nullptr, 0).CStr());
                // This leaves only the inner loop. The property is still added below, with the
                // children it has by then.
                if (!value)
                    break;
                ExportStoreValue(*column, j, *value);
                property->children.InsertAt(value, -1);
            }
        } else {
            ExportStoreValue(*column, column->GetEntryIndex(), *property);
        }
        // The property joins the set only after it is filled. No path between its allocation and
        // this line may leave the outer loop, or the property would be left without an owner.
        set->properties.InsertAt(property, -1);
    }
    // Drops the pointer to the item, so that the list, which outlives this call, does not refer to
    // an item that may be gone later. Both breaks above still lead here.
    list.Context().SetObject(nullptr, 0);
    return set;
}
