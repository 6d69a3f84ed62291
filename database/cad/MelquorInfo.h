// MelquorInfo: the installation's CAD drawing settings: faceting of round
// shapes, item length limits, rise and fall symbols, the six kinds of item
// annotation in the 3D job view, design-line checks and the remembered value
// lists of the sizing and drainage tools. One per database, in "CADINFO.VOK"
// of the configuration folder and as a section of the database stream.
#ifndef VOK_DATABASE_CAD_MELQUORINFO_H
#define VOK_DATABASE_CAD_MELQUORINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class VokDatabase;

class MelquorInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1585217;
    static constexpr int32_t FileVersion = 1;
    static constexpr const char16_t* OwnFileName = u"CADINFO.VOK";
    // A length left at its unit-system default.
    static constexpr double Unset = -1000000.0;
    // The user right that lets the file be written.
    static constexpr uint32_t SaveRight = 0x400;

    // Annotation kinds of the 3D job view (index = kind - 1).
    enum AnnotationKinds : int32_t {
        KindNumber = 1, KindSize = 2, KindElevation = 3, KindFour = 4, KindFive = 5,
        KindLength = 6, KindCount = 6
    };

    struct Annotation
    {
        VokText style;          // text or dimension style name
        int32_t show = 0;
        int32_t secondFlag = 0; // text 8885
        int32_t flag4992 = 0;   // kinds 2 to 5
        int32_t alignment = 0;  // 0, 1, 2
        int32_t placement = 0;  // 0, 1, 2
        double offsetX = 0.0;
        double offsetY = 0.0;
    };

    MelquorInfo();
    ~MelquorInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    void Serialise(StoreArchive& archive) override;

    // Every stored field but the centre-line reset flag.
    MelquorInfo& Assign(const MelquorInfo& other);
    // The fields that decide whether two databases draw alike; the other
    // database and the flags play no part.
    bool Matches(const VokDatabase* otherDatabase, const MelquorInfo& other, int32_t flags) const;

    // Reads the file of the configuration folder (or of `folder`). A missing
    // file keeps the values; one that does not read keeps them too and is
    // not saved over until a load succeeds. Errors are shown when report is
    // set, a missing file never.
    bool LoadFile(bool report, const char16_t* folder = nullptr);
    // Writes through a temporary file; false without writing on an archived
    // database, without the right, or after a failed load.
    bool SaveFile(const char16_t* folder = nullptr);
    bool LoadFailed() const { return loadFailed != 0; }

    // The lengths, with Unset taken as the default of the unit system (the
    // database in use's setup without an argument).
    double GetMinItemLength() const;
    double GetMaxItemLength() const;
    double GetMaxItemLengthAlt() const;
    double GetFourthLength() const;
    double GetMinDesignLength() const;
    double GetMinItemLength(bool imperial) const;
    double GetMaxItemLength(bool imperial) const;
    double GetMaxItemLengthAlt(bool imperial) const;
    double GetFourthLength(bool imperial) const;
    double GetMinDesignLength(bool imperial) const;
    // The same lengths under the names the stretch and straight checks use.
    double GetMinStretch() const { return GetMinItemLength(); }
    double GetMaxStretch() const { return GetMaxItemLength(); }
    double GetMaxStretchListed() const { return GetMaxItemLengthAlt(); }
    double GetMinStraight() const { return GetMinDesignLength(); }

    // The item specifications page's second CAD switch: fittings keep their
    // lengths when an end is dragged.
    bool FittingsNeverStretched() const { return flag5750 != 0; }

    // The settings of annotation kind 1 to 6.
    Annotation& KindSettings(int32_t kind) { return annotations[Clamp(kind)]; }
    const Annotation& KindSettings(int32_t kind) const { return annotations[Clamp(kind)]; }

    // Stored fields, in stream order where they stand alone.
    int32_t roundSegments;
    int32_t flag4956;
    VokText centreLineName;
    VokText infoName;
    double minItemLength;
    double maxItemLength;
    double maxItemLengthAlt;
    int32_t flag4957;
    double length4933;
    int32_t value15;
    VokText topOfDuctText;
    VokText bottomOfDuctText;
    int32_t diameterSymbolPosition; // 0 size then symbol, 1 symbol then size, 2 size only
    VokText text4942;
    int32_t flag4954;
    int32_t flag4953;
    double minDesignLength;
    int32_t flag4929;
    int32_t value29;
    int32_t value30;
    int32_t value31;
    int32_t flag4943;
    int32_t flag4951;
    int32_t value34;
    int32_t flag4955;
    VokText text1121;  // "FOT"
    VokText text4944;  // "FOB"
    VokText text4945;  // "SU"
    VokText text4946;  // "SD"
    int32_t flag4927;
    int32_t flag4928;
    double length4952;
    int32_t useStatus;
    int32_t statusId;
    int32_t flag4936;
    int32_t flag4937;
    int32_t flag4938;
    int32_t flag4990;
    int32_t flag4991;
    int32_t flag4993;   // kind 1
    int32_t roundElevationTopBottom;
    // Lines of style 4 of a model without annotations go to shell group 4.
    int32_t group4LinesWithoutAnnotations;
    int32_t elevationRelative;
    VokText text5774;   // kind 5 separator "="
    double scale5719;
    int32_t choice5704;
    int32_t flag5718;
    int32_t centreLineTextReset;
    VokText centreLineText;
    DynArray<double> sizingValues;
    int32_t elevationPrecision;
    int32_t flag5713;
    int32_t flag5707;
    int32_t flag5708;
    int32_t flag5712;
    int32_t flag5711;
    int32_t flag5709;
    VokText text5716;
    int32_t flag5705;
    VokText diameterSymbol;
    int32_t flag5703;
    int32_t flag5750;
    int32_t kind5Precision;
    double offset4551;
    int32_t kind5FormatReset;
    int32_t value83;
    int32_t kind5Format;
    int32_t sizeFormat;
    int32_t flag5579;
    int32_t riseFallModelSpace;
    int32_t riseFallPaperSpace;
    int32_t riseFallClippedView;
    int32_t riseFallRoundStyle;
    int32_t riseFallRectangularStyle;
    int32_t flag6761;
    int32_t sizePrecision;
    int32_t flag7648;
    int32_t flag8886;   // kind 1
    int32_t flag8872;
    int32_t flag8879;
    int32_t flag8871;
    int32_t flag8874;
    int32_t flag8876;
    int32_t count8877;
    int32_t elevationChangeOnly;
    int32_t sizeChangeOnly;
    int32_t flag8873;
    int32_t count8878;
    int32_t flag8875;
    VokText text7186;
    double length6278;
    int32_t elevationFormat;
    int32_t choice9194;
    int32_t flag9202;
    int32_t value141;
    double length8884;
    double angle8880;
    double angle8881;
    int32_t flag8887;   // kind 1
    int32_t flag8882;
    int32_t flag8883;
    DynArray<double> drainageLengths;
    DynArray<double> drainageGradients;
    int32_t flag9192;
    int32_t flag9193;
    int32_t lockXRefLeaders;
    double percentage9338;
    int32_t flag9418;
    int32_t designLineCollisionChecks;
    Annotation annotations[KindCount];

private:
    static int32_t Clamp(int32_t kind) { return kind < 1 ? 0 : kind > KindCount ? KindCount - 1 : kind - 1; }
    MelquorInfo& operator=(const MelquorInfo&) = default;

    // Not stored: the last load found a file it could not read.
    int32_t loadFailed = 0;
};

#endif
