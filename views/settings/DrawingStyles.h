// Drawing styles: named sets of drawing attributes that geometry, annotations
// and views refer to by name: line styles (a pen pattern), text styles (a font
// with the frame, leader and spacing of annotation text) and dimension styles
// (the text style and number formatting of dimension text).
#ifndef VOK_VIEWS_SETTINGS_DRAWINGSTYLES_H
#define VOK_VIEWS_SETTINGS_DRAWINGSTYLES_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/VokFont.h"
#include "persist/Storable.h"

// Style kinds, also the index of the style lists of ViewerInfo.
enum StyleKind : int32_t {
    StyleKindNone = -1,
    StyleKindLine = 0,
    StyleKindText = 1,
    StyleKindDimension = 2,
    StyleKindCount = 3
};

class StyleObject : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 27040701;
    static constexpr const char16_t* StrokeFontFace = u"Scribe.fnt";

    explicit StyleObject(int32_t styleKind = StyleKindNone, const char16_t* styleName = nullptr);
    ~StyleObject() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    // A copy of the style (the caller's).
    virtual StyleObject* Clone() const;
    static Storable* Create();
    // Registers the four style classes once.
    static void RegisterStoredClasses();

    // "Continuous" for line styles, "Default" for the others; empty for none.
    static const char16_t* DefaultName(int32_t kind);
    bool IsDefault() const;
    bool IsStandard() const;
    // Names beginning "^:": the views' own styles.
    bool IsHidden() const;
    // Names kept for the program's own modules.
    bool IsReserved() const;
    bool IsVisible(bool withReserved) const;
    // Hidden, reserved or the default of its kind: its name cannot be edited
    // and it cannot be deleted.
    static bool IsProtected(const StyleObject* style);

    VokText name;
    int32_t kind;

protected:
    // The second section of the kinds: kind and name.
    void SerialiseStyleSection(StoreArchive& archive);
};

class LineStyleObject : public StyleObject
{
public:
    static constexpr uint32_t ClassIdValue = 27040702;

    explicit LineStyleObject(const char16_t* styleName = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    StyleObject* Clone() const override;
    static Storable* Create();

    int32_t pattern;    // pen style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
};

class TextStyleObject : public StyleObject
{
public:
    static constexpr uint32_t ClassIdValue = 27040703;

    TextStyleObject();
    // The face given, else one derived from the name ("Arial-BoldItalic").
    TextStyleObject(const char16_t* styleName, const char16_t* face);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    StyleObject* Clone() const override;
    static Storable* Create();
    void CopyFrom(const TextStyleObject& other);
    // 0 the stroke font, 5 an outline font, 6 a filled polygon font.
    int32_t GlFontKind() const;

    VokFont font;
    int32_t lineSpacing;    // 0 single, 1 one and a half, 2 double
    int32_t outline;
    int32_t frameShape;     // 0 circle, 1 slot, 2 rectangle, 3 none
    int32_t frameMargin;    // 0 to 10, steps of 5 % of the character size
    int32_t leaderEnd;      // 0 to 13; 13 no leader
    int32_t arrowSize;      // 1 to 8
    double drawingHeight;   // 0 unset
};

class DimensionStyleObject : public StyleObject
{
public:
    static constexpr uint32_t ClassIdValue = 30050801;

    explicit DimensionStyleObject(const char16_t* styleName = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    StyleObject* Clone() const override;
    static Storable* Create();
    void CopyFrom(const DimensionStyleObject& other);
    // decimalPlaces, or the set-up's for -1.
    int32_t DecimalPlaces() const;

    VokText textStyle;
    int32_t rounding;           // 0 nearest, 1 up, 2 down
    int32_t decimalPlaces;      // -1 the set-up's
    int32_t dropTrailingZeros;
    int32_t textPlacement;      // 0 off the line, 1 on it
    int32_t textStyleLocked;
    int32_t fixedText;
    int32_t numberFormat;       // -1 plain decimal
};

#endif
