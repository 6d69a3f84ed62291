// The class registrations of the database and the records its files carry.
#include "database/VokDatabase.h"

#include "database/BreakpointTable.h"
#include "database/ConnectorDatabase.h"
#include "database/ConversionTable.h"
#include "database/CutoutDatabase.h"
#include "database/CurrencyInfo.h"
#include "database/CNotchInfo.h"
#include "database/CustomTakeOffInfo.h"
#include "database/DbHolderSections.h"
#include "database/DbLocker.h"
#include "database/DiameterAdjustTable.h"
#include "database/DiameterInfo.h"
#include "database/LayerDatabase.h"
#include "database/LocalSettings.h"
#include "database/MaintainedInfo.h"
#include "database/SeamInfo.h"
#include "database/SetupInfo.h"
#include "database/StreamLineInfo.h"
#include "database/TakeOffInfo.h"
#include "database/UserInterfaceOptions.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/ancillaries/AncillaryDatabase.h"
// Splitter section and its entries.
#include "database/ancillaries/SplitterDatabase.h"
// Damper section and its entries.
#include "database/ancillaries/DamperDatabase.h"
// Silencers and their pods.
#include "database/silencers/SilencerDatabase.h"
// Insulation facings and their textures.
#include "database/ancillaries/InsulationFacing.h"
// Catalogue tables of items.
#include "database/losses/ResistanceLink.h"
#include "database/cad/CatLibList.h"
#include "database/cad/MelquorInfo.h"
// The item cache of the service buttons.
#include "database/services/CacheItem.h"
#include "database/services/IdRepository.h"
// Service templates, their tabs, product groups and buttons.
#include "database/services/SystemDef.h"
// The template collection, type lists, frame layout list and line styles.
#include "database/services/ScriptManager.h"
// Design defaults, annotation options and the CAD layer scheme of services.
#include "database/services/ServiceDesignClasses.h"
// Services, the service list and the services database.
#include "database/services/ServiceType.h"
// Job sections.
#include "database/SectionDatabase.h"
#include "database/NotesInfo.h"
#include "design/DesignClasses.h"
// Item library folders.
#include "job/batch/StoredNestingOptions.h"
#include "job/itemlib/ItemDirectories.h"
#include "estimating/EstimatingClasses.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Section.h"
#include "persist/StorableRegistry.h"
#include "reports/designers/CustomOrderList.h"
#include "views/opengl/OpenGLInfo.h"
#include "views/settings/ViewerInfo.h"

