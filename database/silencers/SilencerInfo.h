// SilencerInfo: one silencer of the silencer database: the pods at its four
// positions, the airway between pods and its largest width; it works out pod
// counts, reachable widths and the cut list of a silencer of given size.
#ifndef VOK_DATABASE_SILENCERS_SILENCERINFO_H
#define VOK_DATABASE_SILENCERS_SILENCERINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class DatabaseConverter;
class SilencerCutList;
class SilencerDatabase;
class SilencerPodInfo;

class SilencerInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22030205;
    // Equals: every stored value but the owner text; other modes the name.
    static constexpr int32_t CompareContent = 1;

    SilencerInfo();
    ~SilencerInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    SilencerInfo* Clone() const;
    bool Equals(const SilencerInfo* other, int32_t mode) const;
    VokText GetDisplayName() const;
    // Hands the four pod numbers to the converter's pod conversion.
    void ConvertPodRefs(DatabaseConverter& converter);

    // Widths of n pods (inner pods' combined widths truncated), and with the
    // airways between them.
    // podWidths: the widths at positions 1 to 4 when the caller has them
    // (GetPodWidths); null looks them up.
    double PodWidthSum(int32_t n, const double* podWidths = nullptr) const;
    double TotalWidth(int32_t n, const double* podWidths = nullptr) const;
    // Widths of the pods at positions 1 to 4 in the database in use; a
    // missing pod counts 0.
    void GetPodWidths(double podWidths[4]) const;
    // The pod count whose total width is exactly x; 0 when none or above
    // the largest width.
    int32_t PodCountForWidth(double x) const;
    bool FitsWidth(double x) const { return PodCountForWidth(x) > 1; }
    // The pod names of the arrangement for width x joined by "-".
    VokText GetDescription(double x) const;
    // The airway; with the flag the one that spreads the pods of the
    // reachable size over the actual width.
    double GetAirway(double width, double size, bool notExact) const;
    // The pieces of a silencer of the width, height and length.
    void BuildCutList(SilencerCutList& list, double width, double height, double length,
                      bool facingWraps);

    VokText Name;
    VokText OwnerText;
    int32_t PodRefs[4] = {0, 0, 0, 0};
    double Airway = 10.0;
    double MaxWidth = 0;

private:
    SilencerInfo(const SilencerInfo&) = delete;
    SilencerInfo& operator=(const SilencerInfo&) = delete;

    // Working state of the cut-list builder; neither stored nor copied.
    struct CutState
    {
        SilencerDatabase* database = nullptr;
        const SilencerPodInfo* pod = nullptr;
        double CapLength = 0, RemLength = 0, Ext = 0, FacingAllowance = 0;
        double PanelAcross = 0, PanelAlong = 0, RemHeight = 0, MinimumPiece = 0;
        double LengthSpread = 0, HeightSpread = 0;
        int32_t FullAlong = 0;
        int32_t podsAt[4] = {0, 0, 0, 0};
        int32_t B = 0, CrossCount = 0, FullRows = 0;
        bool hasRemLength = false, hasFullAlong = false, extApplies = false, outer = false;
        bool facingWraps = false, hasRemHeight = false, hasFullRows = false;
        double Height = 0;
    };

    const SilencerPodInfo* PodAt(int32_t position) const;
    int32_t SplitFace(double a, double b, double c, double d, double e);
    void AddPositionLines(SilencerCutList& list, const SilencerPodInfo& pod, int32_t count,
                          bool outer, double length);
    void AddFaceRow(SilencerCutList& list, double x);
    void AddJointStrips(SilencerCutList& list);

    CutState m_cut;
};

#endif
