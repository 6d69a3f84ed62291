// InformationBarWindow: the frame's information bar, a status bar control
// whose parts hold texts (the first one borderless) or a child window, so
// that long workers reach its fields through InformationBar.
#ifndef VOK_GUI_MENUS_INFORMATIONBARWINDOW_H
#define VOK_GUI_MENUS_INFORMATIONBARWINDOW_H

#include <cstdint>

#include "core/DynArray.h"
#include "gui/controls/Control.h"
#include "gui/menus/InformationBar.h"

class InformationBarWindow : public Control, public InformationBar
{
public:
    // Most parts a status bar takes.
    static constexpr int32_t MaxParts = 16;

    // Docked at the bottom of the parent, at least minimumHeight high.
    InformationBarWindow(Window* parent, int32_t controlId, int32_t minimumHeight);
    ~InformationBarWindow() override;

    // The first part takes what the others leave; returns its index, -1
    // when the bar is full.
    int32_t AddPart(int32_t width, const char16_t* text);
    // A part whose area the child window fills; returns its index.
    int32_t AddChildPart(int32_t width, Window* child);
    int32_t PartCount() const { return m_widths.Count() + 1; }
    VokText PartText(int32_t part) const;

    void SetText(const VokText& text, int32_t field) override;
    void Update() override;
    LRESULT OnSize(const WinMessage& message) override;

private:
    void ApplyParts();

    DynArray<int32_t> m_widths;
    DynArray<Window*> m_children;
};

#endif
