// Export attributes: the item fields the user chose to attach to exported
// objects, kept as a column list in an ".IAX" file and turned into one
// property set per item at export time.
#ifndef VOK_EXCHANGE_IFC_EXPORTATTRIBUTES_H
#define VOK_EXCHANGE_IFC_EXPORTATTRIBUTES_H

#include <cstdint>

#include "core/VokText.h"

class CustomOrderList;
class ItemStruct;
class VokPropertySet;

// Groups of a caption text id and rows of (column tag, field id, on by
// default) ended by -1; the groups end with a caption of 0.
extern const int32_t ExportAttributeDefaults[];

// The name exporters give the set.
extern const char16_t ExportPropertySetName[];

// The ".IAX" file of a named list, in the program's export-attribute folder.
VokText ExportAttributesPath(const char16_t* listName);

// A new set named setName with one property per column of the list, its
// values read from the item (the caller owns the set); null when memory is
// short. A column over several values gives a property with one child per
// value.
VokPropertySet* BuildExportPropertySet(CustomOrderList& list, ItemStruct& item,
                                       const char16_t* setName);

#endif
