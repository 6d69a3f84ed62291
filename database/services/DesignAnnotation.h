// DesignAnnotation: one kind of text that annotates a design line (length,
// flow, size, material...) with its label, suffix, place and decimals;
// DesignAnnotationOptions: a service's set of them with the text style, height
// and colour, kept complete by Normalise.
#ifndef VOK_DATABASE_SERVICES_DESIGNANNOTATION_H
#define VOK_DATABASE_SERVICES_DESIGNANNOTATION_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class DesignAnnotation : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2111061;

    // Kinds with a meaning of their own.
    static constexpr int32_t KindLength = 2;
    static constexpr int32_t KindFlow = 3;
    static constexpr int32_t KindVelocity = 4;
    static constexpr int32_t KindPressureDrop = 5;
    static constexpr int32_t KindSize = 6;
    static constexpr int32_t KindETag = 25;

    DesignAnnotation() = default;
    DesignAnnotation(const DesignAnnotation&) = delete;
    DesignAnnotation& operator=(const DesignAnnotation&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    DesignAnnotation* Clone() const;
    // Decimals by kind; the length and size kinds take the setup's.
    void SetDefaultDecimals();
    void GetKindName(VokText& name) const;
    bool Equals(const DesignAnnotation& other) const;

    // The text id naming a kind, and the label a created annotation gets.
    static int32_t KindNameText(int32_t kind);
    static const char16_t* DefaultLabel(int32_t kind);

    int32_t kind = 0;
    int32_t shown = 1;
    int32_t reserved = 0;
    int32_t position = 0;   // 0 none, 1 to 4 the place in the block
    int32_t decimals = -1;
    VokText label;
    VokText suffix;
};

class DesignAnnotationOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 220801;

    DesignAnnotationOptions();
    DesignAnnotationOptions(const DesignAnnotationOptions& other);
    DesignAnnotationOptions& operator=(const DesignAnnotationOptions&) = delete;
    ~DesignAnnotationOptions() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Settings and clones of both lists, then Normalise.
    void CopyFrom(const DesignAnnotationOptions& other);
    // Everything but the second style.
    bool Equals(const DesignAnnotationOptions& other) const;
    bool NotEquals(const DesignAnnotationOptions& other) const { return !Equals(other); }
    // Exactly one annotation of each kind in the fixed orders, keeping the
    // settings of those already there; an ETag annotation is kept after them.
    void Normalise();

    // The fixed orders of the two lists.
    static const int32_t MainOrder[22];
    static const int32_t SecondOrder[2];

    VokText name;
    int32_t settingA = 1;
    int32_t settingB = 1;
    int32_t choice = 0;
    double firstValue = 0.0;
    double secondValue = 0.0;
    double thirdValue = 0.0;
    int32_t switch1 = 1;
    int32_t switch2 = 1;
    int32_t switch3 = 1;
    int32_t switch4 = 1;
    double textHeight = 0.25;
    RGBColour colour{255, 0, 0};
    VokText firstStyle{u"STANDARD"};
    VokText secondStyle{u"STANDARD"};
    DynPtrArray<DesignAnnotation> secondList{true};   // kinds 10 and 11
    DynPtrArray<DesignAnnotation> mainList{true};     // the other kinds
};

#endif
