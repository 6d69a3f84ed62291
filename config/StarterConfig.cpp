/*
 * Fills a VokDatabase from a folder of .tsv tables, then checks and counts what it holds.
 * ReadTables empties the sections and runs the rows of kStarterTables in order, because a reader
 * looks up by name the records that earlier tables made and stores their numbers. The readers
 * defined here skip a bad row, go on with the next and return false at the end, so one run gathers
 * the complaints of many rows. ReadTables and ReadButtons also share g_starterItemFiles, which is
 * set only while the tables are read. Check later follows the stored numbers back to their
 * records, and StarterCounts lets two databases be compared by size.
 */
#include "config/StarterConfig.h"

#include <new>

#include "app/ProgramPaths.h"
#include "config/StarterNesting.h"
#include "config/StarterShop.h"
#include "config/StarterSizing.h"
#include "config/StarterTable.h"
#include "core/Size2D.h"
#include "database/CNotchInfo.h"
#include "database/ConnectorInfo.h"
#include "database/DbValues.h"
#include "database/SeamInfo.h"
#include "database/SpecInfo.h"
#include "database/TakeOffInfo.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/CacheItem.h"
#include "design/ButtonLookupTable.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/PriceList.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "patterns/model/PatternClassTable.h"

namespace {

// The number given to GetProgramPath for the folder that ReadButtons puts in front of each
// button's item file.
constexpr int kStarterItemsPath = 36;
// Every duct category a specification rule covers when the table leaves the
// categories empty.
constexpr int32_t kStarterAllCategories = int32_t(ServiceType::SpecifiedCategories);
// The ancillary classes the connectors and seams refer to.
constexpr int32_t kStarterCornerAncillary = 2;
// The readers look an ancillary up under these class codes and CheckAncillaries tests the record
// found against the same ones. Both sides have to use one constant, or a reference that was read
// well would be reported as missing.
constexpr int32_t kStarterPerimeterAncillary = 0x8001;
constexpr int32_t kStarterSeamAncillary = 0x8007;

// ---- lookups by name ------------------------------------------------------------------

// The 1-based number of the holder's record of the name (case ignored); 0.
int32_t StarterEntryNumber(DbHolder& holder, const VokText& name)
{
    // Numbers start at 1, which leaves 0 free to mean no record. A number can have nothing behind
    // it, so each entry is tested for null before its name is compared; the first match wins.
    const int32_t count = holder.CountEntries(true);
    for (int32_t n = 1; n <= count; ++n) {
        DbEntry* entry = holder.GetEntry(n, true);
        if (entry && entry->name.EqualsNoCase(name.CStr()))
            return n;
    }
    return 0;
}

// The 1-based number of the specification of the name, case ignored; 0 when there is none. An
// empty name normally ends in 0 as well, so a caller that allows an empty field has to test the
// text itself to tell "not given" from "not found", as ReadTemplates and ReadServices do.
int32_t StarterSpecNumber(SpecDatabase& specs, const VokText& name)
{
    for (int32_t n = 1; n <= specs.Count(true); ++n) {
        SpecInfo* spec = specs.GetSpec(n, true);
        if (spec && spec->name.EqualsNoCase(name.CStr()))
            return n;
    }
    return 0;
}

// The template of the name, case ignored, or null. It hands out the record and not a number, since
// the callers need its tabs and its templateId. The pointer belongs to the template list and must
// not be deleted.
SystemDef* StarterTemplate(ServicingInfo& services, const VokText& name)
{
    for (int32_t i = 0; i < services.scripts.templates.Count(); ++i) {
        SystemDef* made = services.scripts.templates.At(i);
        if (made && made->name.EqualsNoCase(name.CStr()))
            return made;
    }
    return nullptr;
}

// The 1-based number of the supplier group of the name; 0.
int32_t StarterSupplier(SupplierGroupDatabase& suppliers, const VokText& name)
{
    // GroupSlots bounds the numbers and not the groups in use, so a slot may give null and is
    // passed over. The number returned is the one GetGroup takes and the one an ancillary stores
    // in supplierGroupIndex.
    for (int32_t n = 1; n <= suppliers.GroupSlots(); ++n) {
        SupplierGroup* group = suppliers.GetGroup(n, true);
        if (group && group->name.EqualsNoCase(name.CStr()))
            return n;
    }
    return 0;
}

// The fabrication or installation times by the row's kind column; null (and
// a line in errors) for another kind.
TimesTableDatabase* StarterTimes(const StarterTable& table, int32_t row, VokDatabase& database,
                                 VokText& errors)
{
    const VokText& kind = table.Text(row, u"kind");
    if (kind.EqualsNoCase(u"fabrication"))
        return database.fabricationTimes;
    if (kind.EqualsNoCase(u"installation"))
        return database.installationTimes;
    // Reached only when neither kind matched, an empty field included. The null result makes
    // ReadLabourTimes drop the row without a second message.
    table.Fail(row, VokText(u"kind is fabrication or installation"), errors);
    return nullptr;
}

// A named reference of a row: its number, 0 for an empty field; false (and a
// line in errors) for a name the section does not hold.
bool StarterNamedRef(const StarterTable& table, int32_t row, const char16_t* column,
                     DbHolder& holder, int32_t& number, VokText& errors)
{
    const VokText& name = table.Text(row, column);
    // Set before any return, so the caller holds 0 on each path but a match. An empty field is a
    // valid "no reference" and returns true with 0; only a name that is given and not found fails.
    number = 0;
    if (name.IsEmpty())
        return true;
    number = StarterEntryNumber(holder, name);
    if (number > 0)
        return true;
    VokText message;
    // The column's name doubles as the kind of record in the message: an unknown name in the
    // column notch1 reads: no notch1 named "X".
    message.Format(u"no %s named \"%s\"", column, name.CStr());
    table.Fail(row, message, errors);
    return false;
}

// A named ancillary of the class; its number, 0 for an empty field; false
// (and a line in errors) when there is none of that name and class.
bool StarterAncillaryRef(const StarterTable& table, int32_t row, const char16_t* column,
                         int32_t classCode, VokDatabase& database, int32_t& number,
                         VokText& errors)
{
    const VokText& name = table.Text(row, column);
    number = 0;
    if (name.IsEmpty())
        return true;
    // Name and class together make the key. ReadAncillaries allows one name in two classes, so a
    // search by name alone could hand a seam the part meant for a connector's corner.
    number = database.ancillaries->FindByName(name, classCode, false);
    if (number > 0)
        return true;
    VokText message;
    message.Format(u"no ancillary of class 0x%X named \"%s\"", unsigned(classCode), name.CStr());
    table.Fail(row, message, errors);
    return false;
}

// The row's material index; -1 (and a line in errors) when there is none of
// that name.
int32_t StarterMaterial(const StarterTable& table, int32_t row, VokDatabase& database,
                        VokText& errors)
{
    const VokText& name = table.Text(row, u"material");
    // Material indexes start at 0, unlike the numbers of seams, notches, connectors and
    // specifications. Index 0 is therefore a real material, and callers have to test for a
    // negative result and not for 0.
    const int32_t index = database.materials.FindMaterial(name, nullptr, -1);
    if (index < 0) {
        VokText message;
        message.Format(u"no material named \"%s\"", name.CStr());
        table.Fail(row, message, errors);
    }
    return index;
}

// The row's gauge of the material by its thickness column; -1 (and a line
// in errors) when the material has no such gauge.
int32_t StarterGauge(const StarterTable& table, int32_t row, VokDatabase& database,
                     int32_t material, VokText& errors)
{
    double thickness = 0;
    // The Fail call further down is not reached from here; Number is given the row and the errors
    // text itself.
    if (!table.Number(row, u"thickness", 0, thickness, errors))
        return -1;
    MaterialDef* made = database.materials.GetMaterial(material, true);
    // Gauges are counted from 0 within their material, so the index means nothing without the
    // material index beside it. A specification rule stores both for that reason.
    const int32_t gauge = made ? made->FindGaugeIndex(thickness, false, false) : -1;
    if (gauge < 0) {
        VokText message;
        // The message quotes the thickness as the table spells it and not the parsed number, so
        // the text can be searched for in the file.
        message.Format(u"\"%s\" has no gauge of %s mm", table.Text(row, u"material").CStr(),
                       table.Text(row, u"thickness").CStr());
        table.Fail(row, message, errors);
    }
    return gauge;
}

// The side of a straight an outlet column names (bottom, top, right, left),
// -1 for none; false for a text that names no side.
bool StarterOutletFace(const VokText& outlet, int32_t& face)
{
    // The position in this array is the face number that goes into StarterItemFile::outletFace:
    // bottom 0, top 1, right 2, left 3. Reordering the names would move outlets to other sides
    // without any error.
    static const char16_t* const faces[] = {u"bottom", u"top", u"right", u"left"};
    face = -1;
    // An empty text skips the loop, leaving -1 and returning true. "Right" matches at k = 2 and
    // returns true with face 2. "front" matches nothing, leaves -1 and returns false, so only the
    // return value separates no outlet from a wrong one.
    for (int32_t k = 0; k < 4 && !outlet.IsEmpty(); ++k)
        if (outlet.EqualsNoCase(faces[k]))
            face = k;
    return outlet.IsEmpty() || face >= 0;
}

// True when the row has a text in its name column; otherwise it writes the complaint itself.
// Callers put it first in their chain of tests, so a row without a name is dropped before its
// other fields are read.
bool StarterNamed(const StarterTable& table, int32_t row, VokText& errors)
{
    if (!table.Text(row, u"name").IsEmpty())
        return true;
    table.Fail(row, VokText(u"no name"), errors);
    return false;
}

// ---- the section readers, one a table ---------------------------------------------------

bool ReadPriceLists(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    SupplierGroupDatabase& suppliers = *database.suppliers;
    bool ok = true;
    // Each row holds one price. The supplier and the list are made by the first row that names
    // them and found again by later rows, so the rows of one list need not stand together.
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& supplierName = table.Text(row, u"supplier");
        const VokText& listName = table.Text(row, u"list");
        const VokText& code = table.Text(row, u"code");
        double price = 0;
        int32_t perLength = 0;
        if (!table.Number(row, u"price", 0, price, errors) ||
            !table.Integer(row, u"perlength", 0, perLength, errors)) {
            ok = false;
            continue;
        }
        // A price of 0 is refused along with negative ones, so an empty price field, which reads
        // as the default 0, cannot become a free product.
        if (supplierName.IsEmpty() || listName.IsEmpty() || code.IsEmpty() || price <= 0) {
            table.Fail(row, VokText(u"a price needs a supplier, a list, a code and a price"),
                       errors);
            ok = false;
            continue;
        }
        int32_t number = StarterSupplier(suppliers, supplierName);
        if (number == 0) {
            SupplierGroup* group = new (std::nothrow) SupplierGroup();
            // Running out of memory ends the whole table at once, unlike a bad row. What earlier
            // rows added stays in the database, so after a false result the caller has a partly
            // filled section. The other readers do the same.
            if (!group)
                return false;
            group->name = supplierName;
            number = suppliers.AddGroup(group);
        }
        SupplierGroup* group = suppliers.GetGroup(number, true);
        // Looked up again through the number, so an old and a newly made supplier take the same
        // path from here. Price lists are numbered within their supplier, and 0 or less means that
        // this supplier has none of the name, even if another one does.
        int32_t list = group->FindPriceList(listName);
        if (list <= 0) {
            PriceList* made = new (std::nothrow) PriceList();
            if (!made)
                return false;
            made->kind = PriceList::KindProducts;
            made->name = listName;
            list = group->AddPriceList(made);
        }
        PriceList* prices = group->GetPriceList(list, true);
        // Must come before SetProductPrice. That call works by code, so a repeated code could
        // otherwise change the earlier price instead of being reported. The first price stays and
        // the second row is dropped.
        if (prices->FindProduct(code) >= 0) {
            table.Fail(row, VokText(u"a code priced twice in the list"), errors);
            ok = false;
            continue;
        }
        prices->SetProductPrice(code, perLength, price);
        // The product is searched for a second time because it exists only after SetProductPrice.
        // Its status is set for column 0, the only column this reader deals with.
        prices->products.At(prices->FindProduct(code))->GetStatus(0) =
            ProductEntryInfo::StatusNormal;
    }
    return ok;
}

