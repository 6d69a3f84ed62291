// ViewerInfo: the program-wide viewer settings: the single 3D job view's
// settings, mouse and navigation factors, lengths whose defaults follow the
// unit system, texture limits, video capture, the named display colours, the
// drawing styles, line weights and the paper colours of the 256 CAD colour
// numbers. Kept per user in "CADVIEW.VOK".
#ifndef VOK_VIEWS_SETTINGS_VIEWERINFO_H
#define VOK_VIEWS_SETTINGS_VIEWERINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "views/settings/DrawingStyles.h"

// One named display colour.
class ColourObject : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13040601;

    explicit ColourObject(int32_t id = 0);
    ColourObject(int32_t id, const char16_t* colourName, RGBColour value);
    uint32_t ClassId() const override { return ClassIdValue; }
    // The name is not stored: the colour table takes it from the texts.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t colourId;
    VokText name;
    RGBColour colour;
};

// The paper substitute of one CAD colour number: a colour number (256: the
// object keeps its own) and a line style name (empty: its own).
class PaperColour : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16090801;

    PaperColour() : colourNumber(256) {}
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t colourNumber;
    VokText lineStyle;
};

class ViewerInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 27020601;
    static constexpr double UnsetReal = -1000000.0;
    static constexpr int32_t UnsetInt = -1000000;
    static constexpr int32_t PaperColourCount = 256;

    ViewerInfo();
    ~ViewerInfo() override;
    ViewerInfo(const ViewerInfo&) = delete;
    ViewerInfo& operator=(const ViewerInfo&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the viewer records and the styles once.
    static void RegisterStoredClasses();

    void CopyFrom(const ViewerInfo& other);
    // The style lists become clones of the other's, with its line weights.
    void AssignStyleLists(const ViewerInfo& other);
    // Brings a loaded record into shape: the colour table, 256 paper
    // colours, line weights and the built-in styles.
    void Normalise();
    void EnsureDefaultColours();
    void EnsureBuiltInStyles();

    ColourObject* FindColour(int32_t id) const;
    // Renames an existing colour (its value stays), else appends one.
    void SetColour(int32_t id, RGBColour value, const char16_t* colourName);
    // The entry of the colour number; a shared empty entry outside the list.
    const PaperColour& GetPaperColour(int32_t number) const;

    // Unit-dependent lengths: the stored value, or the default of the unit
    // system while it is unset.
    double TextHeight() const;
    void LengthPair(double& lower, double& upper) const;
    double FarLength() const;
    double SnapLength() const;
    double MarkerLength() const;

    // ---- styles --------------------------------------------------------------------
    DynPtrArray<StyleObject>* StyleList(int32_t kind);
    const DynPtrArray<StyleObject>* StyleList(int32_t kind) const;
    // By name (case ignored); without a match, with the fallback the kind's
    // (last) default style, else null.
    StyleObject* FindStyle(const char16_t* styleName, int32_t kind, bool fallback) const;
    bool IsStyleNameTaken(const char16_t* styleName, int32_t kind, const StyleObject* except) const;
    VokText DefaultStyleName(int32_t kind) const;
    // The list of the style's kind takes it over.
    bool AddStyle(StyleObject* style);
    // Refused for a hidden or reserved style unless forced.
    bool RemoveStyle(StyleObject* style, bool force);
    int32_t ListStyleNames(int32_t kind, DynPtrArray<VokText>& names, bool all) const;
    void CollectStyleNames(DynPtrArray<VokText>* lineNames, DynPtrArray<VokText>* textNames,
                           DynPtrArray<VokText>* dimensionNames, bool withDefault,
                           bool withHidden) const;
    bool IsPatternedLineStyle(const char16_t* styleName) const;

    // ---- fields, in declaration order ---------------------------------------------------
    double angleStep;               // 1
    double square90Length;          // 2
    int32_t alwaysTakeAngle;        // 3
    int32_t delayedPicking;         // 4
    int32_t relativeAngleSnap;      // 5
    double wheelZoomStep;           // 6
    int32_t lowerFrameRate;         // 7
    int32_t upperFrameRate;         // 8
    int32_t fillRubberBand;         // 9
    int32_t highlightWidth;         // 10
    int32_t storedOnly;             // 11
    int32_t invertVertical;         // 12
    int32_t overviewWithShift;      // 13
    int32_t navigationMode;         // 14
    int32_t collisionTest;          // 15
    int32_t overviewSize;           // 16
    double navigationSpeed;         // 17
    double accelerationFactor;      // 18
    double boostFactor;             // 19
    double thirdRateFactor;         // 20
    double glideTurnFactor;         // 21
    double markerLength;            // 22
    double snapLength;              // 23
    int32_t focusMarking;           // 24
    int32_t hoverTracking;          // 25
    double scaleFactor;             // 26
    int32_t showInsertions;         // 27
    int32_t overrideSwitch;         // 28
    double farLength;               // 29
    int32_t gradedBackground;       // 30
    int32_t viewKind;               // 31
    int32_t renderMode;             // 32
    int32_t transparent;            // 33
    int32_t showHidden;             // 34
    int32_t showAnnotations;        // 35
    int32_t showConnections;        // 36
    double maxConnectionSize;       // 37
    VokText annotationStyle;        // 38
    int32_t symbolSize;             // 39
    int32_t aperture;               // 40
    int32_t videoWidth;             // 41
    int32_t videoRate;              // 42
    int32_t videoChoice;            // 43
    double textHeight;              // 44
    DynPtrArray<ColourObject> colours{true};        // 45
    double pairLower;               // 46
    double pairUpper;               // 47
    DynArray<double> lineWeights;   // 48
    DynPtrArray<StyleObject> lineStyles{true};      // 49
    DynPtrArray<StyleObject> textStyles{true};      // 50
    DynPtrArray<StyleObject> dimensionStyles{true}; // 51
    DynPtrArray<PaperColour> paperColours{true};    // 52
    int32_t textureMemory;          // 53
    int32_t textureFormat;          // 54
    int32_t textureThreshold;       // 55
    int32_t textureFilter;          // 56
    int32_t textureTile;            // 57
    int32_t overrideValue;          // 58
    int32_t dragPreviewLimit;       // 59

    bool LoadFailed() const { return loadFailed != 0; }

private:
    friend bool LoadViewerSettings(ViewerInfo& info, bool reportErrors);
    void SortReadStyles();
    int32_t loadFailed = 0;         // not stored, not copied
};

// Reads "CADVIEW.VOK" from the user's folder, else "VIEWER.VOK" from the
// database folder, into info, and normalises it whatever was read; false
// when no file read.
bool LoadViewerSettings(ViewerInfo& info, bool reportErrors);
// Writes "CADVIEW.VOK" in the user's folder, never over a file that failed
// to load; true when written.
bool SaveViewerSettings(ViewerInfo& info);

#endif
