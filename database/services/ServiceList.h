// ServiceList: the services of the database in creation order, each found by
// its service id; new ids come from a counter that only grows, so the id of a
// deleted service is never handed to another one.
#ifndef VOK_DATABASE_SERVICES_SERVICELIST_H
#define VOK_DATABASE_SERVICES_SERVICELIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "item/CustomType.h"

class DatabaseConverter;
class ServiceEntry;
class ServiceType;
class ServicingInfo;
class XMLNode;

class ServiceList : public CustomType
{
public:
    static constexpr uint32_t ClassIdValue = 7080203;

    ServiceList();
    ServiceList(const ServiceList&) = delete;
    ServiceList& operator=(const ServiceList&) = delete;
    ~ServiceList() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    // Count and services, then the id counter in a section of its own.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t GetCount() const { return services.Count(); }
    // Out of range: a shared empty slot.
    ServiceType*& GetAt(int32_t index);
    int32_t IndexOf(int32_t serviceId) const;
    ServiceType* FindService(int32_t serviceId) const;
    int32_t GetHighestId() const;
    // Appends a service with an id above every id the list has held; its id.
    int32_t AddNew();
    int32_t Remove(int32_t serviceId);
    void Clear();
    ServiceEntry* GetEntry(int32_t serviceId, int32_t serviceTypeId) const;
    // Name ignoring case; with a group, the first full match, else the last
    // name-only match; -1 for none.
    int32_t FindByName(const char16_t* serviceName, const char16_t* group) const;
    int32_t FindMatch(const ServiceType& candidate, int32_t mode, int32_t* matchValue) const;
    // Hands every service of the other list to the converter; the number it
    // converted.
    int32_t ConvertAll(DatabaseConverter& converter, const ServiceList& other) const;
    // Groups of the services, sorted naturally; the number added.
    int32_t CollectGroups(DynPtrArray<VokText>& texts, bool withUngrouped) const;
    void Copy(const ServiceList& other);
    // Replaces root with a "folders" tree: groups in order of first use,
    // their services, and the tabs of each service's template. Services
    // without a template are left out.
    int32_t ExportXml(XMLNode*& root, ServicingInfo& servicing) const;
    // The lowest id the next new service may take.
    int32_t NextId() const { return m_nextId; }

    DynPtrArray<ServiceType> services{true};

private:
    void RaiseIdCounter();

    int32_t m_nextId = 1;
};

#endif
