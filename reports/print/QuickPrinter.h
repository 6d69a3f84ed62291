// QuickPrinter: a quick-print job: its title and the stream of print objects
// built for it in order. Free text joins the last text object.
#ifndef VOK_REPORTS_QUICKPRINTER_H
#define VOK_REPORTS_QUICKPRINTER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "reports/print/PrintObject.h"

class QuickPrinter
{
public:
    explicit QuickPrinter(const char16_t* jobTitle);
    ~QuickPrinter();

    // printf-style text (core/VokFormat.h) appended to the stream.
    void PrintText(const char16_t* format, ...);
    // Appends the object; the printer owns it.
    void Add(PrintObject* object);
    int32_t Count() const { return objects.Count(); }
    PrintObject* At(int32_t i) const
    {
        return i >= 0 && i < objects.Count() ? objects.Items()[i] : nullptr;
    }

    VokText title;
    DynPtrArray<PrintObject> objects{true};

private:
    QuickPrinter(const QuickPrinter&) = delete;
    QuickPrinter& operator=(const QuickPrinter&) = delete;
};

#endif
