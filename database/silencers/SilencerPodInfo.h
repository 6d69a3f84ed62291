// SilencerPodInfo: one pod (splitter) of the silencer database: its width
// across the silencer, the depth of its ends and the width of its end pieces.
#ifndef VOK_DATABASE_SILENCERS_SILENCERPODINFO_H
#define VOK_DATABASE_SILENCERS_SILENCERPODINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class SilencerPodInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 802949;
    // Outer pods stand at positions 1 and 2, inner pods at 3 and 4.
    enum PodKind : int32_t { Inner = 0, Outer = 1 };
    // Equals: every stored value but the owner text; other modes the name.
    static constexpr int32_t CompareContent = 1;

    SilencerPodInfo();
    ~SilencerPodInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    SilencerPodInfo* Clone() const;
    bool Equals(const SilencerPodInfo* other, int32_t mode) const;
    // The name, followed by " {owner}" when the pod came with an owner's content.
    VokText GetDisplayName() const;
    const char16_t* GetKindText() const;

    VokText Name;
    VokText OwnerText;
    double Width = 0;
    double EndDepth = 0;
    double EndPieceWidth = 0;
    int32_t Kind = Outer;

private:
    SilencerPodInfo(const SilencerPodInfo&) = delete;
    SilencerPodInfo& operator=(const SilencerPodInfo&) = delete;
};

#endif
