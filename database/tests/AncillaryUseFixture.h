// A database in use with its own ancillary section, supplier price lists,
// times tables and labour rates, for the kit and valuation tests.
#ifndef VOK_DATABASE_TESTS_ANCILLARYUSEFIXTURE_H
#define VOK_DATABASE_TESTS_ANCILLARYUSEFIXTURE_H

#include <initializer_list>
#include <utility>

#include "database/ancillaries/AncillaryDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "estimating/TimesTableDatabase.h"

// The constructor points five sections of the installed database at this object's own members, and
// the destructor puts the former pointers back. Code that reaches the sections through the
// database therefore sees what the test adds, for as long as this object lives. Add parts first,
// since kits and entries refer to them by number.
class AncillaryUse
{
public:
    explicit AncillaryUse(bool imperial = false) : installed(imperial)
    {
        VokDatabase& db = installed.Database();
        // Read before the five assignments below overwrite them. The values go in by position, so
        // their order must match the fields of Saved.
        m_saved = {db.ancillaries, db.suppliers, db.fabricationTimes, db.installationTimes,
                   db.estimating};
        db.ancillaries = &parts;
        db.suppliers = &suppliers;
        db.fabricationTimes = &fabTimes;
        db.installationTimes = &installTimes;
        db.estimating = &estimating;
    }
    ~AncillaryUse()
    {
        VokDatabase& db = installed.Database();
        // This body runs before the members are destroyed, so the database stops pointing at them
        // while they still exist.
        db.ancillaries = m_saved.ancillaries;
        db.suppliers = m_saved.suppliers;
        db.fabricationTimes = m_saved.fabricationTimes;
        db.installationTimes = m_saved.installationTimes;
        db.estimating = m_saved.estimating;
    }

    // A new part in the section; its number through number.
    AncillaryPart* Add(int32_t classCode, const char16_t* name, int32_t* number = nullptr)
    {
        AncillaryPart* part = new AncillaryPart(classCode, name);
        int32_t n = parts.AddAncillary(part);
        if (number)
            *number = n;
        return part;
    }

    // A kit of one break (mode 0) holding the members (number, quantity).
    AncillaryPart* Kit(const char16_t* name, std::initializer_list<std::pair<int32_t, int32_t>>
                                                 members, int32_t* number = nullptr)
    {
        AncillaryPart* kit = Add(AncillaryPart::KitClass, name, number);
        // An insert position of -1 appends, so the members keep the order in which the caller
        // lists them.
        AncillaryKitBreak* brk = new AncillaryKitBreak();
        for (auto& m : members)
            brk->entries.InsertAt(Entry(m.first, m.second), -1);
        kit->kitBreaks.InsertAt(brk, -1);
        return kit;
    }

    AncillaryEntry* Entry(int32_t number, int32_t quantity)
    {
        // The entry copies the class code of the part it names, or 0 if the number names none, so
        // the part must be in the section beforehand.
        AncillaryPart* target = parts.GetAncillary(number, true);
        AncillaryEntry* entry = new AncillaryEntry(target ? target->classCode : 0);
        entry->ancillaryIndex = number;
        entry->quantity = quantity;
        return entry;
    }

    // Group 1, list 1 keyed by product code; the part priced from it.
    PriceList& CodePriceList(AncillaryPart& part)
    {
        // Only the first call makes the group and the list. Later calls return the same list, so
        // the prices of several parts stand side by side in it.
        if (suppliers.GroupSlots() == 0) {
            SupplierGroup* group = new SupplierGroup();
            group->name = u"Trade";
            suppliers.AddGroup(group);
            PriceList* list = new PriceList();
            list->kind = PriceList::KindProducts;
            list->name = u"Fixings";
            group->AddPriceList(list);
        }
        part.supplierGroupIndex = 1;
        part.priceListIndex = 1;
        return *suppliers.GetPriceList(1, 1, true);
    }

    // Table 1 of the fabrication or installation times, keyed by code.
    TimesTable& CodeTimes(bool fabrication, const char16_t* code, double minutes,
                          bool perLength)
    {
        TimesTableDatabase& db = fabrication ? fabTimes : installTimes;
        // The table is made once for each of the two databases, and each further call adds a line
        // to it. No part is linked here: the test sets fabTableIndex or installTableIndex to 1
        // itself.
        if (db.Slots() == 0) {
            TimesTable* table = new TimesTable(UnitCode(0x20100));
            table->kind = TimesTable::KindProduct;
            table->name = u"Times";
            db.Add(table);
        }
        TimesTable& table = *db.GetTable(1, true);
        ProductEntry* line = new ProductEntry(VokText(code), 1);
        line->GetPrice(0) = minutes;
        // With the flag set the minutes count per length instead of per piece: 0.5 at a length of
        // 8 gives 4, whatever the number of pieces.
        line->GetPerLength(0) = perLength ? 1 : 0;
        table.products.InsertAt(line, -1);
        return table;
    }

    // Declared first, so it exists before the sections that are hooked into it and is destroyed
    // after them.
    InstalledDatabase installed;
    AncillaryDatabase parts;
    SupplierGroupDatabase suppliers;
    TimesTableDatabase fabTimes{u"Fabrication"};
    TimesTableDatabase installTimes{u"Installation"};
    EstimatingInfo estimating;

private:
    struct Saved
    {
        AncillaryDatabase* ancillaries;
        SupplierGroupDatabase* suppliers;
        TimesTableDatabase* fabricationTimes;
        TimesTableDatabase* installationTimes;
        EstimatingInfo* estimating;
    };
    Saved m_saved{};
};

#endif
