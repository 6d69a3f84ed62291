// ReportFont: the font of a report or of a print table: a face, a size in
// points and one of three character widths (narrow, normal, wide).
#ifndef VOK_REPORTS_REPORTFONT_H
#define VOK_REPORTS_REPORTFONT_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class Display;
class StoreArchive;
class wFont;

class ReportFont : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12109801;
    static constexpr double Narrow = 0.6;
    static constexpr double Normal = 1.0;
    static constexpr double Wide = 2.0;
    static constexpr int32_t DefaultPointSize = 12;
    static constexpr int32_t MaxPointSize = 1000;

    ReportFont();
    ReportFont(const ReportFont& other);
    ReportFont& operator=(const ReportFont& other);
    ~ReportFont() override;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    void Assign(const ReportFont& other);
    // Back to the three widths, a face and a size.
    void Normalise();
    void SetDefaults();

    // A new font (the caller's) for the surface, or the screen without one.
    // With withWidth a narrow or wide font gets its character width.
    wFont* CreateFont(Display* surface, bool withWidth);
    // The width and height in tenths of a point that CreateFont uses.
    SIZE SizeInTenths(bool withWidth);

    VokText faceName;
    int32_t pointSize;
    double widthFactor;
};

#endif
