// View override pages: the pages that edit one view's ViewerOverrides (the
// view switches, the annotation style with its sample, the display colours
// and one page per viewport), and
// the take-off view's "Takeoff Settings" dialog that shows them with the
// short form of the program-wide viewer page. Each page edits a copy and
// writes it back on OK; Cancel leaves the overrides as they were.
#ifndef VOK_VIEWS_SETTINGS_VIEWOVERRIDEPAGES_H
#define VOK_VIEWS_SETTINGS_VIEWOVERRIDEPAGES_H

#include <cstdint>

#include "gui/dialogs/MultiViewPage.h"
#include "gui/dialogs/PropertyDialog.h"
#include "gui/window/Pane.h"
#include "views/settings/ViewerOverrides.h"

class FontSizesCombo;
class Window;

class TOCommonOptions : public MultiViewPage
{
public:
    TOCommonOptions(PropertyDialog* dialog, ViewerOverrides* target);
    int32_t Accept() override;
    ViewerOverrides& WorkingCopy() { return m_work; }

protected:
    void BuildRows() override;

private:
    ViewerOverrides* m_target;
    ViewerOverrides m_work;
};

class TOViewportOptions : public MultiViewPage
{
public:
    // position counts from 0.
    TOViewportOptions(PropertyDialog* dialog, ViewportInfo* target, int32_t position);
    int32_t Accept() override;
    ViewportInfo& WorkingCopy() { return m_work; }

protected:
    void BuildRows() override;

private:
    ViewportInfo* m_target;
    ViewportInfo m_work;
};

class TOColourOptions : public MultiViewPage
{
public:
    TOColourOptions(PropertyDialog* dialog, ViewerOverrides* target);
    int32_t Accept() override;
    ViewerOverrides& WorkingCopy() { return m_work; }

protected:
    void BuildRows() override;

private:
    ViewerOverrides* m_target;
    ViewerOverrides m_work;
};

// The sample of TOStyleOptions: a dimension drawn with the page's working
// annotation style, centred in the pane.
class TOStyleSample : public Pane
{
public:
    TOStyleSample(Window* parent, const RECT& rect, const ViewerOverrides* style);
    LRESULT OnPaint(const WinMessage& message) override;
    // Draws into the display's DC over the size given.
    static void Draw(HDC dc, SIZE size, const ViewerOverrides& style);
    // The sample's text: 100.5864 rounded and written in the style's format.
    static VokText SampleText(const ViewerOverrides& style);

private:
    const ViewerOverrides* m_style;
};

// The annotation font, text frame, leader and dimension number format of a
// view, with a sample drawing; on a copy that OK writes into the target.
class TOStyleOptions : public PropertyPage
{
public:
    enum : int32_t {
        IdFace = 3754, IdSize = 3827, IdDecimals = 3765, IdFormat = 3772, IdRounding = 3766,
        IdSmoothText = 3792, IdDropZeros = 3767, IdDimensionOption = 3790, IdFitMargin = 3526,
        IdShape = 3761, IdFrameMargin = 3762, IdLeaderEnd = 3769, IdArrowSize = 3770,
        IdDimensionOffset = 3521, IdSwitch1 = 3414, IdMinimum1 = 3522, IdSwitch2 = 3476,
        IdMinimum2 = 3524, IdSwitch3 = 3523, IdMinimum3 = 3525, IdSampleFrame = 3760
    };

    TOStyleOptions(PropertyDialog* dialog, ViewerOverrides* target);
    ~TOStyleOptions() override;
    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;
    int32_t OnCancel() override { return 0; }
    int32_t OnSetActive(int32_t pageIndex) override;
    LRESULT OnMessage(const WinMessage& message) override;

    ViewerOverrides& WorkingCopy() { return m_work; }
    int32_t FontSize() const { return m_fontSize; }
    TOStyleSample* Sample() const { return m_sample; }

private:
    LRESULT OnFontChanged(const WinMessage& message);
    LRESULT OnSizeChanged(const WinMessage& message);
    LRESULT OnRefreshSample(const WinMessage& message);
    void RepaintSample();
    void FitDialog();

    ViewerOverrides* m_target;
    ViewerOverrides m_work;
    int32_t m_fontSize;
    int32_t m_faceIndex;
    int32_t m_busy;
    FontSizesCombo* m_sizes;
    TOStyleSample* m_sample;
    SIZE m_neededSize;
};

// The take-off view's settings dialog on its overrides, modal; true when
// every page accepted. nodeOption offers the node size row. The
// program-wide viewer settings that its last page edits are saved on OK.
bool RunTakeoffSettingsDialog(Window* parent, ViewerOverrides* overrides, int32_t nodeOption,
                              int32_t maximiseButton);

#endif