namespace {

struct DatabaseClass
{
    uint32_t id;
    const char16_t* name;
    StorableFactory make;
};

// In registration order. The classes of later subsystems (materials,
// machines and tools, leads, connectors' and seams' records, ancillaries,
// specifications, estimating, services, design lines, viewer settings and
// the rest) take their rows between these as they are built; the script
// properties of InsulationInfo, CatItemEntry and CatLibList are attached
// right after those three classes register.
const DatabaseClass kClasses[] = {
    {VokDatabase::ClassIdValue, u"VokDatabase", &VokDatabase::Create},
    {SetupInfo::ClassIdValue, u"SetupInfo", &SetupInfo::Create},
    {NotesInfo::ClassIdValue, u"NotesInfo", &NotesInfo::Create},
    {MaterialDatabase::ClassIdValue, u"MaterialDatabase", &MaterialDatabase::Create},
    {MaterialDef::ClassIdValue, u"MaterialDef", &MaterialDef::Create},
    {GaugeDef::ClassIdValue, u"GaugeDef", &GaugeDef::Create},
    {DiameterAdjustTable::ClassIdValue, u"DiameterAdjustTable", &DiameterAdjustTable::Create},
    {FacingDatabase::ClassIdValue, u"FacingDatabase", &FacingDatabase::Create},
    {InsulationFacing::ClassIdValue, u"InsulationFacing", &InsulationFacing::Create},
    {TextureInfo::ClassIdValue, u"TextureInfo", &TextureInfo::Create},
    {StreamLineInfo::ClassIdValue, u"StreamLineInfo", &StreamLineInfo::Create},
    {SeamDatabase::ClassIdValue, u"SeamDatabase", &SeamDatabase::Create},
    {NotchDatabase::ClassIdValue, u"NotchDatabase", &NotchDatabase::Create},
    {SeamInfo::ClassIdValue, u"SeamInfo", &SeamInfo::Create},
    {OversizeStruct::ClassIdValue, u"OversizeStruct", &OversizeStruct::Create},
    {CNotchInfo::ClassIdValue, u"CNotchInfo", &CNotchInfo::Create},
    {TakeOffInfo::ClassIdValue, u"TakeOffInfo", &TakeOffInfo::Create},
    {ConnectorDatabase::ClassIdValue, u"ConnectorDatabase", &ConnectorDatabase::Create},
    {ConnectorInfo::ClassIdValue, u"ConnectorInfo", &ConnectorInfo::Create},
    {RectangularConnector::ClassIdValue, u"RectangularConnector", &RectangularConnector::Create},
    {CircularConnector::ClassIdValue, u"CircularConnector", &CircularConnector::Create},
    {OvalConnector::ClassIdValue, u"OvalConnector", &OvalConnector::Create},
    {CutoutInfo::ClassIdValue, u"CutoutInfo", &CutoutInfo::Create},
    {CutoutDatabase::ClassIdValue, u"CutoutDatabase", &CutoutDatabase::Create},
    {SpecInfo::ClassIdValue, u"SpecInfo", &SpecInfo::Create},
    {SpecDatabase::ClassIdValue, u"SpecDatabase", &SpecDatabase::Create},
    {SpecCause::ClassIdValue, u"SpecCause", &SpecCause::Create},
    {SpecEffect::ClassIdValue, u"SpecEffect", &SpecEffect::Create},
    {SpecCauseEffect::ClassIdValue, u"SpecCauseEffect", &SpecCauseEffect::Create},
    {DiameterInfo::ClassIdValue, u"DiameterInfo", &DiameterInfo::Create},
    {OvalDiameterEntry::ClassIdValue, u"OvalDiameterEntry", &OvalDiameterEntry::Create},
    {OvalDiameterSet::ClassIdValue, u"OvalDiameterSet", &OvalDiameterSet::Create},
    {OvalDiameters::ClassIdValue, u"OvalDiameters", &OvalDiameters::Create},
    {SpecData::ClassIdValue, u"SpecData", &SpecData::Create},
    {SpecDefLen::ClassIdValue, u"SpecDefLen", &SpecDefLen::Create},
    {StiffenerDatabase::ClassIdValue, u"StiffenerDatabase", &StiffenerDatabase::Create},
    {SupportDatabase::ClassIdValue, u"SupportDatabase", &SupportDatabase::Create},
    {ResistanceLink::ClassIdValue, u"ResistanceLink", &ResistanceLink::Create},
    {ResistanceLinkInfo::ClassIdValue, u"ResistanceLinkInfo", &ResistanceLinkInfo::Create},
    {SplitterDatabase::ClassIdValue, u"SplitterDatabase", &SplitterDatabase::Create},
    {AirturnDatabase::ClassIdValue, u"AirturnDatabase", &AirturnDatabase::Create},
    {ResistanceInfo::ClassIdValue, u"ResistanceInfo", &ResistanceInfo::Create},
    {MaintainedInfo::ClassIdValue, u"MaintainedInfo", &MaintainedInfo::Create},
    {BreakpointTable::ClassIdValue, u"BreakpointTable", &BreakpointTable::Create},
    {CurrencyInfo::ClassIdValue, u"CurrencyInfo", &CurrencyInfo::Create},
    {MelquorInfo::ClassIdValue, u"MelquorInfo", &MelquorInfo::Create},
    {UserInterfaceOptions::ClassIdValue, u"UserInterfaceOptions", &UserInterfaceOptions::Create},
    {CustomTakeOffInfo::ClassIdValue, u"CustomTakeOffInfo", &CustomTakeOffInfo::Create},
    {ConversionTable::ClassIdValue, u"ConversionTable", &ConversionTable::Create},
    {LocalSettings::ClassIdValue, u"LocalSettings", &LocalSettings::Create},
    {DbLockHistory::ClassIdValue, u"DbLockHistory", &DbLockHistory::Create},
    {DbLocker::ClassIdValue, u"DbLocker", &DbLocker::Create},
    {ItemSectionInfo::ClassIdValue, u"ItemSectionInfo", &ItemSectionInfo::Create},
    {SectionDatabase::ClassIdValue, u"SectionDatabase", &SectionDatabase::Create},
};

} // namespace

