/*
 * Checks that a font description survives each form it can take: a copy, a line of text, a stored
 * object and a real GDI font. The tests build VokFont values with known sizes, pass them through
 * one of those routes and compare the outcome with Equals, the described text or the LOGFONTW
 * fields. Sizes are in tenths of a point, so 140 means 14 points. The fonts and objects created on
 * the way are held in unique_ptr, which frees them.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>

#include "app/Application.h"
#include "gui/dialogs/VokFont.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "core/ByteBuffer.h"

namespace {

std::string Describe(const VokFont& font)
{
    return VokTestNarrow(font.Describe().CStr());
}

LOGFONTW LogFontOf(wFont* font)
{
    LOGFONTW lf;
    font->GetLogFont(lf);
    return lf;
}

} // namespace

TEST(VokFont, DefaultCopyAndDescribe)
{
    VokFont standard;
    EXPECT_EQ("Courier New, 70, 140, ANSI, FIXED, NORMAL, NORMAL", Describe(standard));
    // The constructor takes the pitch before the character set, while the described text puts the
    // character set first.
    VokFont given(u"Arial", SIZE{50, 100}, VARIABLE_PITCH, OEM_CHARSET, 1, 1);
    EXPECT_EQ("Arial, 50, 100, OEM, VARIABLE, BOLD, ITALIC", Describe(given));
    VokFont copy(&given);
    EXPECT_TRUE(copy.Equals(given));
    EXPECT_FALSE(copy.Equals(standard));
    copy.CopyFrom(standard);
    EXPECT_TRUE(copy.Equals(standard));
    copy.italic = 1;
    EXPECT_FALSE(copy.Equals(standard));
}

TEST(VokFont, TextForm)
{
    // A zero width beside a valid height becomes half that height, 100 giving 50; other sizes that
    // are not positive fall back to 70 and 140. Keywords must match whole, so OEMX, FIX and BOLDER
    // leave the defaults.
    struct Case { const char16_t* text; const char* described; } cases[] = {
        {u"Arial, 0, 100, ANSI, VARIABLE, BOLD, NORMAL",
         "Arial, 50, 100, ANSI, VARIABLE, BOLD, NORMAL"},
        {u"Arial", "Arial, 70, 140, ANSI, VARIABLE, NORMAL, NORMAL"},
        {u"  Times New Roman ,w=80 , h-5, oem, fixed, bold, italic",
         "Times New Roman, 80, 140, OEM, FIXED, BOLD, ITALIC"},
        {u"Arial, -3, 0", "Arial, 70, 140, ANSI, VARIABLE, NORMAL, NORMAL"},
        {u"Tahoma, 60pt, 120pt, OEMX, FIX, BOLDER, ITALIC",
         "Tahoma, 60, 120, ANSI, VARIABLE, NORMAL, ITALIC"},
    };
    for (const Case& c : cases) {
        VokText text(c.text);
        VokFont font(text);
        EXPECT_EQ(c.described, Describe(font)) << VokTestNarrow(c.text);
        // The constructor consumes the text it parses, which is why the failure message above uses
        // c.text.
        EXPECT_TRUE(text.IsEmpty());
    }
    VokFont original(u"Courier New", SIZE{65, 130}, FIXED_PITCH, OEM_CHARSET, 0, 1);
    VokText text = original.Describe();
    EXPECT_TRUE(VokFont(text).Equals(original));
}

TEST(VokFont, StoredAndReadBackThroughTheObjectStream)
{
    // The registry lookups below depend on this registration.
    Application::RegisterClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    ASSERT_TRUE(registry->HasClass(7129802));
    EXPECT_EQ("VokFont", VokTestNarrow(registry->ClassName(7129802).CStr()));

    VokFont saved(u"Arial Narrow", SIZE{55, 110}, VARIABLE_PITCH, OEM_CHARSET, 1, 0);
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&saved, bytes));
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(bytes));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0u, reader.ErrorBits());
    // The unique_ptr keeps ownership; font is only a typed view of the same object.
    VokFont* font = dynamic_cast<VokFont*>(made.get());
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(font->Equals(saved)) << Describe(*font);

    // A stream cut short reads no font that looks whole.
    ByteBuffer cut;
    cut.Assign(bytes.Data(), bytes.Size() - 6);
    StoreArchive damaged(StoreArchive::Reading, 0, ~0u, nullptr, 0);
    std::unique_ptr<Storable> partial(damaged.ReadObjectFromBuffer(cut));
    // Either sign of failure is enough: an error bit set or no object returned.
    EXPECT_TRUE(damaged.ErrorBits() != 0 || !partial);
}

TEST(VokFont, CreateFontSizes)
{
    VokFont spec(u"Arial", SIZE{70, 140}, VARIABLE_PITCH, ANSI_CHARSET, 1, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    Display display;
    display.BeginPaint(dc);
    int dpiY = GetDeviceCaps(dc, LOGPIXELSY);

    std::unique_ptr<wFont> one(spec.CreateFont(&display, 1.0, OUT_TT_PRECIS, true));
    std::unique_ptr<wFont> zero(spec.CreateFont(&display, 0.0, 0, true));
    std::unique_ptr<wFont> half(spec.CreateFont(&display, 2.0, 0, true));
    LOGFONTW a = LogFontOf(one.get());
    // An inch has 720 tenths of a point: at 96 dpi a height of 140 gives 18.67, cut to 18, and a
    // scale of 2.0 gives 9. A scale of 0.0 counts as 1.0.
    EXPECT_EQ(int(140.0 * dpiY / 720.0), a.lfHeight);
    EXPECT_EQ(a.lfHeight, LogFontOf(zero.get()).lfHeight);
    EXPECT_EQ(a.lfWidth, LogFontOf(zero.get()).lfWidth);
    EXPECT_EQ(int(140.0 * dpiY / 720.0 / 2.0), LogFontOf(half.get()).lfHeight);
    EXPECT_EQ(FW_BOLD, a.lfWeight);
    EXPECT_NE(0, a.lfItalic);
    EXPECT_EQ(VARIABLE_PITCH, a.lfPitchAndFamily);
    EXPECT_EQ(OUT_TT_PRECIS, a.lfOutPrecision);
    EXPECT_EQ("Arial", VokTestNarrow(reinterpret_cast<const char16_t*>(a.lfFaceName)));

    // Mapped in tenths of a millimetre the size follows the mapping mode.
    SetMapMode(dc, MM_LOMETRIC);
    std::unique_ptr<wFont> mapped(spec.CreateFont(&display, 1.0, 0, true));
    EXPECT_GT(LogFontOf(mapped.get()).lfWidth, 0);
    // In MM_LOMETRIC the y axis grows upwards, so the height comes out negative while the width
    // stays positive.
    EXPECT_LT(LogFontOf(mapped.get()).lfHeight, 0);
    SetMapMode(dc, MM_TEXT);

    // Without the display flag: the device size in points.
    std::unique_ptr<wFont> device(spec.CreateFont(nullptr, 1.0, 0, false));
    SIZE expected = FontSizeForDevice(70, 140, nullptr);
    EXPECT_EQ(expected.cy, LogFontOf(device.get()).lfHeight);
    EXPECT_EQ(expected.cx, LogFontOf(device.get()).lfWidth);

    display.EndPaint();
    DeleteDC(dc);
}
