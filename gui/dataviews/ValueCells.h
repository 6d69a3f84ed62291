// Cells of a MultiBox grid bound to a program variable. Each cell that can be
// edited owns an edit control on the grid (an edit, a drop-down or a button)
// that it loads from and stores into its variable; the grid places the
// controls and reports their changes as cell changes.
#ifndef VOK_GUI_DATAVIEWS_VALUECELLS_H
#define VOK_GUI_DATAVIEWS_VALUECELLS_H

#include <windows.h>

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "gui/dataviews/DataStore.h"
#include "gui/dataviews/MultiBox.h"

class BoundCell : public Cell, public DataStore
{
public:
    BoundCell(MultiBox* grid, int32_t internalKind, int32_t tabOrder);
    ~BoundCell() override;

    // Creates the edit control on the grid's window; null for cells drawn
    // only. The grid calls it when it lays the cell out.
    virtual HWND CreateControl(HWND grid, int32_t id) { return nullptr; }
    // The text the grid draws for a cell without a control.
    virtual VokText DisplayText() const { return HeldText(); }
    // Draws an owner-drawn control.
    virtual void DrawControl(const DRAWITEMSTRUCT& item) {}
    // Room for a drop list below the cell, in pixels.
    virtual int32_t DropHeight() const { return 0; }
    // A notification of the control; true when it changed the cell.
    virtual bool OnControlNotify(int32_t code) { return false; }

    // Variable to the held value to the control.
    int32_t Load() override;
    // Control to the held value to the variable.
    int32_t Save() override;
    bool Validate() override;

    HWND Control() const { return m_control; }
    // Makes the control on first use and puts it at the rectangle.
    void Place(HWND grid, int32_t id, const RECT& rect, bool shown);
    // Clears the enabled state and hides the editor; the previous state.
    bool Disable();
    void SetEditorShown(bool shown);
    bool IsEditorShown() const { return m_editorShown != 0; }
    void SetReadOnly(bool readOnly);
    int32_t TabOrder() const { return m_tabOrder; }
    MultiBox* Grid() const { return m_grid; }
    // Shows the held value in the control again, undoing what was typed.
    void RestoreControl();
    // The control's value becomes the held value and the control goes; the
    // cell is then drawn by its owner until the next Place.
    void ReleaseControl();

protected:
    // Held value to the control, and back.
    virtual void ToControl() {}
    virtual void FromControl() {}
    VokText ControlText() const;
    void SetControlText(const VokText& text);
    HWND MakeControl(HWND grid, int32_t id, const char16_t* windowClass, uint32_t style);

    MultiBox* m_grid;
    HWND m_control;
    int32_t m_editorShown;
    int32_t m_readOnly;
    int32_t m_tabOrder;
};

// Edits a text in place.
class TextCell : public BoundCell
{
public:
    TextCell(MultiBox* grid, VokText* variable, int32_t tabOrder);
    HWND CreateControl(HWND grid, int32_t id) override;
    bool OnControlNotify(int32_t code) override;

protected:
    void ToControl() override;
    void FromControl() override;
};

// Edits a double with a range (both 0: none) and 1 to 7 decimal places.
class RealCell : public TextCell
{
public:
    RealCell(MultiBox* grid, double* variable, double minimum, double maximum,
             int32_t minDecimals, int32_t maxDecimals, bool feetInches, int32_t tabOrder);
};

// A fixed text, never edited.
class StaticTextCell : public BoundCell
{
public:
    StaticTextCell(MultiBox* grid, const char16_t* text);
};

// An editable drop-down over a list of texts (sorted when asked), bound to a text.
class TextSelectionCell : public BoundCell
{
public:
    TextSelectionCell(MultiBox* grid, VokText* variable, const DynPtrArray<VokText>& texts,
                      bool sorted, int32_t tabOrder);
    HWND CreateControl(HWND grid, int32_t id) override;
    int32_t DropHeight() const override { return 160; }
    bool OnControlNotify(int32_t code) override;

protected:
    void ToControl() override;
    void FromControl() override;

private:
    DynPtrArray<VokText> m_texts{true};
    int32_t m_sorted;
};

// A drop-down list over texts kept in insertion order, bound to the index.
class UnsortedCell : public BoundCell
{
public:
    UnsortedCell(MultiBox* grid, int32_t* variable, const DynPtrArray<VokText>& texts,
                 int32_t tabOrder);
    HWND CreateControl(HWND grid, int32_t id) override;
    int32_t DropHeight() const override { return 160; }
    bool OnControlNotify(int32_t code) override;
    VokText DisplayText() const override;

protected:
    void ToControl() override;
    void FromControl() override;

private:
    DynPtrArray<VokText> m_texts{true};
};

// A button showing one of two bitmaps for an int 0 or 1; a click flips it.
class ToggleButtonCell : public BoundCell
{
public:
    // The bitmaps are not owned (null: a drawn mark).
    ToggleButtonCell(MultiBox* grid, int32_t* variable, HBITMAP off, HBITMAP on,
                     int32_t tabOrder);
    HWND CreateControl(HWND grid, int32_t id) override;
    void DrawControl(const DRAWITEMSTRUCT& item) override;
    bool OnControlNotify(int32_t code) override;

private:
    HBITMAP m_bitmaps[2];
};

// A colour swatch; a click opens the colour chooser.
class ColourCell : public BoundCell
{
public:
    ColourCell(MultiBox* grid, RGBColour* variable, int32_t tabOrder);
    HWND CreateControl(HWND grid, int32_t id) override;
    void DrawControl(const DRAWITEMSTRUCT& item) override;
    bool OnControlNotify(int32_t code) override;
    int32_t Load() override;
    int32_t Save() override;
    const RGBColour& Colour() const { return m_colour; }
    void SetColour(const RGBColour& colour) { m_colour = colour; }

private:
    RGBColour* m_variable;
    RGBColour m_colour;
};

// A bitmap push button outside the tab order; its click is a cell change.
class ButtonCell : public BoundCell
{
public:
    // The bitmap is not owned (null: a drawn cross).
    ButtonCell(MultiBox* grid, HBITMAP bitmap, int32_t command);
    HWND CreateControl(HWND grid, int32_t id) override;
    void DrawControl(const DRAWITEMSTRUCT& item) override;
    bool OnControlNotify(int32_t code) override;
    int32_t Command() const { return m_command; }
    // Shows another picture (not owned) at once.
    void SetBitmap(HBITMAP bitmap);
    HBITMAP Bitmap() const { return m_bitmap; }

private:
    HBITMAP m_bitmap;
    int32_t m_command;
};

#endif
