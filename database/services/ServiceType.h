// ServiceType: one service of the shop: its template, specifications, fluid,
// CAD layer entries per service type and the design defaults used when its
// lines are drawn, sized, annotated and filled. Found by its service id.
#ifndef VOK_DATABASE_SERVICES_SERVICETYPE_H
#define VOK_DATABASE_SERVICES_SERVICETYPE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "database/DbLocker.h"
#include "database/services/DesignAnnotation.h"
#include "database/services/DesignItemInfo.h"
#include "database/services/DesignLineStyles.h"
#include "database/services/DesignUnits.h"
#include "design/ButtonLookupTable.h"
#include "design/OffsetBreakPointTable.h"
#include "item/CustomType.h"

class ButtonItemRequest;
class DatabaseConverter;
class DesignConstraints;
class ItemStruct;
class ServiceEntry;
class ServicingInfo;
class SystemDef;
class VokDatabase;
class XMLNode;

class ServiceType : public CustomType
{
public:
    static constexpr uint32_t ClassIdValue = 7080202;
    static constexpr int32_t DefaultSummaryCount = 16;
    // Item category bits a service gives its specifications to.
    static constexpr uint32_t SpecifiedCategories = 0x1B39E;

    explicit ServiceType(int32_t serviceId = 0, const char16_t* serviceName = nullptr);
    ServiceType(const ServiceType&) = delete;
    ServiceType& operator=(const ServiceType&) = delete;
    ~ServiceType() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void CopyFrom(const ServiceType& other);
    ServiceType* Clone() const;

    int32_t FindEntryIndex(int32_t serviceTypeId) const;
    ServiceEntry* GetEntry(int32_t serviceTypeId) const;
    // Position of the entry, appending one when none exists.
    int32_t AddEntry(int32_t serviceTypeId);
    // By name, letter case ignored.
    int32_t FindTerminalStyleIndex(const char16_t* styleName) const;
    TerminalStyleDef* FindTerminalStyle(const char16_t* styleName) const;
    // Every enabled lookup entry of the code, in table order.
    void CollectButtonLookups(const char16_t* code, DynPtrArray<ButtonLookupEntry>& out) const;
    VokText GetDescription(bool withGroup, bool withOwner) const;
    // Services of another database: 0 no match, 1 the same, 2 the other is
    // a newer version. Mode 1 also compares the design data.
    int32_t Matches(const ServiceType& other, int32_t mode) const;
    bool Equals(const ServiceType* other) const;
    // Equivalent to a service of another database: same name and group;
    // an owned or versioned service then by owner and version, any other by
    // its specifications, template, kinds, fluid, design tables and entries.
    bool IsEquivalent(VokDatabase* database, VokDatabase* otherDatabase, const ServiceType& other,
                      uint32_t flags) const;
    // Counts what an owned service refers to: the service types of its
    // entries, its main specification, its fluid and its carried defaults.
    void UpdateReferences(VokDatabase* database);
    // Turns the service type ids of the entries, both specifications, the
    // fluid and the carried defaults into those of the converter's target;
    // 1 when all but the carried defaults converted.
    int32_t ConvertReferences(DatabaseConverter& converter);
    // Replaces root with a "folder" element of one tab of the service's
    // template and its buttons; 0 (nothing written) when the template or
    // the tab is missing.
    int32_t ExportTabXml(XMLNode*& root, const char16_t* tabName, ServicingInfo& services) const;
    // Gives an item the service and its specifications; 0 without item or
    // template.
    int32_t ApplyToItem(const SystemDef* systemDef, ItemStruct* item, bool takeOff) const;
    // A new item from the first entry of a button of the request's code that
    // fits the request and loads and sets up; null with the reason in
    // message (when given).
    ItemStruct* CreateItemForButton(const ButtonItemRequest& request, const SystemDef* systemDef,
                                    VokText* message) const;
    void GetSummaryLines(DynPtrArray<VokText>& lines) const;
    void ResetSummarySelection();

    // Base fields in use: id, name, source (the source tag), prefix (the
    // group) and extraText (the further text).
    VokText& Group() { return prefix; }
    VokText& SourceTag() { return source; }
    VokText& FurtherText() { return extraText; }

    VokText secondText;
    OffsetBreakPointTable offsetRules;
    ButtonLookupTable buttonLookups;
    DynPtrArray<DesignConstraints> constraints{true};
    DesignLineCarryOver carryOver;
    DesignAnnotationOptions annotation;
    DesignUnits units;
    DynArray<int32_t> summarySelection;
    DynPtrArray<TerminalStyleDef> terminalStyles{true};
    DynPtrArray<DropIntoFallStyleDef> dropIntoFallStyles{true};
    RiseFallSymbols riseFall;
    // Design objects kept with the service, held as stored.
    DynPtrArray<Storable> designObjects{true};
    DynPtrArray<ServiceEntry> entries{true};
    int32_t templateId = 0;
    int32_t mainSpecification = 0;
    int32_t insulationSpecification = 0;
    int32_t flowKind = 0;
    int32_t category = 1;
    int32_t fluidId = 0;
    int32_t furtherValue1 = 0;
    int32_t furtherValue2 = 0;
    int32_t angleToleranceFlag = 0;
    int32_t furtherValue3 = 1;
    DbLocker owner;
    RGBColour colour;
};

// Registers the services, their entries and list, the services database and
// the design line tables a service holds.
void RegisterServiceClasses();

#endif