// One row is one time of one product code. The kind column picks the fabrication or the
// installation database, and the table is made in it by the first row that names it. The same
// table name may therefore exist once in each of the two databases.
bool ReadLabourTimes(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        TimesTableDatabase* times = StarterTimes(table, row, database, errors);
        const VokText& tableName = table.Text(row, u"table");
        const VokText& code = table.Text(row, u"code");
        double time = 0;
        int32_t perLength = 0;
        // The test of times comes first because StarterTimes has already written its complaint;
        // the numbers of such a row are not read at all.
        if (!times || !table.Number(row, u"time", 0, time, errors) ||
            !table.Integer(row, u"perlength", 0, perLength, errors)) {
            ok = false;
            continue;
        }
        if (tableName.IsEmpty() || code.IsEmpty() || time <= 0) {
            table.Fail(row, VokText(u"a time needs a table, a code and a time"), errors);
            ok = false;
            continue;
        }
        // Times tables are numbered from 1 within their own database, with 0 for a name not found.
        // A number from the fabrication side must never be used on the installation side, which is
        // why ancillaries keep two separate indexes.
        int32_t number = times->FindByName(tableName, nullptr);
        if (number == 0) {
            TimesTable* made = new (std::nothrow) TimesTable(times->timeUnit);
            if (!made)
                return false;
            made->kind = TimesTable::KindProduct;
            made->name = tableName;
            // The group is taken from the row that makes the table. A group given on a later row
            // of the same table has no effect.
            made->group = table.Text(row, u"group");
            number = times->Add(made);
        }
        TimesTable* made = times->Get(number, true);
        // A code may stand once in each table. The first time is kept, and the row that repeats
        // the code is refused rather than overwriting it.
        if (made->FindRow(code) >= 0) {
            table.Fail(row, VokText(u"a code timed twice in the table"), errors);
            ok = false;
            continue;
        }
        // The line is made with as many columns as its table has, so that the two stay in step,
        // but only column 0 gets a time. Once inserted the line is left to the table; nothing here
        // deletes it.
        ProductEntry* line = new (std::nothrow) ProductEntry(code, made->columnCount);
        if (!line)
            return false;
        line->GetPrice(0) = time;
        line->GetPerLength(0) = perLength;
        made->products.InsertAt(line, -1);
    }
    return ok;
}

bool ReadAncillaries(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    SupplierGroupDatabase& suppliers = *database.suppliers;
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        int32_t classCode = 0;
        double values[4] = {};
        const char16_t* valueColumns[4] = {u"costeach", u"costperlength", u"fabtimeperlength",
                                           u"installtimeperlength"};
        // The flag carries through to the loop below, whose condition stops at the first value
        // that cannot be read. The four numbers keep the order of valueColumns, and they are
        // copied to the part by position, so the two lists must change together.
        bool read = StarterNamed(table, row, errors) &&
                    table.Integer(row, u"class", 0, classCode, errors);
        for (int32_t v = 0; v < 4 && read; ++v)
            read = table.Number(row, valueColumns[v], 0, values[v], errors);
        if (!read) {
            ok = false;
            continue;
        }
        // A result of 38 is taken here to mean that the code has no class. The kit class is
        // refused under the same message, so a kit cannot be made from this table.
        if (AncillaryPart::ClassNameText(classCode) == 38 || classCode == AncillaryPart::KitClass) {
            table.Fail(row, VokText(u"no ancillary class of that code"), errors);
            ok = false;
            continue;
        }
        // The same name is allowed again in a different class. StarterAncillaryRef searches by
        // name and class, so a repeated pair would leave the second part out of reach of the
        // tables that follow.
        if (database.ancillaries->FindByName(table.Text(row, u"name"), classCode, false) > 0) {
            table.Fail(row, VokText(u"a second ancillary of this name and class"), errors);
            ok = false;
            continue;
        }
        // The price from a supplier's list, the times from the times tables.
        const VokText& supplierName = table.Text(row, u"supplier");
        const int32_t supplier = StarterSupplier(suppliers, supplierName);
        SupplierGroup* group = supplier > 0 ? suppliers.GetGroup(supplier, true) : nullptr;
        // A missing supplier gives a null group and with it list 0. The test below relies on this:
        // it uses group only after list <= 0 has been ruled out.
        const int32_t list = group ? group->FindPriceList(table.Text(row, u"pricelist")) : 0;
        const VokText& code = table.Text(row, u"code");
        // Without a supplier name nothing is looked up, and the part is priced by its own costs
        // alone. With one, the supplier, the list and the code in the list all have to exist; the
        // single message covers the three cases.
        if (!supplierName.IsEmpty() &&
            (list <= 0 || group->GetPriceList(list, true)->FindProduct(code) < 0)) {
            table.Fail(row, VokText(u"no such supplier, price list or code in the list"),
                       errors);
            ok = false;
            continue;
        }
        // A branch outlet cut into the straight's side makes it a tee.
        int32_t outletFace = -1;
        if (!StarterOutletFace(table.Text(row, u"outlet"), outletFace)) {
            table.Fail(row, VokText(u"an outlet is on the bottom, top, right or left"), errors);
            ok = false;
            continue;
        }
        const VokText& fabName = table.Text(row, u"fabtable");
        const VokText& installName = table.Text(row, u"installtable");
        // An empty name is kept apart from a name that is not found, as both give 0. The test
        // below fails only when a name was given and no number came back.
        const int32_t fab =
            fabName.IsEmpty() ? 0 : database.fabricationTimes->FindByName(fabName, nullptr);
        const int32_t install = installName.IsEmpty()
                                    ? 0
                                    : database.installationTimes->FindByName(installName, nullptr);
        if ((!fabName.IsEmpty() && fab <= 0) || (!installName.IsEmpty() && install <= 0)) {
            table.Fail(row, VokText(u"no times table of that name"), errors);
            ok = false;
            continue;
        }
        AncillaryPart* part = new (std::nothrow)
            AncillaryPart(classCode, table.Text(row, u"name").CStr());
        if (!part)
            return false;
        part->productCode = code;
        part->costEach = values[0];
        part->costPerLength = values[1];
        part->fabTimePerLength = values[2];
        part->installTimePerLength = values[3];
        // Supplier and list are stored as a pair or both as 0. CheckAncillaries follows the list
        // only when the supplier number is not 0, so a supplier without a list would be reported
        // as an error.
        part->supplierGroupIndex = list > 0 ? supplier : 0;
        part->priceListIndex = list > 0 ? list : 0;
        part->fabTableIndex = fab;
        part->installTableIndex = install;
        // Has to follow the four index assignments above, since it is given the same databases
        // that those numbers refer to. It runs before the part is handed over to the ancillary
        // database.
        part->RefreshReferenceNames(nullptr, &suppliers, database.fabricationTimes,
                                    database.installationTimes);
        database.ancillaries->AddAncillary(part);
    }
    return ok;
}

