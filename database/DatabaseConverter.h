// DatabaseConverter: moves entry references from one database into another.
// Each reference is converted to the matching entry of the target, which is
// added (or replaced by a newer incoming one) as needed; every source entry
// is handled once, and the pairs allow the conversion to be reversed.
#ifndef VOK_DATABASE_DATABASECONVERTER_H
#define VOK_DATABASE_DATABASECONVERTER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class DbHolder;
class StoreArchive;
class TableNameLinks;
class VokDatabase;

class DatabaseConverter
{
public:
    static constexpr int32_t DirectionToCopy = 1;     // into a fresh copy (saving)
    static constexpr int32_t DirectionToCurrent = 2;  // into the database in use (loading)
    static constexpr int32_t ModeByName = 0;
    static constexpr int32_t ModeSameContent = 1;
    static constexpr int32_t ModeAlwaysAdd = 2;

    // The sections whose pairs are kept, in their fixed order.
    enum PairList : int32_t {
        PairSeams, PairNotches, PairCutouts, PairConnectors, PairAirturns, PairSplitters,
        PairDampers, PairStiffeners, PairSupports, PairAncillaries, PairFacings, PairLayers,
        PairFabricationRates, PairInstallationRates, PairGangRates, PairSpecs, PairHangerSpecs,
        PairInsulationSpecs, PairSilencers, PairSilencerPods, PairCustomTypes0, PairCustomTypes1,
        PairCustomTypes3, PairCustomTypes4, PairServiceTypes, PairItemSections, PairFrameLayouts,
        PairListCount
    };

    // mode -1: loading takes the setup's converter mode of the database in
    // use, saving matches by content. marker may be null.
    DatabaseConverter(VokDatabase* source, VokDatabase* target, int32_t direction,
                      const char16_t* marker, int32_t mode, TableNameLinks* renames);
    ~DatabaseConverter();

    // ---- conversions: 1 success, 0 failure; the reference changes in place --
    // The sections held in a DbHolder (3, 4, 6, 10, 11, 13, 14, 40).
    int32_t ConvertEntry(int32_t sectionNumber, int32_t& index);
    int32_t ConvertSeam(int32_t& index);
    int32_t ConvertNotch(int32_t& index);
    int32_t ConvertConnector(int32_t& index);
    int32_t ConvertAirturn(int32_t& index);
    int32_t ConvertSplitter(int32_t& index);
    int32_t ConvertStiffener(int32_t& index);
    int32_t ConvertSupport(int32_t& index);
    int32_t ConvertFacing(int32_t& index);
    // A layer number: none (0) and the built-in layers (negative) stay; a
    // layer of the source is matched by name in the target, added there
    // when missing.
    int32_t ConvertLayer(int32_t& index);

    // Dampers and materials.
    // A damper number: matched in the target by DamperDatabase::FindEqual
    // in the mode (never in mode 2), else a copy is added (tagged with the
    // marker when sources are marked).
    int32_t ConvertDamper(int32_t& index);
    // Silencer and pod numbers, as dampers; a copied silencer brings its
    // pods along.
    int32_t ConvertSilencer(int32_t& index);
    int32_t ConvertSilencerPod(int32_t& index);
    // A material index with one of its gauges (-1: the material alone). A
    // negative material stays; a missing one gives -1 for both and fails.
    int32_t ConvertMaterial(int32_t& material, int32_t& gauge);

    // A cutout number (from 1): index 0 and a missing cutout fail with 0.
    int32_t ConvertCutout(int32_t& index);
    // An ancillary that must be of the class (kits always do); another
    // class fails with 0.
    int32_t ConvertAncillary(int32_t& index, int32_t kind);

    // Specifications (DatabaseConverterSpecs.cpp): 0 names none, and so does
    // the special "no insulation" number of the insulation specifications.
    int32_t ConvertSpec(int32_t& index);
    int32_t ConvertHangerSpec(int32_t& index);
    int32_t ConvertInsulationSpec(int32_t& index);

    // Services (DatabaseConverterServices.cpp).
    // Type lists 0 (statuses), 1 (service types), 3 (fluids) and 4
    // (structure types); built-in ids stay.
    int32_t ConvertCustomType(int32_t list, int32_t& id);
    int32_t ConvertServiceType(int32_t& id);
    int32_t ConvertFrameLayout(int32_t& id);

    // Job sections (DatabaseConverterSections.cpp): 0 stays; a section is
    // matched in the target (never in mode 2), else a copy is added.
    int32_t MapSection(int32_t& id);

    // Swaps source and target and the sides of every pair, so that the
    // references converted forward convert back.
    void Reverse();

    // The target (writing) or the source (reading) as one object with the
    // fabrication groups only; 1 when done without error.
    int32_t WriteDatabaseCopy(StoreArchive& archive);
    int32_t ReadDatabaseCopy(StoreArchive& archive);

    // ---- the change log of the target ------------------------------------------
    bool IsLogging() const;
    void LogAddition(const char16_t* section, const char16_t* caption);
    void LogReplacement(const char16_t* section, const char16_t* oldCaption,
                        const char16_t* newState);

    VokDatabase* Source() const { return source; }
    VokDatabase* Target() const { return target; }
    int32_t Mode() const { return mode; }
    int32_t Direction() const { return direction; }
    const VokText& Marker() const { return marker; }
    TableNameLinks* Renames() const { return renames; }
    // Number of pairs recorded in a pair list.
    int32_t PairCount(int32_t list) const;

    // Sections to which entries were added or in which entries were replaced,
    // each once, in the order of their first change.
    DynArray<int32_t> changedSections;
    // References whose entry the source does not hold: a carried copy that
    // lacks entries its item refers to is damaged.
    int32_t missingEntries = 0;

private:
    DatabaseConverter(const DatabaseConverter&) = delete;
    DatabaseConverter& operator=(const DatabaseConverter&) = delete;

    DbHolder* Holder(VokDatabase* database, int32_t sectionNumber) const;
    int32_t ConvertSpecOf(int32_t sectionNumber, int32_t& index);
    static int32_t PairListOf(int32_t sectionNumber);
    bool MarksSource() const;
    void NoteChanged(int32_t sectionNumber);
    void RecordPair(int32_t list, int32_t from, int32_t to);
    // True, with index turned into its target number, when the pair list
    // already holds the source number.
    bool FindPair(int32_t list, int32_t& index) const;

    DynArray<int32_t> pairs[PairListCount][2];
    // Materials converted: the material and its gauges by position, source
    // side and target side at the same index of the two lists.
    struct MaterialPair
    {
        int32_t material;
        DynArray<int32_t> gauges;
    };
    DynPtrArray<MaterialPair> materialPairsFrom{true};
    DynPtrArray<MaterialPair> materialPairsTo{true};
    DynPtrArray<MaterialPair>* materialSource = &materialPairsFrom;
    DynPtrArray<MaterialPair>* materialTarget = &materialPairsTo;
    DynArray<int32_t>* sourceList[PairListCount];
    DynArray<int32_t>* targetList[PairListCount];
    int32_t logging;
    VokDatabase* source;
    VokDatabase* target;
    VokText marker;
    int32_t mode;
    int32_t direction;
    TableNameLinks* renames;
};

#endif
