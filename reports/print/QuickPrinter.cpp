/*
 * Builds a print job as an ordered list of objects, where successive PrintText calls collect in
 * one text object until an object of another kind follows it.
 */
#include "reports/print/QuickPrinter.h"

#include <cstdarg>
#include <new>

QuickPrinter::QuickPrinter(const char16_t* jobTitle) : title(jobTitle ? jobTitle : u"") {}

QuickPrinter::~QuickPrinter() {}

void QuickPrinter::PrintText(const char16_t* format, ...)
{
    if (!format)
        return;
    VokText text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    PrintObject* last = Count() > 0 ? At(Count() - 1) : nullptr;
    if (last && last->kind == PrintObject::KindText) {
        static_cast<TextPrintObject*>(last)->AddText(text.CStr());
        return;
    }
    Add(new (std::nothrow) TextPrintObject(text.CStr()));
}

void QuickPrinter::Add(PrintObject* object)
{
    // A null, as from a failed allocation in PrintText, is dropped.
    if (object)
        objects.InsertAt(object, -1);
}