// Makes the materials without gauges; Gauges.tsv and then SheetSizes.tsv add to them by name. A
// material that gets no gauge is accepted here and reported later by CheckMaterials.
bool ReadMaterials(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        double density = 0;
        if (!StarterNamed(table, row, errors) ||
            !table.Number(row, u"density", 0, density, errors)) {
            ok = false;
            continue;
        }
        // Later tables find a material by its name alone, so a second one of the same name could
        // not be reached and is refused. The group does not make a name distinct.
        if (database.materials.FindMaterial(table.Text(row, u"name"), nullptr, -1) >= 0) {
            table.Fail(row, VokText(u"a second material of this name"), errors);
            ok = false;
            continue;
        }
        MaterialDef* material = new (std::nothrow) MaterialDef(MaterialDef::KindSheet);
        if (!material)
            return false;
        material->name = table.Text(row, u"name");
        material->group = table.Text(row, u"group");
        material->code = table.Text(row, u"code");
        material->density = density;
        database.materials.AddMaterial(material);
    }
    return ok;
}

// Adds one gauge to a material made by Materials.tsv. The thickness is what SheetSizes.tsv and
// SpecRules.tsv use to name the gauge afterwards, so it has to be unique within the material; the
// gauge number is stored without such a test.
bool ReadGauges(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const int32_t material = StarterMaterial(table, row, database, errors);
        double thickness = 0;
        double price = 0;
        int32_t number = 0;
        // The material is tested first, as StarterMaterial has already reported a wrong name. Past
        // this block the index is known to be 0 or more and can be given to GetMaterial.
        if (material < 0 || !table.Number(row, u"thickness", 0, thickness, errors) ||
            !table.Integer(row, u"number", 0, number, errors) ||
            !table.Number(row, u"price", 0, price, errors)) {
            ok = false;
            continue;
        }
        MaterialDef* made = database.materials.GetMaterial(material, true);
        // The test for a positive thickness comes first, so a missing value, which reads as 0, is
        // never searched for. The search uses the same arguments as StarterGauge, so what counts
        // as the same gauge here also does there.
        if (thickness <= 0 || made->FindGaugeIndex(thickness, false, false) >= 0) {
            table.Fail(row, VokText(u"a thickness that is not above 0 or given twice"), errors);
            ok = false;
            continue;
        }
        GaugeDef* gauge = new (std::nothrow) GaugeDef(thickness, number);
        if (!gauge)
            return false;
        gauge->price = price;
        made->AddGauge(gauge);
    }
    return ok;
}

// Adds a sheet size to one gauge of a material, or to all of its gauges when the thickness column
// holds a single asterisk.
bool ReadSheetSizes(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const int32_t material = StarterMaterial(table, row, database, errors);
        double length = 0;
        double width = 0;
        if (material < 0 || !table.Number(row, u"length", 0, length, errors) ||
            !table.Number(row, u"width", 0, width, errors)) {
            ok = false;
            continue;
        }
        // Length is the longer side by rule. 2500 by 1250 passes, so does a square sheet of 1250
        // by 1250, but 1250 by 2500 is refused and not turned round.
        if (length <= 0 || width <= 0 || width > length) {
            table.Fail(row, VokText(u"a size needs a length not below its width, both above 0"),
                       errors);
            ok = false;
            continue;
        }
        MaterialDef* made = database.materials.GetMaterial(material, true);
        const bool every = table.Text(row, u"thickness").Equals(VokText(u"*"));
        int32_t first = 0;
        // The range starts out as all gauges, both ends included. A material with 3 gauges gives 0
        // to 2; one with none gives 0 to -1, so the loop below does not run.
        int32_t last = made->GaugeCount() - 1;
        if (!every) {
            // A named thickness narrows the range to one gauge. StarterGauge gives -1 after
            // writing its own complaint, so this branch only marks the failure.
            first = last = StarterGauge(table, row, database, material, errors);
            if (first < 0) {
                ok = false;
                continue;
            }
        }
        for (int32_t g = first; g <= last; ++g) {
            if (GaugeDef* gauge = made->GaugeAt(g))
                gauge->AddSize(Size2D(length, width), 0, 0);
        }
    }
    return ok;
}

// Seams come after the ancillaries, whose numbers they store, and before the notches, connectors
// and rules that refer to them. An empty ancillary column is allowed and stores 0.
bool ReadSeams(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        double first = 0;
        double second = 0;
        int32_t ancillary = 0;
        if (!StarterNamed(table, row, errors) ||
            !table.Number(row, u"allowance1", 0, first, errors) ||
            !table.Number(row, u"allowance2", 0, second, errors) ||
            !StarterAncillaryRef(table, row, u"ancillary", kStarterSeamAncillary, database,
                                 ancillary, errors)) {
            ok = false;
            continue;
        }
        SeamInfo* seam = new (std::nothrow) SeamInfo(table.Text(row, u"name").CStr());
        if (!seam)
            return false;
        seam->allowance1 = first;
        seam->allowance2 = second;
        // StarterAncillaryRef has matched the name within the seam class, so the number is 0 or
        // that of a part of this class. AncillaryResolves tests the same thing again when the
        // database is checked.
        seam->ancillary = ancillary;
        database.seams.AddEntry(seam);
    }
    return ok;
}

bool ReadNotches(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    // The words the kind column may hold, case ignored, with the value each one stands for. A new
    // word also has to be added to the message below, which spells the list out.
    static const struct { const char16_t* name; int32_t kind; } kinds[] = {
        {u"none", NotchKind::None}, {u"both", NotchKind::BothSides},
        {u"profile", NotchKind::Profile}, {u"sideone", NotchKind::SideOne}};
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        // -1 marks a word not found. The complaint waits until the other fields have been read, so
        // a row with a bad field and a bad kind is reported for the field.
        int32_t kind = -1;
        for (const auto& k : kinds) {
            if (table.Text(row, u"kind").EqualsNoCase(k.name))
                kind = k.kind;
        }
        // An empty angle column gives 90 degrees, the default handed to Number below, so a table
        // has to state only the angles that differ.
        double angle1 = 90;
        double angle2 = 90;
        int32_t seam = 0;
        if (!StarterNamed(table, row, errors) ||
            !StarterNamedRef(table, row, u"seam", database.seams, seam, errors) ||
            !table.Number(row, u"angle1", 90, angle1, errors) ||
            !table.Number(row, u"angle2", 90, angle2, errors)) {
            ok = false;
            continue;
        }
        if (kind < 0) {
            table.Fail(row, VokText(u"kind is none, both, profile or sideone"), errors);
            ok = false;
            continue;
        }
        CNotchInfo* notch = new (std::nothrow)
            CNotchInfo(table.Text(row, u"name").CStr(), kind, seam, angle1, angle2);
        if (!notch)
            return false;
        database.notches.AddEntry(notch);
    }
    return ok;
}

// Makes a rectangular or a round connector from each row. The two classes keep their allowances in
// differently named fields, so each branch fills its own type, and the common notch numbers are
// set afterwards through the base pointer.
bool ReadConnectors(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& shape = table.Text(row, u"shape");
        const bool rectangular = shape.EqualsNoCase(u"rectangular");
        double first = 0;
        double second = 0;
        int32_t notch1 = 0;
        int32_t notch2 = 0;
        int32_t perimeter = 0;
        int32_t corner = 0;
        // The corner is read for both shapes, although only rectangular ends can have one. That
        // lets the shape test below see a corner given to a round end and refuse it.
        if (!StarterAncillaryRef(table, row, u"perimeter", kStarterPerimeterAncillary, database,
                                 perimeter, errors) ||
            !StarterAncillaryRef(table, row, u"corner", kStarterCornerAncillary, database, corner,
                                 errors)) {
            ok = false;
            continue;
        }
        if (!StarterNamed(table, row, errors) ||
            !table.Number(row, u"allowance1", 0, first, errors) ||
            !table.Number(row, u"allowance2", 0, second, errors) ||
            !StarterNamedRef(table, row, u"notch1", database.notches, notch1, errors) ||
            !StarterNamedRef(table, row, u"notch2", database.notches, notch2, errors)) {
            ok = false;
            continue;
        }
        // Refuses two cases at once. With "oval" the shape is neither word, so the row fails
        // whatever its corner. With "round" it fails only if corner is not 0. A rectangular row
        // never fails here.
        if (!rectangular && (!shape.EqualsNoCase(u"round") || corner != 0)) {
            table.Fail(row, VokText(u"shape is rectangular or round; only rectangular ends "
                                    u"have corners"),
                       errors);
            ok = false;
            continue;
        }
        // The pointer is used after this statement has ended, so it relies on Text handing out the
        // string held by the table and not a temporary copy.
        const char16_t* name = table.Text(row, u"name").CStr();
        ConnectorInfo* connector = nullptr;
        if (rectangular) {
            RectangularConnector* made = new (std::nothrow) RectangularConnector(name);
            if (made) {
                made->allowance = first;
                made->extraAllowance = second;
                made->perimeterAncillary = perimeter;
                made->cornerPiece = corner;
            }
            // Assigned outside the inner test, so a failed allocation reaches the common null
            // check below in either branch.
            connector = made;
        } else {
            CircularConnector* made = new (std::nothrow) CircularConnector(name);
            if (made) {
                made->allowance1 = first;
                made->allowance2 = second;
                made->perimeterAncillary = perimeter;
            }
            connector = made;
        }
        if (!connector)
            return false;
        connector->firstNotch = notch1;
        connector->secondNotch = notch2;
        database.connectors.AddEntry(connector);
    }
    return ok;
}

