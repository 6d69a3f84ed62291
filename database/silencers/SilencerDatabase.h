// SilencerDatabase: the silencers and pods of the shop in numbered slots (a
// deleted entry leaves an empty slot, so later numbers stay) with the
// workshop settings of the cut list; kept in "Silencer.VOK".
#ifndef VOK_DATABASE_SILENCERS_SILENCERDATABASE_H
#define VOK_DATABASE_SILENCERS_SILENCERDATABASE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "database/silencers/SilencerInfo.h"
#include "database/silencers/SilencerPodInfo.h"
#include "persist/Storable.h"

class DatabaseConverter;
class UsageReport;

class SilencerDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22030206;
    static constexpr int32_t FileVersion = 1;
    static const char16_t* const FileName;   // "Silencer.VOK"
    // Modes of RemoveOwnerEntries.
    static constexpr int32_t RemoveDelete = 1;
    static constexpr int32_t RemoveClearOwner = 2;

    SilencerDatabase();
    ~SilencerDatabase() override;

    uint32_t ClassId() const override;
    // Writing drops trailing empty slots; reading replaces every entry.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The entry of the number; a missing one gives null when allowed, else
    // the placeholder named text 38 ("*" added for a number other than 0).
    SilencerInfo* GetSilencer(int32_t number, bool allowNull = false);
    SilencerPodInfo* GetPod(int32_t number, bool allowNull = false);
    // Takes the entry into the first empty slot, else a new one; its number.
    int32_t AddSilencer(SilencerInfo* entry);
    int32_t AddPod(SilencerPodInfo* entry);
    // Deletes the entry and drops the empty slots at the end.
    bool DeleteSilencer(int32_t number);
    bool DeletePod(int32_t number);
    int32_t FindSilencerByName(const char16_t* name) const;
    int32_t FindSilencer(const SilencerInfo* entry, int32_t mode) const;
    int32_t FindPod(const SilencerPodInfo* entry, int32_t mode) const;

    // Copies of the other's entries slot for slot, and its settings.
    void CopyFrom(const SilencerDatabase& other);
    // Deletes every entry; the settings stay.
    void Clear();
    // Takes the other's entries (it is left empty); own slots before less
    // the other's.
    int32_t TakeOverEntries(SilencerDatabase& other);
    int32_t ConvertAllEntries(DatabaseConverter& converter);
    int32_t ImportEntries(DatabaseConverter& converter, const SilencerDatabase& source);
    int32_t RemoveOwnerEntries(int32_t mode, const char16_t* owner);
    int32_t SurveyOwners(UsageReport& survey) const;

    // The reachable total width nearest to x over all silencers; 0 for none.
    double NearestWidth(double x) const;
    // The 0-based slots of the silencers that fit x, else those that fit
    // the nearest reachable width (then the flag is set).
    void FindSilencersForWidth(double x, int32_t& notExact, double& width,
                               DynArray<int32_t>& list) const;

    // Reads Silencer.VOK into a copy first: a file that is there but does
    // not read leaves the entries and refuses saving until a later load
    // reads; a missing file empties them. folder null: the active profile's.
    bool Load(bool report, const char16_t* folder = nullptr);
    // Refused for an archived database, without the editing right and after
    // a failed load.
    bool Save(const char16_t* folder = nullptr);
    bool LoadFailed() const { return loadFailed != 0; }

    SilencerInfo placeholder;
    SilencerPodInfo placeholderPod;
    DynPtrArray<SilencerInfo> Silencers{true};
    DynPtrArray<SilencerPodInfo> Pods{true};

    // Cut-list settings, in their stored order.
    double EndPieceHeightAllowance = 0;
    double FaceSheetHeightAllowance = 0;
    double JointStripLengthAllowance = 0;
    double SlabWidth = 0;
    double InnerCapAllowance = 0;
    double OuterCapAllowance = 0;
    double StripWidth = 0;
    int32_t FaceSheetMaterial = 0;
    int32_t FaceSheetGauge = 0;
    int32_t OtherPiecesTypeFlag = 0;
    double EndDepthThreshold = 75.0;
    double FaceExtension = 50.0;
    double FaceSheetLap = 0;
    int32_t DoubleStrips = 0;
    double MaxUnstrippedHeight = 0;
    double CrossStripLengthAllowance = 0;
    double SlabLength = 0;
    double CrossStripExtra = 0;
    double MinimumSlabPiece = 0;
    // Edited with the settings but not part of the stored layout.
    double FacingOverlap = 0;

    int32_t loadFailed = 0;

private:
    SilencerDatabase(const SilencerDatabase&) = delete;
    SilencerDatabase& operator=(const SilencerDatabase&) = delete;

    void CopySettings(const SilencerDatabase& other);
};

#endif
