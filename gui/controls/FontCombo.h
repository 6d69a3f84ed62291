// FontCombo: the font face chooser, the program's stroke font first and
// then every TrueType face of the screen, bound to a face name.
// FontSizesCombo: the matching point-size list, bound to tenths of a point.
#ifndef VOK_GUI_CONTROLS_FONTCOMBO_H
#define VOK_GUI_CONTROLS_FONTCOMBO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/IconComboBox.h"

class FontCombo : public IconComboBox
{
public:
    static constexpr const char16_t* StrokeFontName = u"Scribe.fnt";

    FontCombo(DialogFrame* dialog, int32_t controlId, VokText* face, int32_t* variable);
    FontCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId, VokText* face,
              int32_t* variable);
    ~FontCombo() override;

    int32_t Save() override;
    int32_t Load() override;

    void FillFonts();
    int32_t FaceCount() const { return m_faces.Count(); }
    // The face at a position of the list; empty out of range.
    VokText FaceAt(int32_t i) const;

private:
    void MakeImages();

    ImageList* m_ownImages;
    DynPtrArray<VokText> m_faces{true};
    VokText* m_face;
    int32_t m_scratch;
};

class FontSizesCombo : public ComboBox
{
public:
    FontSizesCombo(DialogFrame* dialog, int32_t controlId, VokText* face, int32_t* variable);
    FontSizesCombo(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                   VokText* face, int32_t* variable);
    ~FontSizesCombo() override;

    void FillSizes();

private:
    VokText* m_face;
};

#endif