// Makes the specifications without rules; SpecRules.tsv adds those by the specification's name.
// One that stays without a rule is reported by CheckSpecRules and not here.
bool ReadSpecifications(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        int32_t basis = 0;
        if (!StarterNamed(table, row, errors) ||
            !table.Integer(row, u"sizebasis", 0, basis, errors)) {
            ok = false;
            continue;
        }
        // The rules, templates, services and take-off options all find a specification by name,
        // and the search stops at the first match. A second one of the same name would never be
        // reached.
        if (StarterSpecNumber(database.specs, table.Text(row, u"name")) > 0) {
            table.Fail(row, VokText(u"a second specification of this name"), errors);
            ok = false;
            continue;
        }
        SpecInfo* spec = new (std::nothrow) SpecInfo(SpecInfo::KindItem,
                                                     table.Text(row, u"name").CStr(),
                                                     table.Text(row, u"description").CStr());
        if (!spec)
            return false;
        spec->sizeBasis = basis;
        database.specs.Add(spec);
    }
    return ok;
}

// Adds one rule to a specification for each row. The rule stores numbers only, so materials,
// gauges, seams, connectors and specifications all have to be in place before this table is read.
bool ReadSpecRules(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const int32_t number = StarterSpecNumber(database.specs, table.Text(row, u"specification"));
        if (number <= 0) {
            VokText message;
            message.Format(u"no specification named \"%s\"",
                           table.Text(row, u"specification").CStr());
            table.Fail(row, message, errors);
            ok = false;
            continue;
        }
        const int32_t material = StarterMaterial(table, row, database, errors);
        // The gauge is looked up only for a material that was found. As it stays -1 otherwise, the
        // one test of gauge below covers a missing material as well, and each of the two functions
        // has already reported its own failure.
        const int32_t gauge =
            material >= 0 ? StarterGauge(table, row, database, material, errors) : -1;
        int32_t categories = 0;
        double upTo = 0;
        int32_t connector = 0;
        int32_t seam = 0;
        if (gauge < 0 ||
            !table.Integer(row, u"categories", kStarterAllCategories, categories, errors) ||
            !table.Number(row, u"upto", DbValue::OpenSize, upTo, errors) ||
            !StarterNamedRef(table, row, u"connector", database.connectors, connector, errors) ||
            !StarterNamedRef(table, row, u"seam", database.seams, seam, errors)) {
            ok = false;
            continue;
        }
        SpecInfo* spec = database.specs.GetSpec(number, true);
        SpecCauseEffect* rule = spec->AddRule(-1);
        if (!rule)
            return false;
        // All values go into the rule through the same accessor, whether they are sizes or record
        // numbers. CheckSpecRules converts the numbers back to int32_t before it follows them.
        rule->ValueOf(SpecField::Category) = categories;
        rule->ValueOf(SpecField::Material) = material;
        rule->ValueOf(SpecField::Width) = upTo;
        rule->ValueOf(SpecField::Gauge) = gauge;
        rule->ValueOf(SpecField::Connector) = connector;
        rule->ValueOf(SpecField::Seam) = seam;
        // A negative default counts as not set, so the first rule that finds it so decides. With
        // rules for material 2 and then material 0 the default stays 2. Testing for 0 would be
        // wrong, as 0 is a valid material index.
        if (spec->defaultMaterial < 0)
            spec->defaultMaterial = material;
    }
    return ok;
}

// Makes the templates without tabs or buttons; Buttons.tsv adds those. The specification may be
// left empty, which stores 0, but a name that is given has to exist.
bool ReadTemplates(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    ServicingInfo& services = *database.services;
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& specName = table.Text(row, u"specification");
        const int32_t spec = StarterSpecNumber(database.specs, specName);
        if (!StarterNamed(table, row, errors) ||
            StarterTemplate(services, table.Text(row, u"name"))) {
            ok = false;
            continue;
        }
        if (!specName.IsEmpty() && spec <= 0) {
            VokText message;
            message.Format(u"no specification named \"%s\"", specName.CStr());
            table.Fail(row, message, errors);
            ok = false;
            continue;
        }
        SystemDef* made = new (std::nothrow)
            SystemDef(spec, table.Text(row, u"name").CStr(), nullptr, true);
        if (!made)
            return false;
        // The name is stored beside the number, taken from the record itself and not from the
        // table, so it has the spelling of the specification even when the row differs in case.
        if (spec > 0)
            made->specName = database.specs.GetSpec(spec, true)->name;
        // Taken before the insert, so with 2 templates in the list the new one gets 3 and the
        // first of all gets 1. Buttons and services copy this id, so it must be set before either
        // of their tables is read.
        made->templateId = services.scripts.templates.Count() + 1;
        services.scripts.templates.InsertAt(made, -1);
    }
    return ok;
}

// Where ReadButtons puts the item file settings; null when not asked.
DynPtrArray<StarterItemFile>* g_starterItemFiles = nullptr;

// Makes one button with one item file from each row, in the template and tab the row names. The
// checks all come before the tab is made, so a refused row does not leave an empty tab behind.
bool ReadButtons(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    ServicingInfo& services = *database.services;
    VokText items;
    GetProgramPath(items, kStarterItemsPath);
    // The item column is appended straight to this text, so it has to end in a slash.
    items.EnsureLast(u'/', false);
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        SystemDef* owner = StarterTemplate(services, table.Text(row, u"template"));
        int32_t pattern = 0;
        if (!owner) {
            VokText message;
            message.Format(u"no template named \"%s\"", table.Text(row, u"template").CStr());
            table.Fail(row, message, errors);
            ok = false;
            continue;
        }
        if (!table.Integer(row, u"pattern", 0, pattern, errors)) {
            ok = false;
            continue;
        }
        const VokText& code = table.Text(row, u"code");
        if (table.Text(row, u"title").IsEmpty() || table.Text(row, u"item").IsEmpty() ||
            code.IsEmpty()) {
            table.Fail(row, VokText(u"a button needs a title, a code and an item file"), errors);
            ok = false;
            continue;
        }
        // A code may stand once in a template, across all its tabs. The lookups of a service name
        // buttons by code alone, and CheckTemplates requires that a search for the code leads back
        // to the same button.
        if (owner->NextButtonWithCode(code.CStr(), nullptr)) {
            table.Fail(row, VokText(u"a second button of this code in the template"), errors);
            ok = false;
            continue;
        }
        const VokText& dims = table.Text(row, u"dims");
        // An empty field is allowed and counts as not measured on the surface: surfaceDims below
        // becomes true only for the word "surface", so empty and "centre line" have the same
        // effect.
        if (!dims.IsEmpty() && !dims.EqualsNoCase(u"surface") &&
            !dims.EqualsNoCase(u"centre line")) {
            table.Fail(row, VokText(u"dims are measured on the surface or the centre line"),
                       errors);
            ok = false;
            continue;
        }
        // A branch outlet cut into the straight's side makes it a tee.
        int32_t outletFace = -1;
        if (!StarterOutletFace(table.Text(row, u"outlet"), outletFace)) {
            table.Fail(row, VokText(u"an outlet is on the bottom, top, right or left"), errors);
            ok = false;
            continue;
        }
        const VokText& fabName = table.Text(row, u"fabtable");
        const VokText& installName = table.Text(row, u"installtable");
        // Only the existence of the times tables is tested here. The settings below carry their
        // names and not their numbers, unlike an ancillary, which stores the numbers.
        if ((!fabName.IsEmpty() && database.fabricationTimes->FindByName(fabName, nullptr) <= 0) ||
            (!installName.IsEmpty() &&
             database.installationTimes->FindByName(installName, nullptr) <= 0)) {
            table.Fail(row, VokText(u"no times table of that name"), errors);
            ok = false;
            continue;
        }
        const VokText& tabName = table.Text(row, u"tab");
        int32_t tabIndex = -1;
        // Compares the names of the owner's tabs, ignoring case and passing over null ones. An
        // empty tab name is looked up like any other. The loop runs to the end, so of two equal
        // names the later would count.
        for (int32_t t = 0; t < owner->tabs.Count(); ++t) {
            if (owner->tabs.At(t) && owner->tabs.At(t)->name.EqualsNoCase(tabName.CStr()))
                tabIndex = t;
        }
        // The first row that names a tab creates it, so the tabs follow the order in which
        // Buttons.tsv first mentions them. The new tab is taken to be the last one.
        if (tabIndex < 0) {
            if (!owner->AddTab(tabName.CStr()))
                return false;
            tabIndex = owner->tabs.Count() - 1;
        }
        ScriptCmds* button = new (std::nothrow) ScriptCmds(table.Text(row, u"title").CStr());
        if (!button)
            return false;
        button->templateId = owner->templateId;
        button->tabIndex = tabIndex;
        button->code = code;
        // A copy, so that items keeps the bare folder for the next row. Backslashes are replaced
        // after the join, so a row with Round\Bend gives the folder followed by Round/Bend.
        VokText path(items);
        path += table.Text(row, u"item");
        path.ReplaceChar(u'\\', u'/');
        // The item goes into the template's first product group, or gets 0 if the template has
        // none. CheckTemplates later reports an id for which the template has no group.
        const int32_t group = owner->groups.Count() > 0 ? owner->groups.At(0)->groupId : 0;
        const int32_t at = button->AddItemFile(path.CStr(), group);
        // The pattern number belongs to the item and not to the button, so it can be set only once
        // the file has been added. A negative position means there is no item to set it on.
        if (CacheItem* item = at >= 0 ? button->items.At(at) : nullptr)
            item->patternNumber = pattern;
        owner->tabs.At(tabIndex)->buttons.InsertAt(button, -1);
        // Filled only when the caller of ReadTables passed a list. There is one entry for each
        // button, so a file placed by two buttons appears twice, and each entry may carry
        // different settings.
        if (g_starterItemFiles) {
            StarterItemFile* settings = new (std::nothrow) StarterItemFile();
            if (!settings)
                return false;
            settings->path = path;
            settings->code = table.Text(row, u"product");
            settings->fabTable = fabName;
            settings->installTable = installName;
            settings->surfaceDims = dims.EqualsNoCase(u"surface");
            settings->outletFace = outletFace;
            g_starterItemFiles->InsertAt(settings, -1);
        }
    }
    return ok;
}

