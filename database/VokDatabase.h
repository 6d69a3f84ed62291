// VokDatabase: the shop and design database object, and the one accessor by
// which the program reaches the database in use (the default instance, or a
// job's archived copy while one is installed).
#ifndef VOK_DATABASE_VOKDATABASE_H
#define VOK_DATABASE_VOKDATABASE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/ConnectorDatabase.h"
#include "database/CutoutDatabase.h"
#include "database/CNotchInfo.h"
#include "database/DbHolderSections.h"
#include "database/DbLogEntry.h"
#include "database/DiameterInfo.h"
#include "database/LocalSettings.h"
#include "database/SeamInfo.h"
#include "database/SetupInfo.h"
#include "database/SpecDatabase.h"
#include "database/TakeOffInfo.h"
#include "database/UserInterfaceOptions.h"
// Splitter section.
#include "database/ancillaries/SplitterDatabase.h"
#include "database/losses/ResistanceInfo.h"
#include "database/materials/MaterialDatabase.h"
#include "manufacture/machines/MachineGroup.h"
#include "persist/Storable.h"

class StoreArchive;
// Usage report of the database manager.
class UsageReport;

// Sections of other subsystems; the database holds them once they exist.
class AddressBookDatabase;
class AirturnDatabase;
class AncillaryDatabase;
class AttributeStore;
class BarCodeOptions;
class ColourInfo;
class ConnectorDatabase;
class DecoilerMachine;
class CutoutDatabase;
class DamperDatabase;
class DiameterInfo;
class DrawingDatabase;
class EstimatingInfo;
class FacingDatabase;
class IdRepository;
class LayerDatabase;
class LeadArray;
class MachineInfo;
class MelquorInfo;
class NestingOptions;
class NotesInfo;
class OpenGLInfo;
class PartNamingStore;
class ResistanceInfo;
class ResistanceLinkInfo;
class SectionDatabase;
class ServicingInfo;
class SilencerDatabase;
class SpecDatabase;
class SplitterDatabase;
class StiffenerDatabase;
class StressLoadingDatabase;
class StrokeFont;
class SupplierGroupDatabase;
class SupportDatabase;
class TimesTableDatabase;
class ToolDefaultInfo;
class ViewerInfo;

class VokDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3139801;
    // Section ids by which sections are saved.
    enum SectionIds : int32_t {
        SectionSpecs = 1, SectionMaterials = 2, SectionConnectors = 3, SectionSeams = 4,
        SectionServices = 5, SectionNotches = 6, SectionAncillaries = 7, SectionSilencers = 8,
        SectionLayers = 9, SectionAirturns = 10, SectionSplitters = 11, SectionDampers = 12,
        SectionStiffeners = 13, SectionSupports = 14, SectionEstimating = 15, SectionSetup = 16,
        SectionTakeOff = 17, SectionOpenGL = 18, SectionNesting = 19, SectionNotes = 20,
        SectionColours = 21, SectionTools = 22, SectionInstallationTimes = 23,
        SectionFabricationTimes = 24, SectionSuppliers = 25, SectionStressLoading = 26,
        SectionDiameters = 27, SectionAddressBook = 28, SectionMachines = 29,
        SectionResistance = 30, SectionFilters = 31, SectionDecoilers = 32, SectionBarCodes = 33,
        SectionResistanceLinks = 34, SectionJobSections = 35, SectionHangerSpecs = 36,
        SectionInsulationSpecs = 37, SectionCutouts = 38, SectionLeadStyles = 39,
        SectionFacings = 40, SectionDrawings = 41,
        // The workstation's local settings and user options, saved to the
        // user's own folder.
        SectionLocal = 1000
    };

    VokDatabase();
    ~VokDatabase() override;

    uint32_t ClassId() const override;
    static Storable* Create();
    // Registers the database object and the records the core stores.
    static void RegisterStoredClasses();

    // The database in use: the override when one is installed, else the
    // default instance. Never null.
    static VokDatabase* Get();
    // The program-wide default instance, made on first use.
    static VokDatabase* GetDefault();
    static VokDatabase* GetCurrentOverride();
    // The caller keeps the object and clears the override before deleting it.
    static void SetCurrent(VokDatabase* database);
    static void ClearCurrent();

    // Not archived: the main database, whose sections save to the folder.
    void SetArchived(bool archived) { mainDatabase = archived ? 0 : 1; }
    bool IsArchived() const { return mainDatabase == 0; }

    // Built-in defaults of the sections; reads no file.
    bool InitDefaults();
    // After a load: the records without which the program cannot work.
    void EnsureDefaults();
    // Empties the sections a job's archived database brings along.
    void ClearSections();
    // The caption suffix of the database in use: the active profile (and a
    // read-only mark) for the main database, the archived mark otherwise.
    static void GetCaption(VokText& out, const char16_t* prefix);

    // ---- machines (VokDatabaseMachines.cpp) --------------------------------
    // The current machine of a kind: the remembered one, else the machine
    // groups' choice (remembered when asked); null when there is none.
    MachineInfo* GetMachine(int32_t kind, bool remember);
    // Remembers the machine at index for the kind (0, 1 or 3) when the slot
    // holds one; returns the index remembered before.
    int32_t SetCurrentMachine(int32_t index, int32_t kind);
    // Case ignored; kind -1 for any kind. -1 when none.
    int32_t FindMachineByName(const char16_t* name, int32_t kind) const;
    // The last machine of the kind in the first group that holds one; -1.
    int32_t FindMachineOfKind(int32_t kind) const;
    DecoilerMachine* GetDecoiler() const;
    bool HasToolCode(const char16_t* code, int32_t kind) const;
    // The name of the tool of the code: the given machine's, else the first
    // other machine of the kind that knows it; empty when none.
    void GetToolName(VokText& out, const char16_t* code, MachineInfo* machine, int32_t kind);
    void GetCutTypeCode(VokText& out, int32_t cutType, int32_t kind);
    void GetCutTypeName(VokText& out, int32_t cutType, int32_t kind);
    // The cut type whose code starts like the code; 9 (wide) or 6 otherwise.
    int32_t CutTypeFromCode(const char16_t* code, bool wide, int32_t kind);
    // The first decoiler of the database folder's "DECOILER/" that reads.
    int32_t LoadDecoilers();
    // One machine per file of "FILTERS/"; returns their number.
    int32_t LoadFilters();
    // One machine per "*.mch" folder of the database folder that holds a
    // machine file; returns their number.
    int32_t LoadMachines();

    // ---- whole-database stream (VokDatabaseStream.cpp) ----------------------
    // The database as one object; reading warns once when a section had a
    // version this program does not read.
    void Serialise(StoreArchive& archive) override;
    // Upgrades and re-links what was read; true when any section changed.
    bool PostLoadFixup(bool saveChanges);

    // ---- section files (VokDatabaseFiles.cpp) ----------------------------------
    // Makes this the main database and loads it from the database folder;
    // false when the user gave up on a missing folder.
    bool ReturnToMain(void* frame);
    // Loads every section from the database folder; a section that fails
    // keeps what its loader left, the others still load.
    bool LoadAll(void* owner);
    // Reloads the shared sections whose files others rewrote.
    bool ReloadChangedSections(void* owner);
    // Saves the listed sections (all when null); true when every save that
    // counts succeeded.
    bool SaveSections(const DynArray<int32_t>* ids, int32_t force, void* window);
    bool SaveSection(int32_t id);
    bool SaveAll();
    // The section's file was there but could not be read; it is not saved
    // over until it is loaded again.
    bool SectionFileDamaged(int32_t id);

    // ---- change report (VokDatabaseChanges.cpp) ---------------------------------
    // Opens a batch of merges; the outermost one starts with an empty log.
    void BeginChangeReport();
    // Closes a batch; when the outermost one closes with changes logged, shows
    // them in one report (window: owner and wait cursor, may be null; title
    // null: the default) and empties the log.
    void EndChangeReport(void* window, const char16_t* title);
    // The logged changes sorted by section and kind, one line each, with a
    // heading line wherever the section text changes.
    VokText BuildChangeReport();

    // ---- usage report, content sources, compaction (VokDatabaseUsage.cpp) -------
    // Fills the report from the sections; returns how many source additions
    // and section-list extensions were made.
    int32_t ReportUsage(UsageReport& report);
    // Entries tagged with the source (case ignored): mode 1 deletes them,
    // mode 2 clears the tag. Saves each section that changed; returns how
    // many entries were affected. An empty source names nothing.
    int32_t ReleaseSource(int32_t mode, const char16_t* source);
    // ReleaseSource for every ticked source of the report with a name.
    int32_t ReleaseTickedSources(UsageReport& report, int32_t mode);
    // Renumbers the entry sections without gaps, references between sections
    // following, and saves the database; returns the number of slots removed.
    // Nothing changes when an entry could not be carried across.
    int32_t Compact();

    // ---- comparison and use counts (VokDatabaseCompare.cpp) -----------------------
    // The other's ancillaries (flag 4), take-off options, materials, facings,
    // connectors, airturns, specifications and services each have their
    // equivalents here; the flags go to every section's comparison.
    bool IsSameAs(const VokDatabase& other, int32_t flags) const;
    void ClearUseCounts();
    // Use counts from scratch: each entry counts the references to it.
    void CountUses();

    int32_t mainDatabase;
    // Sections in construction order; the pointers stay null until their
    // classes exist.
    MaterialDatabase materials;
    FacingDatabase facings;
    SetupInfo setup;
    UserInterfaceOptions userOptions;
    DynPtrArray<MachineInfo> machines{true};    // owning; a machine's number is its index
    MachineGroupInfo machineGroups;
    LeadArray* leads = nullptr;
    TakeOffInfo takeOff;
    // The options in use: the database's own, unless pointed elsewhere.
    NestingOptions* nesting = nullptr;
    ColourInfo* colours = nullptr;
    StrokeFont* strokeFont = nullptr;
    NotesInfo* notes = nullptr;
    ToolDefaultInfo* toolDefaults = nullptr;
    LayerDatabase* layers = nullptr;
    StressLoadingDatabase* stressLoading = nullptr;
    AttributeStore* textAttributes = nullptr;
    PartNamingStore* partNaming = nullptr;
    OpenGLInfo* openGL = nullptr;
    ViewerInfo* viewer = nullptr;
    AncillaryDatabase* ancillaries = nullptr;
    SeamDatabase seams;
    ConnectorDatabase connectors;
    NotchDatabase notches;
    CutoutDatabase cutouts;
    StiffenerDatabase stiffeners;
    SpecDatabase specs{SpecDatabase::KindItem};
    SpecDatabase hangerSpecs{SpecDatabase::KindHanger};
    SpecDatabase insulationSpecs{SpecDatabase::KindInsulation};
    SplitterDatabase splitters;
    AirturnDatabase airturns;
    DiameterInfo diameters;
    DynPtrArray<DecoilerMachine> decoilers{true};   // owning; at most one is loaded
    SupportDatabase supports;
    DamperDatabase* dampers = nullptr;
    SilencerDatabase* silencers = nullptr;
    ResistanceInfo resistance;
    ResistanceLinkInfo* resistanceLinks = nullptr;
    EstimatingInfo* estimating = nullptr;
    TimesTableDatabase* fabricationTimes = nullptr;
    TimesTableDatabase* installationTimes = nullptr;
    SupplierGroupDatabase* suppliers = nullptr;
    SectionDatabase* jobSections = nullptr;
    ServicingInfo* services = nullptr;
    IdRepository* idRepository = nullptr;
    MaterialDatabase* legacyMaterials = nullptr;
    MelquorInfo* cadInfo = nullptr;
    LocalSettings localSettings;
    DynPtrArray<MachineInfo> filters{true};     // owning
    BarCodeOptions* barCodes = nullptr;
    AddressBookDatabase* addressBook = nullptr;
    DrawingDatabase* drawings = nullptr;

    void* owner;               // kept for an external job link; never used here
    int32_t streamLoaded;
    int32_t loadMissingSections;
    int32_t groupMask;
    // 0 lets bends with a zero angle or a non-zero length be described by length.
    int32_t bendDescription;
    // Only support items keep a support spacing (not stored).
    int32_t supportSpacingOnSupports = 0;
    // The setup file was found but could not be read.
    int32_t setupFileDamaged = 0;
    // The nesting options file was found but could not be read.
    int32_t nestingFileDamaged = 0;
    // The size under test by the band tests and item matching (not stored);
    // whoever sets it for a test restores it (WorkingSizeSaver).
    double workingWidth = 0;
    double workingDepth = 0;
    // Open merge batches, and the changes logged since the outermost opened.
    int32_t changeDepth = 0;
    DynPtrArray<DbLogEntry> changeLog{true};

private:
    // Layer database: the one made with the database (layers may point elsewhere).
    LayerDatabase* m_ownLayers = nullptr;
    // Nesting options: the ones made with the database.
    NestingOptions* m_ownNesting = nullptr;

    VokDatabase(const VokDatabase&) = delete;
    VokDatabase& operator=(const VokDatabase&) = delete;
};

// Registers the two warnings of the database that the user may switch off.
void RegisterDatabasePrompts();

// Registers every class the database and its files store (DatabaseClasses.cpp).
void RegisterDatabaseClasses();

// A shared data file: in the common folder when there, else in the folder of
// fallbackKind when there, else the common-folder path (folder created).
VokText& LocateCommonFile(VokText& out, const char16_t* fileName, int fallbackKind);

#endif
