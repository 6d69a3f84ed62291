// PrintObject: one object of the stream a printout is built from, in reading
// order (texts, tables, page breaks); here the base, texts and page breaks.
// Laying out and drawing belong to the print run.
#ifndef VOK_REPORTS_PRINTOBJECT_H
#define VOK_REPORTS_PRINTOBJECT_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class PrintObject
{
public:
    enum Kind : int32_t {
        KindBare = 0, KindText = 1, KindGraphics = 2, KindTable = 3, KindLayout = 4,
        KindPageBreak = 5, KindHeader = 6, KindFooter = 7, KindBitmap = 8
    };

    explicit PrintObject(int32_t objectKind = KindBare) : kind(objectKind) {}
    virtual ~PrintObject();
    // The base gives a bare object.
    virtual PrintObject* Clone() const;

    int32_t kind;

private:
    PrintObject(const PrintObject&) = delete;
    PrintObject& operator=(const PrintObject&) = delete;
};

// Lines of text; the next text continues the last line while it is open.
class TextPrintObject : public PrintObject
{
public:
    explicit TextPrintObject(const char16_t* text = nullptr);
    PrintObject* Clone() const override;
    // Splits at newlines (dropped); returns the number of pieces.
    int32_t AddText(const char16_t* text);

    DynPtrArray<VokText> lines{true};
    int32_t openLine = 1;
};

// 0 ends the page here; 1 and 2 mark first- and second-choice break points.
class PageBreakObject : public PrintObject
{
public:
    explicit PageBreakObject(int32_t breakValue = 0) : PrintObject(KindPageBreak), value(breakValue) {}
    PrintObject* Clone() const override;

    int32_t value;
};

#endif