// Makes one service from each row, tied to a template by its id and to a specification by its
// number. The template is required; the specification may be left empty, which stores 0.
bool ReadServices(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    ServicingInfo& services = *database.services;
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        SystemDef* used = StarterTemplate(services, table.Text(row, u"template"));
        const VokText& specName = table.Text(row, u"specification");
        const int32_t spec = StarterSpecNumber(database.specs, specName);
        if (!StarterNamed(table, row, errors)) {
            ok = false;
            continue;
        }
        if (!used || (!specName.IsEmpty() && spec <= 0)) {
            table.Fail(row, VokText(u"no template or no specification of that name"), errors);
            ok = false;
            continue;
        }
        // AddNew gives an id and not a pointer, so the service is fetched by that id before its
        // fields can be set. The record is in the list from this point on, which is why all the
        // tests come first.
        ServiceType* service = services.services.FindService(services.services.AddNew());
        if (!service)
            return false;
        service->name = table.Text(row, u"name");
        // Group() hands out a reference to the stored text, so the assignment changes the service
        // itself.
        service->Group() = table.Text(row, u"group");
        service->templateId = used->templateId;
        service->mainSpecification = spec;
    }
    return ok;
}

// A lookup maps a name the design fill asks for ("Bend", "Terminal") to the
// codes of the service template's buttons that place such a fitting; the
// fill keeps the entries of the line's shape.
bool ReadButtonLookups(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    ServicingInfo& services = *database.services;
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        // A service id of 0 is valid and only a negative one means not found, unlike the record
        // numbers elsewhere. The two lines that follow pass a null along, so the test of used
        // covers an unknown service and a service whose template is missing.
        const int32_t id = services.services.FindByName(table.Text(row, u"service").CStr(), nullptr);
        ServiceType* service = id >= 0 ? services.services.FindService(id) : nullptr;
        SystemDef* used = service ? services.GetTemplate(service->templateId) : nullptr;
        if (!used) {
            table.Fail(row, VokText(u"no service of that name with a template"), errors);
            ok = false;
            continue;
        }
        const VokText& name = table.Text(row, u"name");
        if (name.IsEmpty()) {
            table.Fail(row, VokText(u"a lookup needs a name"), errors);
            ok = false;
            continue;
        }
        ButtonLookupEntry* entry = new (std::nothrow) ButtonLookupEntry();
        if (!entry)
            return false;
        entry->name = name;
        // A copy, because the loop below takes the codes off its front and uses it up, while the
        // table's text has to stay as it is.
        VokText rest(table.Text(row, u"buttons"));
        bool rowOk = true;
        // Each pass moves the text up to the next comma into code, and the loop ends when nothing
        // is left. Empty pieces are passed over: "B1,,B2" gives the two mappings B1 and B2.
        while (!rest.IsEmpty()) {
            VokText code;
            rest.TakeUntil(code, u',', 0, true);
            if (code.IsEmpty())
                continue;
            // The codes are looked up in the template of the row's service, so the same code may
            // be right for one service and wrong for another. The first unknown code ends the row.
            if (!used->NextButtonWithCode(code.CStr(), nullptr)) {
                VokText message;
                message.Format(u"no button of code \"%s\" in the service's template", code.CStr());
                table.Fail(row, message, errors);
                rowOk = false;
                break;
            }
            entry->AddMapping(code.CStr());
        }
        // Two failures meet here. rowOk is false when a code was unknown, which has been reported
        // already; if it is still true, no code was given at all and the message is written now.
        if (!rowOk || entry->mappings.Count() == 0) {
            if (rowOk)
                table.Fail(row, VokText(u"a lookup needs the codes of its buttons"), errors);
            // Until it is inserted below, the entry belongs to this function alone, so it has to
            // be deleted before the row is left.
            delete entry;
            ok = false;
            continue;
        }
        service->buttonLookups.entries.InsertAt(entry, -1);
    }
    return ok;
}

bool ReadTakeOff(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    // The defaults come first because each row then overwrites a single option. Run after the
    // rows, the call could replace the values they had set.
    TakeOffInfo& takeOff = database.takeOff;
    // What the table leaves out takes the database's defaults.
    takeOff.ApplyDatabaseDefaults(&database);
    // Ties the text of the option column to the field it sets and to the place its value is looked
    // up in. A further specification or connector option needs no more than a row in the array
    // below.
    struct Option
    {
        const char16_t* name;
        // Points straight into the database's take-off options, so writing through it is all it
        // takes to store the value.
        int32_t* number;
        DbHolder* connectors; // null: a specification
    };
    const Option options[] = {
        {u"rectangular specification", &takeOff.defaultSpecRect, nullptr},
        {u"round specification", &takeOff.defaultSpecRound, nullptr},
        {u"oval specification", &takeOff.defaultSpecOval, nullptr},
        {u"rectangular connector", &takeOff.defaultRectConnector, &database.connectors},
        {u"round connector", &takeOff.defaultRoundConnector, &database.connectors},
    };
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const Option* option = nullptr;
        for (const Option& o : options) {
            if (table.Text(row, u"option").EqualsNoCase(o.name))
                option = &o;
        }
        const VokText& value = table.Text(row, u"value");
        // The place to search depends on the option, so an unknown option gives 0 without any
        // search. "round connector" searches the connectors for the value, and "round
        // specification", whose holder is null, searches the specifications.
        const int32_t number = !option             ? 0
                               : option->connectors ? StarterEntryNumber(*option->connectors, value)
                                                    : StarterSpecNumber(database.specs, value);
        // An empty value finds no record and is refused too; to keep a default, the row is left
        // out of the table. If an option is given twice, the later row wins.
        if (!option || number <= 0) {
            VokText message;
            message.Format(u"no take-off option \"%s\" or nothing named \"%s\"",
                           table.Text(row, u"option").CStr(), value.CStr());
            table.Fail(row, message, errors);
            ok = false;
            continue;
        }
        *option->number = number;
    }
    return ok;
}

// The contract of a section reader: it adds the table's rows to the database, writes its
// complaints to errors and returns false if anything was refused. It may count on the required
// columns being there, as ReadTables has tested them before the call.
typedef bool (*StarterReader)(const StarterTable& table, VokDatabase& database, VokText& errors);

// One step of ReadTables: the file, the function that reads it and the columns without which it is
// not called. Columns that may be absent, such as group or perlength, are not listed.
struct StarterTableFile
{
    // The name within the folder given to ReadTables; it is also passed to the StarterTable made
    // for the file.
    const char16_t* file;
    StarterReader read;
    // The columns the reader cannot do without.
    const char16_t* columns[7];
};