void RegisterDatabaseClasses()
{
    // Registering twice (tests, a second start-up step) adds nothing.
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const DatabaseClass& c : kClasses) {
        if (!registry->HasClass(c.id))
            RegisterStorableClass(registry, c.make, c.id, c.name);
    }
    // The set-up, the profiles, and the machines with their tools, which the
    // database reads from their own folders.
    VokDatabase::RegisterStoredClasses();
    // The nesting options, read from their own file.
    StoredNestingOptions::RegisterStoredClass();
    // Cut-out outlines are stored as flat-part sections of profile elements.
    Section::RegisterStoredClass();
    Def::RegisterStoredClasses();
    // Layer database and its layers.
    if (!registry->HasClass(LayerDatabase::ClassIdValue))
        RegisterStorableClass(registry, &LayerDatabase::Create, LayerDatabase::ClassIdValue,
                              u"LayerDatabase");
    if (!registry->HasClass(LayerInfo::ClassIdValue))
        RegisterStorableClass(registry, &LayerInfo::Create, LayerInfo::ClassIdValue, u"LayerInfo");
    DrawAttrib::RegisterStoredClass();
    // Column layouts with their columns and print properties.
    CustomOrderList::RegisterStoredClass();
    // Ancillary parts, kit content and product size tables.
    AncillaryPart::RegisterStoredClasses();
    // The ancillary section and the estimating tables.
    if (!registry->HasClass(AncillaryDatabase::ClassIdValue))
        RegisterStorableClass(registry, &AncillaryDatabase::Create, AncillaryDatabase::ClassIdValue,
                              u"AncillaryDatabase");
    RegisterEstimatingClasses();
    // Splitter entries.
    if (!registry->HasClass(SplitterInfo::ClassIdValue))
        RegisterStorableClass(registry, &SplitterInfo::Create, SplitterInfo::ClassIdValue,
                              u"SplitterInfo");
    // The damper section and its entries.
    if (!registry->HasClass(DamperDatabase::ClassIdValue))
        RegisterStorableClass(registry, &DamperDatabase::Create, DamperDatabase::ClassIdValue,
                              u"DamperDatabase");
    if (!registry->HasClass(DamperInfo::ClassIdValue))
        RegisterStorableClass(registry, &DamperInfo::Create, DamperInfo::ClassIdValue,
                              u"DamperInfo");
    // The silencer section, its silencers and pods.
    if (!registry->HasClass(SilencerDatabase::ClassIdValue))
        RegisterStorableClass(registry, &SilencerDatabase::Create, SilencerDatabase::ClassIdValue,
                              u"SilencerDatabase");
    if (!registry->HasClass(SilencerInfo::ClassIdValue))
        RegisterStorableClass(registry, &SilencerInfo::Create, SilencerInfo::ClassIdValue,
                              u"SilencerInfo");
    if (!registry->HasClass(SilencerPodInfo::ClassIdValue))
        RegisterStorableClass(registry, &SilencerPodInfo::Create, SilencerPodInfo::ClassIdValue,
                              u"SilencerPodInfo");
    // The item cache of the service buttons.
    if (!registry->HasClass(CacheItem::ClassIdValue))
        RegisterStorableClass(registry, &CacheItem::Create, CacheItem::ClassIdValue, u"CacheItem");
    if (!registry->HasClass(DimInfo::ClassIdValue))
        RegisterStorableClass(registry, &DimInfo::Create, DimInfo::ClassIdValue, u"DimInfo");
    // Service templates, their tabs, product groups and buttons.
    RegisterServiceTemplateClasses();
    // The template collection, type lists, frame layout list and line styles.
    RegisterServiceCollectionClasses();
    // Design defaults, annotation options and the CAD layer scheme of services.
    RegisterServiceDesignClasses();
    // Services, the service list and the services database.
    RegisterServiceClasses();
    // The design lines and design objects that services and jobs hold.
    RegisterDesignClasses();
    // The button and product id catalogue.
    RegisterIdRepositoryClasses();
    // OpenGL options, with the font they carry.
    OpenGLInfo::RegisterStoredClass();
    // Viewer settings with their colours and drawing styles.
    ViewerInfo::RegisterStoredClasses();
    // Catalogue tables, their entries, columns and models.
    CatLibList::RegisterStoredClasses();
    // The item library's folder records.
    ItemDirectories::RegisterStoredClasses();
}
