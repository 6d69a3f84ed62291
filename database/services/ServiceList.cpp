/*
 * Keeps the services in one array and finds them by linear search, passing over null slots. The id
 * counter is brought up to date from the ids present before services are removed or cleared, and
 * again after a copy or a read, so that ids placed in the public array directly are also taken
 * into account. Lookups by name or by likeness return a service id, with -1 for none, while
 * FindService and GetEntry return a pointer or null.
 */
#include "database/services/ServiceList.h"

#include <climits>

#include "core/UiText.h"
#include "database/services/ServiceType.h"
#include "persist/StoredObjectList.h"
#include "persist/StoreArchive.h"

ServiceList::ServiceList() = default;

ServiceList::~ServiceList() = default;

Storable* ServiceList::Create()
{
    return new ServiceList();
}

ServiceType*& ServiceList::GetAt(int32_t index)
{
    if (index >= 0 && index < services.Count())
        return services.At(index);
    // The slot is handed out as a writable reference, so it is set back to null on each such call;
    // whatever a caller stored there is lost and does not reach the list.
    static ServiceType* emptySlot = nullptr;
    emptySlot = nullptr;
    return emptySlot;
}

int32_t ServiceList::IndexOf(int32_t serviceId) const
{
    for (int32_t i = 0; i < services.Count(); ++i) {
        const ServiceType* service = services.Items()[i];
        if (service && service->id == serviceId)
            return i;
    }
    return -1;
}

ServiceType* ServiceList::FindService(int32_t serviceId) const
{
    const int32_t at = IndexOf(serviceId);
    return at >= 0 ? services.Items()[at] : nullptr;
}

int32_t ServiceList::GetHighestId() const
{
    int32_t highest = 0;
    for (int32_t i = 0; i < services.Count(); ++i) {
        const ServiceType* service = services.Items()[i];
        if (service && service->id > highest)
            highest = service->id;
    }
    return highest;
}

void ServiceList::RaiseIdCounter()
{
    const int32_t highest = GetHighestId();
    // With ids 3 and 7 and a counter of 5 the counter becomes 8; with a highest id of 4 it stays
    // 5. The INT_MAX test keeps the addition from overflowing.
    if (highest >= m_nextId && highest < INT_MAX)
        m_nextId = highest + 1;
    if (m_nextId < 1)
        m_nextId = 1;
}

int32_t ServiceList::AddNew()
{
    RaiseIdCounter();
    const int32_t id = m_nextId;
    services.InsertAt(new ServiceType(id, UiText(136)), -1);
    if (id < INT_MAX)
        m_nextId = id + 1;
    return id;
}

int32_t ServiceList::Remove(int32_t serviceId)
{
    // The counter keeps the removed id from being handed out again.
    RaiseIdCounter();
    const int32_t at = IndexOf(serviceId);
    if (at < 0)
        return 0;
    services.RemoveAt(at, true);
    return 1;
}

void ServiceList::Clear()
{
    // Has to come before the deletion: afterwards the highest id would read as 0 and ids above the
    // counter would be forgotten.
    RaiseIdCounter();
    services.DeleteAll();
}

ServiceEntry* ServiceList::GetEntry(int32_t serviceId, int32_t serviceTypeId) const
{
    const ServiceType* service = FindService(serviceId);
    return service ? service->GetEntry(serviceTypeId) : nullptr;
}

int32_t ServiceList::FindByName(const char16_t* serviceName, const char16_t* group) const
{
    const char16_t* wanted = serviceName ? serviceName : u"";
    int32_t nameOnly = -1;
    for (int32_t i = 0; i < services.Count(); ++i) {
        const ServiceType* service = services.Items()[i];
        if (!service || !service->name.EqualsNoCase(wanted))
            continue;
        // Without a group the first service of that name is enough. With one, the search goes on
        // past services of other groups, and each of those replaces the fallback.
        if (!group || service->prefix.EqualsNoCase(group))
            return service->id;
        nameOnly = service->id;
    }
    return nameOnly;
}

// A match in the candidate's own group ends the search at once. In modes other than 1 the first
// match from another group is kept as a fallback; in mode 1 such a match is ignored. matchValue is
// written only when a service is found.
int32_t ServiceList::FindMatch(const ServiceType& candidate, int32_t mode,
                               int32_t* matchValue) const
{
    int32_t remembered = -1;
    int32_t rememberedValue = 0;
    for (int32_t i = 0; i < services.Count(); ++i) {
        const ServiceType* service = services.Items()[i];
        if (!service)
            continue;
        const int32_t value = service->Matches(candidate, mode);
        if (value == 0)
            continue;
        if (service->prefix.EqualsExact(candidate.prefix)) {
            if (matchValue)
                *matchValue = value;
            return service->id;
        }
        if (mode != 1 && remembered < 0) {
            remembered = service->id;
            rememberedValue = value;
        }
    }
    if (remembered >= 0 && matchValue)
        *matchValue = rememberedValue;
    return remembered;
}

int32_t ServiceList::CollectGroups(DynPtrArray<VokText>& texts, bool withUngrouped) const
{
    int32_t added = 0;
    bool anyUngrouped = false;
    for (int32_t i = 0; i < services.Count(); ++i) {
        const ServiceType* service = services.Items()[i];
        // A null slot counts as an ungrouped service here.
        if (!service || service->prefix.IsEmpty()) {
            anyUngrouped = true;
            continue;
        }
        bool known = false;
        // Texts the caller passed in are checked too, so a group already listed is neither
        // repeated nor counted.
        for (int32_t j = 0; j < texts.Count() && !known; ++j)
            known = texts.At(j) && texts.At(j)->EqualsExact(service->prefix);
        if (!known) {
            texts.InsertAt(new VokText(service->prefix), -1);
            ++added;
        }
    }
    if (texts.Count() > 1) {
        // Natural order, digit runs as numbers (insertion sort: lists are short).
        for (int32_t i = 1; i < texts.Count(); ++i) {
            for (int32_t j = i; j > 0; --j) {
                VokText* a = texts.At(j - 1);
                VokText* b = texts.At(j);
                if (!a || !b || a->CompareNatural(*b, true, false) <= 0)
                    break;
                texts.At(j - 1) = b;
                texts.At(j) = a;
            }
        }
    }
    // Put in after the sort so that the heading stays first; it is not part of the returned count.
    if (withUngrouped && anyUngrouped && added > 0)
        texts.InsertAt(new VokText(UiText(4644)), 0);
    return added;
}

void ServiceList::Copy(const ServiceList& other)
{
    if (&other == this)
        return;
    services.DeleteAll();
    for (int32_t i = 0; i < other.services.Count(); ++i) {
        const ServiceType* service = other.services.Items()[i];
        if (service)
            services.InsertAt(service->Clone(), -1);
    }
    // The counter takes the larger of the two values and never drops, so ids this list gave out
    // earlier stay used.
    if (other.m_nextId > m_nextId)
        m_nextId = other.m_nextId;
    RaiseIdCounter();
}

void ServiceList::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, services);
    // The id counter, after the services: readers that know none skip it,
    // and files without it start from the ids they hold.
    archive.NextSection();
    int32_t counter = archive.IsReading() ? 0 : m_nextId;
    archive.Transfer(counter);
    archive.EndObject();
    if (archive.IsReading()) {
        // A counter of 0 with a highest loaded id of 12 becomes 1 here and 13 after the raise.
        m_nextId = counter < 1 ? 1 : counter;
        RaiseIdCounter();
    }
}
