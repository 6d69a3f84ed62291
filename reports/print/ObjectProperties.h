// ObjectProperties: how one object of a page layout or print task prints:
// its font (face, size or scale, bold, italic, underline, fixed size, bar
// code), text placement, colours and rule line. Base of the property classes
// of layout objects and print tasks; its one-line text form keeps an
// object's font in the print settings.
#ifndef VOK_REPORTS_OBJECTPROPERTIES_H
#define VOK_REPORTS_OBJECTPROPERTIES_H

#include <windows.h>

#include <cstdint>

#include "core/Point2D.h"
#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Display;
class StoreArchive;
class TextObject;
class wFont;

class ObjectProperties : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7079804;
    // Kinds given by the classes built on this one.
    enum : int32_t { KindPlain = 0, KindReport = 1, KindOversizePart = 3 };
    // Horizontal: 0 centred, 1 right, other left. Vertical: 0 centred,
    // 1 bottom, other top.
    enum : int32_t { AlignCentre = 0, AlignFar = 1, AlignNear = -1 };

    explicit ObjectProperties(int32_t kind = KindPlain);
    ObjectProperties(const ObjectProperties& other);
    ObjectProperties& operator=(const ObjectProperties& other);
    ~ObjectProperties() override;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    virtual ObjectProperties* Clone() const;
    // Hooks for the layout's text object around editing; nothing here.
    virtual void FillDefaults(TextObject* text);
    virtual void DropDefaults(TextObject* text);
    // The face to print with; a copy of faceName here.
    virtual VokText GetFaceName() const;
    virtual int32_t IsReportProperties() const;

    // Every field but the kind.
    void Assign(const ObjectProperties& other);
    // Font, scale, style flags and face; kind, colours and placement are
    // not compared.
    bool Equals(const ObjectProperties* other);

    // "face" XxY, FIXED, BOLD, ITALIC, UNDERLINED, BARCODE (empty when clear).
    VokText ToText() const;
    void FromText(const VokText& text);

    // New fonts, each the caller's. base: the caller's size in device units
    // (not used with fixed, where the scale is in points for the surface).
    wFont* CreateFontFor(SIZE base, Display* surface) const;
    wFont* CreateFontFromLog(const LOGFONTW& base) const;
    wFont* CreateFontSized(int32_t width, int32_t height) const;

    int32_t kind;           // not stored
    Point2D fontScale;
    int32_t hAlign;
    int32_t vAlign;
    int32_t styleWord;
    int32_t ruleLine;
    RGBColour textColour;
    RGBColour backColour;
    VokText faceName;
    int32_t bold;
    int32_t italic;
    int32_t underlined;
    int32_t fixed;
    int32_t barcode;

private:
    wFont* MakeFont(const VokText& face, SIZE size) const;
};

#endif
