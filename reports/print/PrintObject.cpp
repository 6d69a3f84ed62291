#include "reports/print/PrintObject.h"

#include <new>

PrintObject::~PrintObject() {}

PrintObject* PrintObject::Clone() const
{
    return new (std::nothrow) PrintObject(KindBare);
}

TextPrintObject::TextPrintObject(const char16_t* text) : PrintObject(KindText)
{
    if (text)
        AddText(text);
}

PrintObject* TextPrintObject::Clone() const
{
    TextPrintObject* copy = new (std::nothrow) TextPrintObject();
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const VokText* line = lines.Items()[i];
        copy->lines.InsertAt(new (std::nothrow) VokText(line ? *line : VokText()), -1);
    }
    copy->openLine = openLine;
    return copy;
}

int32_t TextPrintObject::AddText(const char16_t* text)
{
    if (!text || !*text)
        return 0;
    int32_t pieces = 0;
    const char16_t* start = text;
    for (;;) {
        const char16_t* end = start;
        while (*end && *end != u'\n')
            ++end;
        VokText piece;
        for (const char16_t* c = start; c < end; ++c)
            piece += *c;
        if (pieces == 0 && openLine && lines.Count() > 0)
            *lines.At(lines.Count() - 1) += piece;
        else
            lines.InsertAt(new (std::nothrow) VokText(piece), -1);
        ++pieces;
        if (!*end)
            break;
        start = end + 1;
        if (!*start)
            break;
    }
    const int32_t n = VokText(text).Length();
    openLine = text[n - 1] != u'\n' ? 1 : 0;
    return pieces;
}

PrintObject* PageBreakObject::Clone() const
{
    return new (std::nothrow) PageBreakObject(value);
}
