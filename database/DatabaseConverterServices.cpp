// The converter's services section: the type lists, the services and the
// frame layouts, each found in the target by content or copied into it.
#include "database/DatabaseConverter.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/FrameLayoutList.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "item/CustomType.h"
#include "views/framelayout/FrameLayoutObj.h"

namespace {

// Carries type ids, services and frame layouts into the target's services section. The three
// conversions share one pattern: reuse a recorded pair, else look for a matching target entry,
// else copy the source entry in, then record the pair and change the id. A service also hands the
// converter to its own ConvertReferences, so that what it names follows it. An entry absent from
// its source list is counted in missingEntries and its id becomes 0.
constexpr int32_t kServiceReplacedText = 4785;
constexpr int32_t kFrameLayoutAddedText = 7499;

// Gives null for a database without services and for list numbers other than 0, 1, 3 and 4;
// ConvertCustomType fails on null.
CustomTypeList* ServiceTypeListOf(VokDatabase* database, int32_t list)
{
    if (!database || !database->services)
        return nullptr;
    switch (list) {
    case 0: return &database->services->statuses;
    case 1: return &database->services->serviceTypes;
    case 3: return &database->services->fluids;
    case 4: return &database->services->structureTypes;
    default: return nullptr;
    }
}

// List 4 falls under the default. Other numbers do not get this far, because ServiceTypeListOf has
// already given null for them.
int32_t ServiceTypePairList(int32_t list)
{
    switch (list) {
    case 0: return DatabaseConverter::PairCustomTypes0;
    case 1: return DatabaseConverter::PairCustomTypes1;
    case 3: return DatabaseConverter::PairCustomTypes3;
    default: return DatabaseConverter::PairCustomTypes4;
    }
}

} // namespace

int32_t DatabaseConverter::ConvertCustomType(int32_t list, int32_t& id)
{
    // Below the threshold the entries are built in, the same everywhere.
    const int32_t threshold = list == 0 ? 1 : CustomTypeList::FirstUserId;
    // In list 0 the convertible ids start at 1, so 0 and below stay as they are; the other lists
    // keep everything under FirstUserId.
    if (id < threshold)
        return 1;
    CustomTypeList* from = ServiceTypeListOf(source, list);
    CustomTypeList* into = ServiceTypeListOf(target, list);
    if (!from || !into) {
        id = 0;
        return 0;
    }
    const int32_t pairs = ServiceTypePairList(list);
    if (FindPair(pairs, id))
        return 1;
    const int32_t at = from->IndexOfId(id);
    const CustomType* entry = at >= 0 ? from->entries.Items()[at] : nullptr;
    if (!entry) {
        ++missingEntries;
        id = 0;
        return 0;
    }
    // Matched by content: the same id may name another type over there.
    int32_t found = mode == ModeAlwaysAdd ? -1 : into->FindMatch(*entry, 1);
    if (found < 0) {
        // The copy keeps its source id while that id is free in the target. If it is taken there,
        // AddCopy supplies another one.
        if (into->IndexOfId(entry->id) < 0) {
            into->entries.InsertAt(entry->Clone(), -1);
            found = entry->id;
        } else {
            found = into->AddCopy(*entry, threshold);
        }
        const int32_t added = into->IndexOfId(found);
        if (added >= 0 && MarksSource())
            into->entries.Items()[added]->source = marker;
        NoteChanged(VokDatabase::SectionServices);
    }
    RecordPair(pairs, id, found);
    id = found;
    return 1;
}

int32_t DatabaseConverter::ConvertServiceType(int32_t& id)
{
    if (id >= 0 && FindPair(PairServiceTypes, id))
        return 1;
    ServiceType* service = source && source->services ? source->services->GetService(id) : nullptr;
    if (!service || !target || !target->services) {
        // A source without a services section is a failure too, but does not count as a missing
        // entry.
        if (!service && source && source->services)
            ++missingEntries;
        id = 0;
        return 0;
    }
    ServiceList& into = target->services->services;
    int32_t code = 0;
    int32_t number = mode == ModeAlwaysAdd ? -1 : into.FindMatch(*service, mode, &code);
    ServiceType* copy = nullptr;
    if (number < 0 || code == 0) {
        number = into.AddNew();
        copy = into.FindService(number);
        if (!copy) {
            id = 0;
            return 0;
        }
        copy->CopyFrom(*service);
        // The number from AddNew is set again after CopyFrom, so that the entry keeps its target
        // id whatever was copied.
        copy->id = number;
        if (MarksSource())
            copy->source = marker;
        NoteChanged(VokDatabase::SectionServices);
    } else if (code == 2) {
        copy = into.FindService(number);
        if (!copy) {
            id = 0;
            return 0;
        }
        // Read before CopyFrom can overwrite the text: the old state decides whether the
        // replacement gets the marker or an empty source.
        const bool hadSource = !copy->source.IsEmpty();
        LogReplacement(UiText(kServiceReplacedText), copy->GetDescription(true, true).CStr(),
                       service->owner.Describe().CStr());
        copy->CopyFrom(*service);
        copy->id = number;
        if (MarksSource()) {
            if (hadSource)
                copy->source = marker;
            else
                copy->source.Clear();
        }
        NoteChanged(VokDatabase::SectionServices);
    }
    // The pair is recorded before ConvertReferences runs, so a service reached again through its
    // own references is found as a pair instead of being converted once more.
    RecordPair(PairServiceTypes, id, number);
    id = number;
    if (copy) {
        copy->ConvertReferences(*this);
    } else {
        // The same service is there: what the incoming one names comes along.
        ServiceType* scratch = service->Clone();
        // Works on a clone because converting changes numbers in place, and the source entry must
        // keep its own.
        if (scratch) {
            scratch->ConvertReferences(*this);
            delete scratch;
        }
    }
    return 1;
}

int32_t DatabaseConverter::ConvertFrameLayout(int32_t& id)
{
    FrameLayoutObj* layout =
        source && source->services ? source->services->frameLayouts.Find(id) : nullptr;
    if (!layout || !target || !target->services) {
        if (!layout && source && source->services)
            ++missingEntries;
        id = 0;
        return 0;
    }
    if (FindPair(PairFrameLayouts, id))
        return 1;
    FrameLayoutList& into = target->services->frameLayouts;
    // A copy into a fresh database takes its layouts along like any other
    // entry, so that no reference is lost.
    int32_t number = mode == ModeAlwaysAdd ? -1 : into.FindEqual(*layout, mode);
    if (number < 0) {
        FrameLayoutObj* clone = layout->Clone();
        if (!clone) {
            id = 0;
            return 0;
        }
        number = into.AddNew();
        const int32_t at = into.IndexOf(number);
        // AddNew has already made an entry under this number. The slot is held by reference, so
        // the clone replaces that entry after it is deleted and takes over its number.
        FrameLayoutObj*& slot = into.GetAt(at);
        delete slot;
        clone->entryNumber = number;
        // The description is the layout's source text.
        if (MarksSource())
            clone->description = marker;
        slot = clone;
        LogAddition(UiText(kFrameLayoutAddedText), clone->DisplayName().CStr());
        NoteChanged(VokDatabase::SectionServices);
    }
    RecordPair(PairFrameLayouts, id, number);
    id = number;
    return 1;
}