// In reading order: a table may name the records of the tables above it.
// A new section takes a table file in config/tables, a reader above, a row
// here, its section id in kSections, its count in StarterCounts and a check
// for each reference it holds.
const StarterTableFile kStarterTables[] = {
    {u"PriceLists.tsv", ReadPriceLists, {u"supplier", u"list", u"code", u"price"}},
    {u"LabourTimes.tsv", ReadLabourTimes, {u"kind", u"table", u"code", u"time"}},
    {u"LabourRates.tsv", StarterShop::ReadLabourRates, {u"list", u"place", u"name", u"rate"}},
    {u"Estimating.tsv", StarterShop::ReadEstimating, {u"option", u"value"}},
    {u"Ancillaries.tsv", ReadAncillaries, {u"name", u"class", u"code"}},
    {u"Materials.tsv", ReadMaterials, {u"name", u"group", u"density"}},
    {u"Gauges.tsv", ReadGauges, {u"material", u"thickness", u"number", u"price"}},
    {u"SheetSizes.tsv", ReadSheetSizes, {u"material", u"thickness", u"length", u"width"}},
    {u"Seams.tsv", ReadSeams, {u"name", u"allowance1", u"allowance2"}},
    {u"Notches.tsv", ReadNotches, {u"name", u"kind", u"seam"}},
    {u"Connectors.tsv", ReadConnectors,
     {u"name", u"shape", u"allowance1", u"allowance2", u"notch1", u"notch2"}},
    {u"Specifications.tsv", ReadSpecifications, {u"name", u"description"}},
    {u"SpecRules.tsv", ReadSpecRules,
     {u"specification", u"material", u"upto", u"thickness", u"connector", u"seam"}},
    {u"Templates.tsv", ReadTemplates, {u"name", u"specification"}},
    {u"Buttons.tsv", ReadButtons, {u"template", u"tab", u"title", u"code", u"pattern", u"item"}},
    {u"Services.tsv", ReadServices, {u"name", u"template", u"specification"}},
    {u"ButtonLookups.tsv", ReadButtonLookups, {u"service", u"name", u"buttons"}},
    {u"ServiceSizing.tsv", StarterSizing::Read,
     {u"service", u"name", u"shape", u"maxvelocity", u"maxgradient"}},
    {u"TakeOff.tsv", ReadTakeOff, {u"option", u"value"}},
    {u"Machines.tsv", StarterShop::ReadMachines,
     {u"name", u"kind", u"postprocessor", u"extension", u"tablewidth", u"tableheight"}},
    {u"MachineTools.tsv", StarterShop::ReadMachineTools, {u"machine", u"code", u"name"}},
    {u"Nesting.tsv", StarterNesting::Read, {u"option", u"value"}},
};

// Empties the sections before any table is read, so that a second run does not add to the first or
// trip over its own names as duplicates. It uses the section pointers without testing them, so
// ReadTables has to do that beforehand.
void ClearStarterSections(VokDatabase& database)
{
    database.materials.Clear();
    database.seams.Clear();
    database.notches.Clear();
    // Clear is followed at once by making the fixed notches again, so that they are in place
    // before Notches.tsv adds its own records and Connectors.tsv refers to notches by name.
    database.notches.MakeFixedNotches();
    database.connectors.Clear();
    database.specs.ClearContent();
    database.services->ClearContent();
    database.suppliers->Clear();
    database.ancillaries->Clear();
    database.fabricationTimes->Clear();
    database.installationTimes->Clear();
    StarterShop::Clear(database);
}

// ---- the checks ---------------------------------------------------------------------------

bool NotchResolves(VokDatabase& database, int32_t number)
{
    // 0 means no notch, and the fixed notch numbers are accepted without a search. Only other
    // numbers have to lead to a record.
    if (number == 0 || number == NotchDatabase::FixedBothSides ||
        number == NotchDatabase::FixedSideOne || number == NotchDatabase::FixedOversize)
        return true;
    return database.notches.GetNotch(number, true) != nullptr;
}

// True for 0, which means no ancillary, or for a number whose part has the expected class. A part
// of another class counts as missing, so a seam cannot pass with a corner piece.
bool AncillaryResolves(VokDatabase& database, int32_t number, int32_t classCode)
{
    if (number == 0)
        return true;
    AncillaryPart* part = database.ancillaries->GetAncillary(number, true);
    return part && part->classCode == classCode;
}

// Follows the references from ancillaries to prices and times, and then those from seams and
// connectors to ancillaries. All of them are stored as numbers, so a removed or renumbered record
// shows up only here.
void CheckAncillaries(VokDatabase& database, VokText& errors)
{
    for (int32_t n = 1; n <= database.ancillaries->SlotCount(); ++n) {
        AncillaryPart* part = database.ancillaries->GetAncillary(n, true);
        if (!part)
            continue;
        if (part->supplierGroupIndex != 0) {
            // The supplier and the list number are needed together, since lists are numbered
            // within their supplier. A list that exists still fails if it has no price for the
            // part's code.
            PriceList* list = database.suppliers->GetPriceList(part->supplierGroupIndex,
                                                              part->priceListIndex, true);
            if (!list || list->FindProduct(part->productCode) < 0)
                errors.AppendFormat(u"ancillary \"%s\" is priced by code %s from a list that "
                                    u"lacks it\n",
                                    part->name.CStr(), part->productCode.CStr());
        }
        if (part->fabTableIndex != 0 && !database.fabricationTimes->Get(part->fabTableIndex, true))
            errors.AppendFormat(u"ancillary \"%s\" names fabrication times %i, which are missing\n",
                                part->name.CStr(), int(part->fabTableIndex));
        if (part->installTableIndex != 0 &&
            !database.installationTimes->Get(part->installTableIndex, true))
            errors.AppendFormat(u"ancillary \"%s\" names installation times %i, which are "
                                u"missing\n",
                                part->name.CStr(), int(part->installTableIndex));
    }
    for (int32_t n = 1; n <= database.seams.CountEntries(true); ++n) {
        // The holder hands out its base type. The cast is sound because the seams section holds
        // SeamInfo records, the type ReadSeams adds.
        SeamInfo* seam = static_cast<SeamInfo*>(database.seams.GetEntry(n, true));
        if (seam && !AncillaryResolves(database, seam->ancillary, kStarterSeamAncillary))
            errors.AppendFormat(u"seam \"%s\" names ancillary %i, which is missing\n",
                                seam->name.CStr(), int(seam->ancillary));
    }
    for (int32_t n = 1; n <= database.connectors.CountEntries(true); ++n) {
        ConnectorInfo* connector = database.connectors.GetConnector(n, true);
        int32_t perimeter = 0;
        int32_t corner = 0;
        // The two connector types keep the perimeter part in separate fields, so the type decides
        // where to look. A round connector leaves corner at 0, which always resolves, and so does
        // any connector of neither type.
        if (RectangularConnector* rect = dynamic_cast<RectangularConnector*>(connector)) {
            perimeter = rect->perimeterAncillary;
            corner = rect->cornerPiece;
        } else if (CircularConnector* round = dynamic_cast<CircularConnector*>(connector)) {
            perimeter = round->perimeterAncillary;
        }
        // A null connector matches neither cast, so both numbers stay 0 and both tests pass. That
        // is why connector->name can be used here without a null test; a change to the defaults
        // above would need one.
        if (!AncillaryResolves(database, perimeter, kStarterPerimeterAncillary) ||
            !AncillaryResolves(database, corner, kStarterCornerAncillary))
            errors.AppendFormat(u"connector \"%s\" names an ancillary that is missing\n",
                                connector->name.CStr());
    }
}

// Reports an empty material list, materials without gauges and gauges without sheet sizes. The
// readers cannot see these, because each of them handles one table and the gap shows only after
// all three have been read.
void CheckMaterials(VokDatabase& database, VokText& errors)
{
    if (database.materials.Count() == 0)
        errors += u"the database holds no material\n";
    for (int32_t m = 0; m < database.materials.Count(); ++m) {
        MaterialDef* material = database.materials.GetMaterial(m, true);
        if (!material)
            continue;
        if (material->GaugeCount() == 0)
            errors.AppendFormat(u"material \"%s\" has no gauge\n", material->name.CStr());
        for (int32_t g = 0; g < material->GaugeCount(); ++g) {
            GaugeDef* gauge = material->GaugeAt(g);
            // The gauge is printed by its index, which starts at 0, whereas the rules of a
            // specification are printed from 1.
            if (gauge && gauge->GetSizeCount(0) == 0)
                errors.AppendFormat(u"material \"%s\": gauge %i has no sheet size\n",
                                    material->name.CStr(), int(g));
        }
    }
}

// Checks the seam of each notch and the two notches of each connector. A seam number of 0 means
// none; for the notches NotchResolves also lets the fixed numbers through.
void CheckNotchesAndConnectors(VokDatabase& database, VokText& errors)
{
    for (int32_t n = 1; n <= database.notches.CountEntries(true); ++n) {
        CNotchInfo* notch = database.notches.GetNotch(n, true);
        if (notch && notch->seam != 0 && !database.seams.GetEntry(notch->seam, true))
            errors.AppendFormat(u"notch \"%s\" names seam %i, which is missing\n",
                                notch->name.CStr(), int(notch->seam));
    }
    for (int32_t n = 1; n <= database.connectors.CountEntries(true); ++n) {
        ConnectorInfo* connector = database.connectors.GetConnector(n, true);
        if (!connector)
            continue;
        if (!NotchResolves(database, connector->firstNotch))
            errors.AppendFormat(u"connector \"%s\" names notch %i, which is missing\n",
                                connector->name.CStr(), int(connector->firstNotch));
        if (!NotchResolves(database, connector->secondNotch))
            errors.AppendFormat(u"connector \"%s\" names notch %i, which is missing\n",
                                connector->name.CStr(), int(connector->secondNotch));
    }
}

