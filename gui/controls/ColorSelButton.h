// ColorSelButton: an own-drawn push button showing a colour swatch; a click
// chooses a colour from a drop-down of named presets or the colour dialog.
// The colour is bound to a program variable through the dialog's data cycle.
#ifndef VOK_GUI_CONTROLS_COLORSELBUTTON_H
#define VOK_GUI_CONTROLS_COLORSELBUTTON_H

#include <cstdint>
#include <functional>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "gui/controls/Button.h"
#include "gui/menus/HotTracker.h"

class ToolTipCtrl;

class ColorSelButton : public PushButton, public HotTracker
{
public:
    // Sent to the button itself when a click changed the colour.
    static constexpr uint32_t ColourChangedMessage = WM_APP + 60;
    static constexpr int32_t FirstPresetCommand = 100;

    // A dialog item; variable may be null.
    ColorSelButton(DialogFrame* dialog, int32_t controlId, RGBColour* variable,
                   const char16_t* caption, ToolTipCtrl* tips);
    // Own window, created at once.
    ColorSelButton(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   RGBColour* variable, const char16_t* caption, ToolTipCtrl* tips);
    ~ColorSelButton() override;

    // Inserted before the last entry, the one that opens the colour dialog
    // (added with the first preset). Returns the number of entries.
    int32_t AddPresetColour(RGBColour colour, const char16_t* name);
    // Black, red, yellow, green, cyan, blue, magenta, white; returns 8.
    int32_t AddStandardColours();
    int32_t PresetCount() const { return m_presetColours.Count(); }
    RGBColour PresetColour(int32_t index) const;

    void SetColourVariable(RGBColour* variable) { m_boundColour = variable; }
    RGBColour GetColour() const { return m_colour; }
    void SetColour(RGBColour colour, bool repaint);
    // Handlers of ColourChangedMessage.
    bool AddColourChangedHandler(const EvtHandler& handler);
    bool RemoveColourChangedHandler(const EvtHandler& handler);

    // The click: lets the user choose; true when the colour changed (the
    // change message is then sent). The bound variable is written by Save.
    bool ChooseFromUser();

    bool GetTipText(VokText& text, POINT clientPoint) override;
    int32_t Save() override;
    int32_t Load() override;
    void OnSysColorChange() override;
    LRESULT DrawItem(const WinMessage& message) override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;
    int32_t OnRegionState(int32_t id, const IntRect& rect, int32_t state) override;

    // The drop-down of presets: the chosen command, 0 for none. Tests replace it.
    std::function<int32_t(ColorSelButton& button)> runPresetMenu;
    // The colour dialog from colour; true with colour set on OK. Tests replace it.
    std::function<bool(ColorSelButton& button, RGBColour& colour)> runColourDialog;

private:
    void InitColorSel(RGBColour* variable, const char16_t* caption, ToolTipCtrl* tips);
    LRESULT OnClicked(const WinMessage& message);
    void Repaint();
    int32_t ShowPresetMenu();
    bool ShowColourDialog(RGBColour& colour);
    void DrawButton(const DRAWITEMSTRUCT& item);

    RGBColour m_colour;
    RGBColour* m_boundColour = nullptr;
    DynArray<RGBColour> m_presetColours;
    DynPtrArray<VokText> m_presetNames{true};
};

#endif
