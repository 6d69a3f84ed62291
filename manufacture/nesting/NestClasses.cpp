// Registration of the persistent classes of the nest model, the cut order,
// the sheet records and the leads they carry.
#include <cstdint>

#include "geometry/flat/Nest.h"
#include "manufacture/leads/ChainBridgeLeads.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/nesting/CutOrderLink.h"
#include "manufacture/nesting/CutOrderList.h"
#include "manufacture/nesting/CutOrderPos.h"
#include "manufacture/nesting/FlangeInfo.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestRecords.h"
#include "manufacture/nesting/NestingOptions.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/nesting/StoredPartGroup.h"
#include "manufacture/sheets/RemnantInfo.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/SheetCuts.h"
#include "manufacture/sheets/ToolWork.h"
#include "persist/StorableRegistry.h"

// Enters the classes of the table in the registry, each under its id with a factory that makes an
// empty object and a name. The rows depend on no order among themselves, and calling this again
// does not enter them twice.
void nestrecords::RegisterStoredClasses()
{
    // Without a registry the whole step is passed over, including the two classes at the end.
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry)
        return;
    // The id stands first here, whereas RegisterStorableClass takes the factory before the id;
    // keep the two orders apart when changing either.
    struct Row {
        uint32_t id;
        StorableFactory factory;
        const char16_t* name;
    };
    // The table lives only during the call, but the names are string literals and the factories
    // static functions, so pointers to them stay valid afterwards. A new row needs an id of its
    // own, because a row whose id is already known is passed over.
    const Row rows[] = {
        {NestLink::ClassIdValue, &NestLink::Create, u"NestLink"},
        {IslandPosition::ClassIdValue, &IslandPosition::Create, u"IslandPosition"},
        {PartPosition::ClassIdValue, &PartPosition::Create, u"PartPosition"},
        {CutOrderLink::ClassIdValue, &CutOrderLink::Create, u"CutOrderLink"},
        {ChainedPos::ClassIdValue, &ChainedPos::Create, u"ChainedPos"},
        {BridgedPos::ClassIdValue, &BridgedPos::Create, u"BridgedPos"},
        {CutOrderPos::ClassIdValue, &CutOrderPos::Create, u"CutOrderPos"},
        {CutOrderList::ClassIdValue, &CutOrderList::Create, u"CutOrderList"},
        {NestGroup::ClassIdValue, &NestGroup::Create, u"NestGroup"},
        {MarkedText::ClassIdValue, &MarkedText::Create, u"MarkedText"},
        {UserQuery::ClassIdValue, &UserQuery::Create, u"UserQuery"},
        {MachiningOptions::ClassIdValue, &MachiningOptions::Create, u"MachiningOptions"},
        {StoredPartDef::ClassIdValue, &StoredPartDef::Create, u"StoredPartDef"},
        {StoredPartGroup::ClassIdValue, &StoredPartGroup::Create, u"StoredPartGroup"},
        {FlangeInfoPiece::ClassIdValue, &FlangeInfoPiece::Create, u"FlangeInfoPiece"},
        {FlangeInfoData::ClassIdValue, &FlangeInfoData::Create, u"FlangeInfoData"},
        {FlangedPartOptions::ClassIdValue, &FlangedPartOptions::Create, u"FlangedPartOptions"},
        {MultiTorchOptions::ClassIdValue, &MultiTorchOptions::Create, u"MultiTorchOptions"},
        {FlangedSheetInfo::ClassIdValue, &FlangedSheetInfo::Create, u"FlangedSheetInfo"},
        {ChainLeadInfo::ClassIdValue, &ChainLeadInfo::Create, u"ChainLeadInfo"},
        {BridgeLeadInfo::ClassIdValue, &BridgeLeadInfo::Create, u"BridgeLeadInfo"},
        {SheetArchive::ClassIdValue, &SheetArchive::Create, u"SheetArchive"},
        {ShearCut::ClassIdValue, &ShearCut::Create, u"ShearCut"},
        {SheetCut::ClassIdValue, &SheetCut::Create, u"SheetCut"},
        {ToolWork::ClassIdValue, &ToolWork::Create, u"ToolWork"},
        {RemnantInfo::ClassIdValue, &RemnantInfo::Create, u"RemnantInfo"},
    };
    // On a first call FlangeInfoPiece, for example, is entered under 13110002; on a second call
    // HasClass finds that id and the row is skipped.
    for (const Row& row : rows)
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.factory, row.id, row.name);
    // These two classes bring their own registration functions, which are called outside the id
    // check of the loop.
    LeadsInfo::RegisterStoredClass();
    Nest::RegisterStoredClass();
}