// Follows the material, gauge, connector and seam of each rule, and tests that a connector fits
// the duct the rule is for. One rule can give several lines. Rules are numbered from 1 in the
// messages, so index 0 is called rule 1.
void CheckSpecRules(VokDatabase& database, VokText& errors)
{
    for (int32_t s = 1; s <= database.specs.Count(true); ++s) {
        SpecInfo* spec = database.specs.GetSpec(s, true);
        if (!spec)
            continue;
        if (spec->rules.Count() == 0)
            errors.AppendFormat(u"specification \"%s\" has no rule\n", spec->name.CStr());
        for (int32_t r = 0; r < spec->rules.Count(); ++r) {
            const SpecCauseEffect* rule = spec->RuleAt(r);
            if (!rule)
                continue;
            const int32_t material = int32_t(rule->ValueOf(SpecField::Material));
            const int32_t gauge = int32_t(rule->ValueOf(SpecField::Gauge));
            const int32_t connector = int32_t(rule->ValueOf(SpecField::Connector));
            const int32_t seam = int32_t(rule->ValueOf(SpecField::Seam));
            // The gauge is looked up only when the material exists, as its index counts within
            // that material. A missing material therefore gives one line and not two.
            if (!database.materials.GetMaterial(material, true))
                errors.AppendFormat(u"specification \"%s\": rule %i names a missing material\n",
                                    spec->name.CStr(), int(r + 1));
            else if (!database.materials.GetGauge(material, gauge))
                errors.AppendFormat(u"specification \"%s\": rule %i names a missing gauge\n",
                                    spec->name.CStr(), int(r + 1));
            // A rule for one shape of duct needs a connector of that shape.
            const int32_t category = int32_t(rule->ValueOf(SpecField::Category));
            // Only a rule for exactly one of these categories has a shape to compare. Category 2
            // asks for a rectangular connector and 4 for a round one; a rule for both, 2 + 4 = 6,
            // gives ShapeNone and is not compared.
            const int32_t shape = category == 2   ? ConnectorInfo::ShapeRectangular
                                  : category == 4 ? ConnectorInfo::ShapeRound
                                                  : ConnectorInfo::ShapeNone;
            ConnectorInfo* end = connector != 0 ? database.connectors.GetConnector(connector, true)
                                                : nullptr;
            // A missing connector leaves end null and is passed over here, since the test that
            // follows reports it.
            if (end && shape != ConnectorInfo::ShapeNone && end->shape != shape)
                errors.AppendFormat(u"specification \"%s\": rule %i gives connector \"%s\" of "
                                    u"another shape than its duct\n",
                                    spec->name.CStr(), int(r + 1), end->name.CStr());
            if (connector != 0 && !database.connectors.GetConnector(connector, true))
                errors.AppendFormat(u"specification \"%s\": rule %i names a missing connector\n",
                                    spec->name.CStr(), int(r + 1));
            if (seam != 0 && !database.seams.GetEntry(seam, true))
                errors.AppendFormat(u"specification \"%s\": rule %i names a missing seam\n",
                                    spec->name.CStr(), int(r + 1));
        }
    }
}

// Checks each template down to the items of its buttons: the specification, at least one tab, at
// least one item on each button, a code of the button's own, a known pattern number and an
// existing product group.
void CheckTemplates(VokDatabase& database, VokText& errors)
{
    ServicingInfo& services = *database.services;
    PatternClassTable& patterns = PatternClassTable::Instance();
    for (int32_t i = 0; i < services.scripts.templates.Count(); ++i) {
        SystemDef* made = services.scripts.templates.At(i);
        if (!made)
            continue;
        if (made->specNumber != 0 && !database.specs.GetSpec(made->specNumber, true))
            errors.AppendFormat(u"template \"%s\" names specification %i, which is missing\n",
                                made->name.CStr(), int(made->specNumber));
        if (made->tabs.Count() == 0)
            errors.AppendFormat(u"template \"%s\" has no tab\n", made->name.CStr());
        for (int32_t t = 0; t < made->tabs.Count(); ++t) {
            ButtonTab* tab = made->tabs.At(t);
            // The null test of the tab sits in the loop condition, so a missing tab simply has no
            // buttons to check.
            for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
                ScriptCmds* button = tab->buttons.At(b);
                if (!button)
                    continue;
                if (button->items.Count() == 0)
                    errors.AppendFormat(u"button \"%s\" places no item\n", button->title.CStr());
                // The program finds the button that makes an item by its code.
                if (button->code.IsEmpty() ||
                    made->NextButtonWithCode(button->code.CStr(), nullptr) != button)
                    errors.AppendFormat(u"button \"%s\" has no code of its own\n",
                                        button->title.CStr());
                for (int32_t k = 0; k < button->items.Count(); ++k) {
                    CacheItem* item = button->items.At(k);
                    if (!item)
                        continue;
                    // The pattern number comes unchecked from Buttons.tsv; ReadButtons tests only
                    // that it is a number. This is where a number without a fitting class is
                    // found.
                    if (patterns.FindByNumber(item->patternNumber) < 0)
                        errors.AppendFormat(
                            u"button \"%s\" names pattern %i, which no fitting class has\n",
                            button->title.CStr(), int(item->patternNumber));
                    if (!made->FindGroup(item->productGroupId))
                        errors.AppendFormat(
                            u"button \"%s\" names product group %i, which is missing\n",
                            button->title.CStr(), int(item->productGroupId));
                }
            }
        }
    }
}

// Checks the default specification for each of the three duct categories and the two default
// connectors. 0 means that no default is set and is accepted.
void CheckTakeOff(VokDatabase& database, VokText& errors)
{
    TakeOffInfo& takeOff = database.takeOff;
    for (int32_t category : {2, 4, 8}) {
        const int32_t number = takeOff.DefaultSpecFor(category);
        if (number != 0 && !database.specs.GetSpec(number, true))
            errors.AppendFormat(u"the take-off options name specification %i, which is missing\n",
                                int(number));
    }
    for (int32_t number : {takeOff.defaultRectConnector, takeOff.defaultRoundConnector}) {
        if (number != 0 && !database.connectors.GetConnector(number, true))
            errors.AppendFormat(u"the take-off options name connector %i, which is missing\n",
                                int(number));
    }
}

// Checks the template and the main specification of each service, and that the codes of its button
// lookups exist in that template. A database without any service is an error in itself.
void CheckServices(VokDatabase& database, VokText& errors)
{
    ServicingInfo& services = *database.services;
    if (services.services.GetCount() == 0)
        errors += u"the database holds no service\n";
    for (int32_t i = 0; i < services.services.GetCount(); ++i) {
        ServiceType* service = services.services.GetAt(i);
        if (!service)
            continue;
        if (!services.GetTemplate(service->templateId))
            errors.AppendFormat(u"service \"%s\" names template %i, which is missing\n",
                                service->name.CStr(), int(service->templateId));
        if (service->mainSpecification != 0 &&
            !database.specs.GetSpec(service->mainSpecification, true))
            errors.AppendFormat(u"service \"%s\" names specification %i, which is missing\n",
                                service->name.CStr(), int(service->mainSpecification));
        // Fetched again and allowed to be null: the missing template has been reported above, and
        // the loop condition then skips the lookups, which have nothing to be compared with.
        SystemDef* used = services.GetTemplate(service->templateId);
        for (int32_t k = 0; used && k < service->buttonLookups.Count(); ++k) {
            const ButtonLookupEntry* entry = service->buttonLookups.EntryAt(k);
            for (int32_t m = 0; entry && m < entry->mappings.Count(); ++m) {
                // The mappings are kept as pointers to texts, so each one is tested before use.
                const VokText* code = entry->mappings.Items()[m];
                if (code && !used->NextButtonWithCode(code->CStr(), nullptr))
                    errors.AppendFormat(u"service \"%s\" looks %s up as button %s, which its "
                                        u"template lacks\n",
                                        service->name.CStr(), entry->name.CStr(), code->CStr());
            }
        }
    }
}

} // namespace

