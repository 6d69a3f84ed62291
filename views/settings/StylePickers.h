// Style pickers: own-drawn drop-down lists that show a drawing attribute as
// a small picture beside its name. ShapeCombo chooses the frame round an
// annotation's text, LineEndCombo the symbol at a leader's end. Both bind
// the chosen entry's value, not its position.
#ifndef VOK_VIEWS_SETTINGS_STYLEPICKERS_H
#define VOK_VIEWS_SETTINGS_STYLEPICKERS_H

#include <cstdint>

#include "gui/controls/ComboBox.h"

class StylePickerCombo : public ComboBox
{
public:
    StylePickerCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    LRESULT DrawItem(const WinMessage& message) override;

protected:
    // Draws the value's picture in the 30 pixels from left + 2 at the middle
    // row; fill is the colour of filled shapes.
    virtual void DrawSample(HDC dc, int32_t value, int32_t left, int32_t middle,
                            int32_t height, COLORREF fill, HBRUSH background) = 0;
    // Empties the list and adds the texts with their values in order, then loads.
    void FillEntries(const int32_t* texts, const int32_t* values, int32_t count);
};

class ShapeCombo : public StylePickerCombo
{
public:
    ShapeCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable);
    void Fill();

protected:
    void DrawSample(HDC dc, int32_t value, int32_t left, int32_t middle, int32_t height,
                    COLORREF fill, HBRUSH background) override;
};

class LineEndCombo : public StylePickerCombo
{
public:
    // The reduced list offers only none, the filled arrow and no line.
    LineEndCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable, bool reduced);
    void Fill(bool reduced);

protected:
    void DrawSample(HDC dc, int32_t value, int32_t left, int32_t middle, int32_t height,
                    COLORREF fill, HBRUSH background) override;
};

#endif
