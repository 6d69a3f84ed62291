// ViewerOverrides: the settings a single view keeps for itself instead of
// the program-wide ViewerInfo: its viewports (ViewportInfo), its display
// colours, its annotation style and a few view switches. Owners embed one
// and store it with their own record.
#ifndef VOK_VIEWS_SETTINGS_VIEWEROVERRIDES_H
#define VOK_VIEWS_SETTINGS_VIEWEROVERRIDES_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/VokFont.h"
#include "persist/Storable.h"
#include "views/settings/ViewerInfo.h"

// One rectangle of a view, in percent of the view window, with how it
// shows its scene.
class ViewportInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 10060901;

    explicit ViewportInfo(int32_t id = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void CopyFrom(const ViewportInfo& other);
    ViewportInfo* Clone() const;
    // The name, or "Viewport n" for a position n above 0 when it has none.
    VokText DisplayName(int32_t position) const;

    int32_t id;
    VokText name;
    double left, top, width, height;
    int32_t viewKind;
    int32_t renderMode;
    int32_t transparent;
    int32_t showHidden;
    int32_t showAnnotations;
    int32_t showIndicators;
    double maxIndicatorSize;
    int32_t symbolSize;
    int32_t runtimeValue;   // copied, not stored
    int32_t viewportSwitch5;
};

// The UI text of a view kind; empty for an unknown code.
VokText ViewKindName(int32_t kind);

class ViewerOverrides : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 24060901;

    ViewerOverrides();
    ~ViewerOverrides() override;
    ViewerOverrides(const ViewerOverrides&) = delete;
    ViewerOverrides& operator=(const ViewerOverrides&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the overrides, their viewports and the colour records once.
    static void RegisterStoredClasses();

    void CopyFrom(const ViewerOverrides& other);
    ViewerOverrides* Clone() const;

    int32_t ViewportCount() const { return viewports.Count(); }
    // 1-based; null out of range.
    ViewportInfo* GetViewport(int32_t n) const;
    ViewportInfo* AddViewport(int32_t id, double left, double top, double width, double height,
                              int32_t viewKind);
    // 0-based; the first viewport always stays.
    void RemoveViewport(int32_t i);
    void SetViewportRect(int32_t i, double left, double top, double width, double height);

    ColourObject* FindColour(int32_t id) const;
    // The colour word, or -1 when the table has no such colour.
    int64_t GetColourValue(int32_t id) const;
    void SetColour(int32_t id, RGBColour colour, const char16_t* colourName);
    void EnsureDefaultColours();
    // Field 16, or the set-up's decimal places while it is -1.
    int32_t DecimalPlaces() const;

    DynPtrArray<ViewportInfo> viewports{true};
    DynPtrArray<ColourObject> colours{true};
    int32_t firstViewSwitch;
    int32_t secondViewSwitch;
    int32_t multiViewportSwitch;
    int32_t thirdViewSwitch;
    VokText styleName;
    int32_t viewChoice;
    int32_t multiViewportChoice;
    double nodeSize;
    VokFont font;
    int32_t frameShape;
    int32_t frameMargin;
    int32_t arrowSize;
    int32_t rounding;
    int32_t decimalPlaces;
    int32_t numberFormat;
    int32_t leaderEnd;
    int32_t dropTrailingZeros;
    int32_t dimensionOption;
    int32_t smoothText;
    int32_t fitMargin;
    int32_t dimensionOffset;
    int32_t dimensionSwitch1;
    int32_t dimensionSwitch2;
    int32_t dimensionSwitch3;
    double dimensionMinimum1;
    double dimensionMinimum2;
    double dimensionMinimum3;
    // Set by the view before its settings dialog; neither is stored.
    int32_t nodeOptionFlag;
    int32_t maximiseButton;
};

#endif