namespace StarterConfig {

// The sections that make up the starter database. kStarterTables and this list are kept by hand,
// so a new table for a new section needs an entry in both.
const int32_t kSections[] = {VokDatabase::SectionMaterials,
                             VokDatabase::SectionSeams,
                             VokDatabase::SectionNotches,
                             VokDatabase::SectionConnectors,
                             VokDatabase::SectionSpecs,
                             VokDatabase::SectionServices,
                             VokDatabase::SectionSuppliers,
                             VokDatabase::SectionFabricationTimes,
                             VokDatabase::SectionInstallationTimes,
                             VokDatabase::SectionAncillaries,
                             VokDatabase::SectionTakeOff,
                             VokDatabase::SectionEstimating,
                             VokDatabase::SectionMachines,
                             VokDatabase::SectionNesting,
                             VokDatabase::SectionSetup};
// Worked out from the array, so that adding a section above is enough to keep it right.
const int32_t kSectionCount = int32_t(sizeof kSections / sizeof kSections[0]);

// Returns true only if every table was loaded, had its columns and was read without a refused row.
// A failing table does not stop the others, so later messages may only be the result of an earlier
// one: a missing Materials.tsv makes the rows of Gauges.tsv fail too. Read the errors from the
// top.
bool ReadTables(const VokText& folder, VokDatabase& database, VokText& errors,
                DynPtrArray<StarterItemFile>* items)
{
    // Tested before anything is cleared, so a database without these sections is returned
    // unchanged. The readers and ClearStarterSections use the pointers without further tests and
    // depend on this.
    if (!database.services || !database.suppliers || !database.fabricationTimes ||
        !database.installationTimes || !database.ancillaries || !database.estimating) {
        errors += u"the database lacks a section the tables fill\n";
        return false;
    }
    ClearStarterSections(database);
    VokText base(folder);
    base.ReplaceChar(u'\\', u'/');
    base.EnsureLast(u'/', false);
    bool ok = true;
    // ReadButtons takes this list from a global because the readers share one signature. Two calls
    // of ReadTables must therefore not run at the same time.
    g_starterItemFiles = items;
    for (const StarterTableFile& file : kStarterTables) {
        StarterTable table(file.file);
        VokText path(base);
        path += file.file;
        int32_t required = 0;
        // Counts the names up to the first null; columns not given in the table of files are null.
        // The limit of 7 is the size of the array and keeps the loop inside it when all places are
        // used. PriceLists.tsv gives 4.
        while (required < 7 && file.columns[required])
            ++required;
        // Require is reached only if the file was loaded. A reader is not run on a table that
        // lacks a needed column, as each of its rows would then fail for the same reason.
        if (!table.Load(path.CStr(), errors) || !table.Require(file.columns, required, errors)) {
            ok = false;
            continue;
        }
        // The call stands to the left of &&, so it is made even when ok is already false. The
        // other way round, the first failure would silently keep all later tables from being read.
        ok = file.read(table, database, errors) && ok;
    }
    // Cleared so that no pointer to the caller's list is left behind after the return.
    g_starterItemFiles = nullptr;
    return ok;
}

// Checks a database as it stands and changes nothing through the code here; it does not matter
// whether it was filled by ReadTables or loaded. Returns true when no check had anything to say.
bool Check(VokDatabase& database, VokText& errors)
{
    // The checks return nothing and report only by adding to errors. The length before them is
    // kept because the text may already hold messages from ReadTables, which must not count
    // against this result.
    const int32_t before = errors.Length();
    if (!database.services || !database.suppliers || !database.fabricationTimes ||
        !database.installationTimes || !database.ancillaries || !database.estimating) {
        errors += u"the database lacks a section the tables fill\n";
        // Returns here because the checks below use these sections without testing the pointers
        // again.
        return false;
    }
    CheckMaterials(database, errors);
    CheckAncillaries(database, errors);
    CheckNotchesAndConnectors(database, errors);
    CheckSpecRules(database, errors);
    CheckTemplates(database, errors);
    CheckServices(database, errors);
    CheckTakeOff(database, errors);
    StarterShop::Check(database, errors);
    StarterNesting::Check(database, nullptr, errors);
    StarterSizing::Check(database, errors);
    return errors.Length() == before;
}

} // namespace StarterConfig

// Counts the records of each section, for comparing two databases with Differences. Unlike Check
// it accepts a database whose optional sections are null; their counts are then left as they start
// out.
StarterCounts StarterCounts::Of(VokDatabase& database)
{
    StarterCounts counts;
    counts.materials = database.materials.Count();
    for (int32_t m = 0; m < database.materials.Count(); ++m) {
        MaterialDef* material = database.materials.GetMaterial(m, true);
        for (int32_t g = 0; material && g < material->GaugeCount(); ++g) {
            // Counted before the gauge is fetched, so the number agrees with GaugeCount even where
            // GaugeAt gives null; only the sheet sizes need the record.
            ++counts.gauges;
            if (GaugeDef* gauge = material->GaugeAt(g))
                counts.sheetSizes += gauge->GetSizeCount(0);
        }
    }
    // Only totals are wanted here. The loops that go through records by number pass true instead
    // and test each one for null.
    counts.seams = database.seams.CountEntries(false);
    counts.notches = database.notches.CountEntries(false);
    counts.connectors = database.connectors.CountEntries(false);
    for (int32_t s = 1; s <= database.specs.Count(true); ++s) {
        if (SpecInfo* spec = database.specs.GetSpec(s, true)) {
            ++counts.specifications;
            counts.specRules += spec->rules.Count();
        }
    }
    // The pointer is tested in the loop condition, so a database without suppliers counts no lists
    // and no prices. Supplier and list slots may be empty, so only lists that exist are counted.
    for (int32_t n = 1; database.suppliers && n <= database.suppliers->GroupSlots(); ++n) {
        SupplierGroup* group = database.suppliers->GetGroup(n, true);
        for (int32_t m = 1; group && m <= group->PriceListSlots(); ++m) {
            if (PriceList* list = group->GetPriceList(m, true)) {
                ++counts.priceLists;
                counts.prices += list->products.Count();
            }
        }
    }
    // Both kinds of times go into the same two totals. A table moved from fabrication to
    // installation would therefore not change the counts.
    for (TimesTableDatabase* times : {database.fabricationTimes, database.installationTimes}) {
        for (int32_t n = 1; times && n <= times->Slots(); ++n) {
            if (TimesTable* made = times->Get(n, true)) {
                ++counts.timesTables;
                counts.times += made->products.Count();
            }
        }
    }
    for (int32_t n = 1; database.ancillaries && n <= database.ancillaries->SlotCount(); ++n)
        counts.ancillaries += database.ancillaries->GetAncillary(n, true) ? 1 : 0;
    for (int32_t i = 0; i < database.machines.Count(); ++i) {
        if (MachineInfo* machine = database.machines.At(i)) {
            ++counts.machines;
            counts.tools += machine->tools.Count();
        }
    }
    if (EstimatingInfo* setup = database.estimating) {
        // As with the times, fabrication and installation rates share one total. Places in these
        // lists may be null, so the list's own Count would give too many.
        for (DynPtrArray<LabourRateInfo>* list : {&setup->fabricationRates,
                                                  &setup->installationRates}) {
            for (int32_t place = 0; place < list->Count(); ++place)
                counts.labourRates += list->At(place) ? 1 : 0;
        }
    }
    if (ServicingInfo* services = database.services) {
        counts.services = services->services.GetCount();
        // Adds up the sizing sets of all services. The service total above comes from GetCount,
        // while this loop still tests each place for null.
        for (int32_t i = 0; i < services->services.GetCount(); ++i)
            if (ServiceType* service = services->services.GetAt(i))
                counts.sizingSets += service->constraints.Count();
        for (int32_t i = 0; i < services->scripts.templates.Count(); ++i) {
            SystemDef* made = services->scripts.templates.At(i);
            if (!made)
                continue;
            ++counts.templates;
            counts.tabs += made->tabs.Count();
            // The tab total above includes null places, but a null tab adds no buttons.
            for (int32_t t = 0; t < made->tabs.Count(); ++t)
                counts.buttons += made->tabs.At(t) ? made->tabs.At(t)->buttons.Count() : 0;
        }
    }
    return counts;
}

// One line for each count that differs, this object's value first: 12 gauges here and 11 in other
// give "gauges: 12, against 11". The text is empty when all counts agree, which says that the
// sizes match and not that the contents do.
VokText StarterCounts::Differences(const StarterCounts& other) const
{
    // Pairs each count with its label. A count added to StarterCounts has to be given a row here
    // as well, or a difference in it would go unnoticed.
    const struct { const char16_t* what; int32_t mine; int32_t theirs; } rows[] = {
        {u"materials", materials, other.materials},
        {u"gauges", gauges, other.gauges},
        {u"sheet sizes", sheetSizes, other.sheetSizes},
        {u"seams", seams, other.seams},
        {u"notches", notches, other.notches},
        {u"connectors", connectors, other.connectors},
        {u"specifications", specifications, other.specifications},
        {u"specification rules", specRules, other.specRules},
        {u"templates", templates, other.templates},
        {u"tabs", tabs, other.tabs},
        {u"buttons", buttons, other.buttons},
        {u"services", services, other.services},
        {u"service sizing sets", sizingSets, other.sizingSets},
        {u"price lists", priceLists, other.priceLists},
        {u"prices", prices, other.prices},
        {u"times tables", timesTables, other.timesTables},
        {u"times", times, other.times},
        {u"ancillaries", ancillaries, other.ancillaries},
        {u"machines", machines, other.machines},
        {u"machine tools", tools, other.tools},
        {u"labour rates", labourRates, other.labourRates},
    };
    VokText out;
    for (const auto& row : rows) {
        if (row.mine != row.theirs)
            out.AppendFormat(u"%s: %i, against %i\n", row.what, int(row.mine), int(row.theirs));
    }
    return out;
}
