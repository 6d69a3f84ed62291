// The main-road sheet of the manufacture tests: developed probe straights
// nested on a 2500 x 1250 sheet with leads, for a plasma machine.
#ifndef VOK_MANUFACTURE_TESTS_MAINROADSHEET_H
#define VOK_MANUFACTURE_TESTS_MAINROADSHEET_H

#include <memory>
#include <vector>

#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/tests/NestTestSupport.h"
#include "patterns/tests/ProbePattern.h"

namespace mainroad {

inline const double kSheetWidth = 2500;
inline const double kSheetHeight = 1250;

// An item of the probe straight developed at a width and length, its part
// stored copies times.
struct DevelopedItem {
    ItemStruct item;
    DevelopedItem(double width, double length, int32_t copies)
    {
        // Set before a part is added, so that the list deletes the clone stored below.
        item.storedParts.SetOwns(true);
        item.quantity = 1;
        ProbeStraight* probe = new ProbeStraight(1);
        probe->SetItem(&item);
        item.pattern = probe;
        // The dimensions must be set before Develop, which works out the parts from them.
        probe->GetDim(0)->value = width;
        probe->GetDim(2)->value = length;
        probe->Develop();
        // The probe keeps its own part and the item gets a clone. If nothing was developed, no
        // part is stored and Stored answers null.
        if (probe->parts && probe->parts->Count() > 0 && probe->parts->Items()[0])
            item.AddStoredPart(probe->parts->Items()[0]->Clone(0), 0, 0, copies, false, false,
                               false, false);
    }
    StoredPart* Stored() { return item.storedParts.Count() > 0 ? item.storedParts.Items()[0] : nullptr; }
};

inline Part* SheetOutline()
{
    Part* part = new Part();
    part->InsertIsland(nesttest::Box(Island::Outer, 0, 0, kSheetWidth, kSheetHeight));
    part->name = u"S12";
    return part;
}

// Builds the whole scene in its constructor: the machine, the developed items, then the sheet with
// its positions and leads. A test then calls Prepare and reads the built nest, for example through
// CutIslands. The database is declared first and is therefore destroyed last, after the items and
// the sheet that were made while it existed.
struct MainRoad {
    nesttest::Database db;
    // Items are held by pointer because probes and sheet positions are given addresses inside
    // them. When the vector grows, only the pointers move.
    std::vector<std::unique_ptr<DevelopedItem>> items;
    MachineInfo* machine = nullptr;
    std::unique_ptr<SheetArchive> sheet;

    MainRoad()
    {
        machine = new MachineInfo();
        machine->name = u"Plasma";
        machine->AddTool(u"Plasma torch", u"CT1")->SetItem(u"TI04", 2);
        machine->cutOrderMethod = 1;
        machine->cutOrderCorner = 0;
        machine->nestPageChoice = 1;
        machine->tableWidth = 3000;
        machine->tableHeight = 1500;
        machine->traverseRate = 20000;
        // From here the database list holds the machine, and the destructor deletes it through
        // that list. The member is only a shortcut to it.
        db.database.machines.InsertAt(machine, -1);
        // The new machine went in at the end, so Count() - 1 is its index.
        db.database.SetCurrentMachine(db.database.machines.Count() - 1, 0);

        // The copies match the places below: item 0 is placed once, items 1 and 2 twice each,
        // which makes five positions.
        items.emplace_back(new DevelopedItem(500, 1200, 1));
        items.emplace_back(new DevelopedItem(400, 600, 2));
        items.emplace_back(new DevelopedItem(300, 800, 2));
        sheet.reset(new SheetArchive(0, 0, SheetOutline(), nullptr, nullptr));
        const struct {
            int32_t item;
            double x, y;
        } places[] = {{0, 20, 20}, {1, 560, 20}, {1, 560, 640}, {2, 1000, 20}, {2, 1340, 20}};
        for (const auto& p : places)
            sheet->nestGroup.AddPosition(items[p.item]->Stored(), Point2D(p.x, p.y), 0, 1, 1, 0, 1);
        LeadsInfo leads;
        leads.leadInKind = 1;
        leads.leadOutKind = 1;
        leads.leadInLength = 8;
        leads.leadOutLength = 4;
        leads.overcut = 1;
        // The loop has to follow the placing, since it reaches only positions that are already in
        // the cut order.
        for (int32_t i = 0; i < sheet->nestGroup.CutOrder.GetCount(); ++i)
            sheet->nestGroup.CutOrder.GetPos(i)->SetLeads(&leads);
    }
    // Takes things down in order: built nests first, then the sheet, then the machines. Each
    // ReleaseBuiltNest call does its work in the loop condition and the loop ends when it answers
    // zero, so the body is empty.
    ~MainRoad()
    {
        if (sheet)
            while (sheet->ReleaseBuiltNest()) {
            }
        sheet.reset();
        db.database.machines.DeleteAll();
    }
    // Prepared for cutting; without reprocessing the cut order is kept.
    void Prepare(bool reprocess = true)
    {
        MachiningOptions options;
        options.Reprocess = reprocess ? 1 : 0;
        // The sheet is prepared for the machine before the nest is built. CutIslands reads
        // builtNest without a check, so Prepare has to succeed first.
        sheet->PrepareForMachine(machine, &options);
        ASSERT_EQ(1, sheet->BuildNest(5, machine, nullptr));
        ASSERT_NE(nullptr, sheet->builtNest);
    }
    // The built islands in cutting order.
    std::vector<Island*> CutIslands()
    {
        // The pointers lead into the built nest, so they must not be used after it is released or
        // built again.
        std::vector<Island*> out;
        for (int32_t p = 0; p < sheet->builtNest->GetCount(); ++p)
            for (int32_t i = 0; i < sheet->builtNest->PartAt(p)->Count(); ++i)
                out.push_back(sheet->builtNest->PartAt(p)->IslandAt(i));
        return out;
    }
};

} // namespace mainroad

#endif
