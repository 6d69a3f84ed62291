/*
 * Checks the GDI wrapper classes against the handles Windows really holds: what each constructor
 * creates, what a copy duplicates, and which handles die with their wrapper. The recurring method
 * is to save a raw handle, let the wrapper leave an inner scope, and then ask the system whether
 * the handle still exists. Owned handles must be gone by then, and shared ones must remain. The
 * later tests apply the same idea to modules, where use counts decide when a library is loaded and
 * freed.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include "app/Application.h"
#include "gui/draw/Display.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBrush.h"
#include "gui/draw/wCursor.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/draw/wPalette.h"
#include "gui/draw/wPen.h"

namespace {

// GetObjectType returns 0 for a handle that is no live GDI object. Icons and cursors are not GDI
// objects, so their tests use GetIconInfo or DestroyIcon instead.
bool GdiAlive(HANDLE handle)
{
    return GetObjectType(handle) != 0;
}

// The application must exist while wrappers are used; the module tests also compare against its
// instance handle, the expected fallback.
class GdiObjectTest : public testing::Test
{
protected:
    void SetUp() override { m_app = new Application(GetModuleHandleW(nullptr), nullptr); }
    void TearDown() override { delete m_app; }

    Application* m_app;
};

} // namespace

TEST_F(GdiObjectTest, PensAreGeometricAboveWidthOneAndCopiesOwnTheirHandles)
{
    struct Case { int32_t width; bool geometric; };
    // The switch lies between 1 and 2. A plain CreatePen pen draws dashes only up to width 1, so
    // wider dashed pens need the extended, geometric kind. Width 0 must be reported as 0, not
    // rounded up to 1.
    for (Case c : { Case{ 0, false }, Case{ 1, false }, Case{ 2, true }, Case{ 5, true } }) {
        wPen pen(RGBColour(255, 0, 0), PS_DASH, c.width);
        ASSERT_TRUE(pen.HasHandle()) << c.width;
        EXPECT_FALSE(pen.IsShared());
        EXPECT_EQ(c.geometric, (pen.Style() & PS_GEOMETRIC) != 0) << c.width;
        EXPECT_EQ(DWORD(c.geometric ? OBJ_EXTPEN : OBJ_PEN), GetObjectType(pen.Handle()));
        EXPECT_EQ(c.width, pen.Width());
    }

    // A copy of a wide pen is the same geometric pen.
    wPen wide(RGBColour(0, 0, 255), PS_DASH, 3);
    wPen wideCopy(wide);
    ASSERT_EQ(DWORD(OBJ_EXTPEN), GetObjectType(wideCopy.Handle()));
    EXTLOGPEN ext = {};
    GetObjectW(wideCopy.Handle(), sizeof ext, &ext);
    // The masks leave just the pen type and line style, so end cap and join bits do not affect the
    // comparison.
    EXPECT_EQ(DWORD(PS_GEOMETRIC | PS_DASH), ext.elpPenStyle & (PS_TYPE_MASK | PS_STYLE_MASK));
    EXPECT_EQ(3u, ext.elpWidth);
    EXPECT_EQ(wide.Style(), wideCopy.Style());

    // Declared outside the block so that the handle value can still be tested after its pen is
    // destroyed.
    HPEN owned;
    {
        wPen pen(RGBColour(0, 128, 0), PS_SOLID, 1);
        owned = pen.Handle();
        wPen copy(pen);
        // Copying an owned pen must create a second handle; with one handle in two owners, the
        // first destructor would leave the other pen with a dead one.
        EXPECT_NE(owned, copy.Handle());
        EXPECT_TRUE(GdiAlive(copy.Handle()));
        EXPECT_EQ(RGBColour(0, 128, 0), copy.Colour());
    }
    EXPECT_FALSE(GdiAlive(owned));

    HGDIOBJ stock = GetStockObject(BLACK_PEN);
    {
        wPen pen(BLACK_PEN);
        wPen copy(pen);
        EXPECT_TRUE(pen.IsShared());
        EXPECT_EQ(stock, pen.Handle());
        // A stock object is the opposite case: the copy takes the same handle, and neither wrapper
        // owns it.
        EXPECT_EQ(stock, copy.Handle());
        EXPECT_TRUE(copy.IsShared());
    }
    EXPECT_TRUE(GdiAlive(stock));
}

TEST_F(GdiObjectTest, BrushesKeepKindAndColourAcrossCopies)
{
    HGDIOBJ stock = GetStockObject(GRAY_BRUSH);
    {
        wBrush brush(GRAY_BRUSH);
        EXPECT_TRUE(brush.IsShared());
        EXPECT_EQ(stock, brush.Handle());
        // -1 stands for no hatch. Zero would not do, because HS_HORIZONTAL is 0.
        EXPECT_EQ(-1, brush.Hatch());
    }
    EXPECT_TRUE(GdiAlive(stock));

    wBrush hatched(RGBColour(0, 0, 255), HS_CROSS);
    wBrush copy(hatched);
    LOGBRUSH lb = {};
    // Asks GDI rather than the wrapper, so the copy's real brush is checked and not merely its
    // remembered fields.
    ASSERT_TRUE(GetObjectW(copy.Handle(), sizeof lb, &lb));
    EXPECT_EQ(UINT(BS_HATCHED), lb.lbStyle);
    EXPECT_EQ(ULONG_PTR(HS_CROSS), lb.lbHatch);
    EXPECT_EQ(RGB(0, 0, 255), lb.lbColor);
    EXPECT_NE(hatched.Handle(), copy.Handle());

    wBrush solid(RGBColour(10, 20, 30));
    wBrush solidCopy(solid);
    ASSERT_TRUE(GetObjectW(solidCopy.Handle(), sizeof lb, &lb));
    EXPECT_EQ(UINT(BS_SOLID), lb.lbStyle);
    EXPECT_EQ(RGBColour(10, 20, 30), solidCopy.Colour());

    // The cast selects the bitmap constructor. A null bitmap gives a brush without a handle, and
    // its colour reads as NoColour.
    wBrush noPattern(static_cast<wBitmap*>(nullptr));
    EXPECT_FALSE(noPattern.HasHandle());
    EXPECT_EQ(NoColour, noPattern.Colour());
}

TEST_F(GdiObjectTest, FontsFromFieldsAndWrappedHandles)
{
    // A negative height asks for character height rather than cell height, and width 0 leaves the
    // width to the font mapper.
    SIZE size = { 0, -20 };
    const char16_t* face = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";   // 40 characters
    wFont font(face, size, FW_BOLD, FIXED_PITCH, FF_MODERN, FontItalic | FontStrikeOut);
    LOGFONTW lf;
    font.GetLogFont(lf);
    EXPECT_EQ(-20, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(0, lf.lfUnderline);
    EXPECT_EQ(1, lf.lfStrikeOut);
    EXPECT_EQ(FIXED_PITCH | FF_MODERN, lf.lfPitchAndFamily);
    EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
    // lfFaceName holds 32 characters with the terminator, so 31 of the 40 survive: the 26 capitals
    // and a to e.
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", VokTestNarrow(lf.lfFaceName));

    HFONT system = CreateFontIndirectW(&lf);
    {
        // Wrapping an existing HFONT does not take ownership, so the font outlives the wrapper.
        // Building from a LOGFONTW, as below, creates a font that the wrapper owns.
        wFont wrapped(system);
        EXPECT_TRUE(wrapped.IsShared());
    }
    EXPECT_TRUE(GdiAlive(system));
    {
        wFont owned(lf);
        // The variable is reused for the wrapper's own handle, which must be dead after the block.
        system = owned.Handle();
    }
    EXPECT_FALSE(GdiAlive(system));

    wFont none(static_cast<HFONT>(nullptr));
    // A non-zero value is planted first, so the zero read back shows that GetLogFont clears the
    // structure when there is no font.
    lf.lfHeight = 7;
    none.GetLogFont(lf);
    EXPECT_EQ(0, lf.lfHeight);
    EXPECT_EQ(0, lf.lfFaceName[0]);
}

TEST_F(GdiObjectTest, FontSizeForDeviceGivesNegativeCharacterSizes)
{
    HDC screen = GetDC(nullptr);
    int32_t dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    int32_t dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    SIZE size = FontSizeForDevice(80, 100, nullptr);
    // Sizes are in 1/720 inch, and MulDiv rounds to the nearest pixel. At 96 dpi, 80 gives 10.67
    // and so -11, while 100 gives 13.33 and so -13.
    EXPECT_EQ(-MulDiv(80, dpiX, 720), size.cx);
    EXPECT_EQ(-MulDiv(100, dpiY, 720), size.cy);

    Display display;
    SIZE onDisplay = FontSizeForDevice(80, 100, &display);
    EXPECT_EQ(size.cx, onDisplay.cx);
    EXPECT_EQ(size.cy, onDisplay.cy);
    // The call must leave the caller's Display at depth 0.
    EXPECT_EQ(0, display.Depth());
}

TEST_F(GdiObjectTest, MessageBoxFlagsChooseStandardIcons)
{
    struct Case { int32_t flags; LPCWSTR icon; };
    // The button bits combined with some icons must be ignored. 0x50 sets icon bits that match no
    // standard icon, and MB_YESNO sets none, so both give a null handle that still counts as
    // shared.
    const Case cases[] = {
        { MB_ICONHAND, IDI_HAND },
        { MB_ICONQUESTION | MB_YESNO, IDI_QUESTION },
        { MB_ICONEXCLAMATION | MB_OKCANCEL, IDI_EXCLAMATION },
        { MB_ICONASTERISK, IDI_ASTERISK },
        { 0x50, nullptr },
        { MB_YESNO, nullptr },
    };
    for (const Case& c : cases) {
        wIcon icon(c.flags, true);
        // The shared icon of the system's icon size.
        HICON expected = c.icon ? static_cast<HICON>(LoadImageW(nullptr, c.icon, IMAGE_ICON, 0, 0,
                                                                 LR_SHARED | LR_DEFAULTSIZE))
                                : nullptr;
        EXPECT_EQ(expected, icon.Handle()) << c.flags;
        EXPECT_TRUE(icon.IsShared());
    }
    // With false the number is an icon id and not a set of message box flags.
    wIcon byNumber(32515, false);
    EXPECT_EQ(static_cast<HICON>(LoadImageW(nullptr, IDI_EXCLAMATION, IMAGE_ICON, 0, 0,
                                            LR_SHARED | LR_DEFAULTSIZE)),
              byNumber.Handle());
    wIcon none(0, false);
    EXPECT_FALSE(none.HasHandle());
    EXPECT_EQ(0, none.GetSize().cx);
    EXPECT_EQ(0, none.GetSize().cy);

    SIZE size = byNumber.GetSize();
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(size.cx, size.cy);
}

TEST_F(GdiObjectTest, OwnedIconsAreDestroyedSharedOnesKept)
{
    HICON standard = static_cast<HICON>(LoadImageW(nullptr, IDI_HAND, IMAGE_ICON, 0, 0, LR_SHARED));
    HICON copy = CopyIcon(standard);
    ICONINFO info;
    {
        // For an HICON the second argument says whether the wrapper owns it. CopyIcon gives each
        // wrapper a separate icon, so one can die without affecting the other.
        wIcon shared(copy, false);
        wIcon owned(CopyIcon(standard), true);
        ASSERT_TRUE(GetIconInfo(owned.Handle(), &info));
        // GetIconInfo creates both bitmaps for the caller, who has to delete them.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        // From here the two variables hold the wrapped handles, ready to be tested once both
        // wrappers are gone.
        copy = shared.Handle();
        standard = owned.Handle();
    }
    // DestroyIcon succeeds only if the icon still exists, so this line both proves that and frees
    // it.
    EXPECT_TRUE(DestroyIcon(copy));   // the shared one was left to its owner
    EXPECT_FALSE(GetIconInfo(standard, &info));
}

TEST_F(GdiObjectTest, IconsAndCursorsFromResourceRefs)
{
    wIcon icon(ResourceRef(32513, u"user32.dll"));
    EXPECT_TRUE(icon.HasHandle());
    EXPECT_TRUE(icon.IsShared());
    EXPECT_GT(icon.GetSize().cx, 0);

    wCursor fromModule(ResourceRef(32512, u"user32.dll"));
    EXPECT_TRUE(fromModule.HasHandle());

    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    {
        wCursor cursor(IDC_ARROW);
        EXPECT_EQ(arrow, cursor.Handle());
        EXPECT_TRUE(cursor.IsShared());
    }
    EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));
    ICONINFO info;
    // Reading the cursor's details shows it is still usable after its wrapper was destroyed.
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // A negative resource number yields no icon, even though the module itself exists.
    wIcon missing(ResourceRef(-5, u"user32.dll"));
    EXPECT_FALSE(missing.HasHandle());
}

TEST_F(GdiObjectTest, PalettesAndTracking)
{
    wPalette empty(false);
    EXPECT_FALSE(empty.HasHandle());
    wPalette system(true);   // may be empty on a true-colour screen; must not fail

    HPALETTE handle = CreateHalftonePalette(nullptr);
    {
        wPalette owned(handle);
        // A palette built from a handle owns it by default, unlike a wFont built from an HFONT.
        EXPECT_FALSE(owned.IsShared());
    }
    EXPECT_FALSE(GdiAlive(handle));

    // Tracking is a setting of the class, not of one object, so it is switched off again below to
    // keep it from reaching other tests.
    wObject::SetTracking(true);
    {
        wPen pen(RGBColour(1, 2, 3));
        // Made on the heap so it can end before the pen does. It wraps a stock brush, so shared
        // objects are counted as well.
        wBrush* brush = new wBrush(WHITE_BRUSH);
        EXPECT_EQ(2, wObject::TrackedCount());
        delete brush;
        EXPECT_EQ(1, wObject::TrackedCount());
    }
    EXPECT_EQ(0, wObject::TrackedCount());
    wObject::SetTracking(false);
    // Created while tracking is off, so the count stays at 0.
    wPen untracked(RGBColour(1, 2, 3));
    EXPECT_EQ(0, wObject::TrackedCount());
}

TEST_F(GdiObjectTest, SetHandleDeletesOnlyAnOwnedOldHandle)
{
    wBrush brush(RGBColour(1, 1, 1));
    HBRUSH first = brush.Handle();
    HBRUSH second = CreateSolidBrush(RGB(2, 2, 2));
    // The arguments are the new handle, whether it is shared, and whether to delete the old one.
    // Here the old brush is owned and deletion is requested, so it goes.
    brush.SetHandle(second, false, true);
    EXPECT_FALSE(GdiAlive(first));
    EXPECT_EQ(second, brush.Handle());

    HGDIOBJ stock = GetStockObject(BLACK_BRUSH);
    brush.SetHandle(stock, true, false);
    EXPECT_TRUE(GdiAlive(second));   // not asked to delete
    // SetHandle was told to keep this brush, and the wrapper has let go of it, so the test must
    // delete it.
    DeleteObject(second);
    HBRUSH third = CreateSolidBrush(RGB(3, 3, 3));
    // Deletion is requested, but the old handle is shared, and that takes precedence.
    brush.SetHandle(third, false, true);
    EXPECT_TRUE(GdiAlive(stock));    // the shared old handle stays
}

TEST_F(GdiObjectTest, ResourceRefsCopyAndAssign)
{
    ResourceRef a(1003, u"extra.dll");
    ResourceRef b(a);
    EXPECT_EQ(1003, b.Number());
    EXPECT_EQ("extra.dll", VokTestNarrow(b.ModuleName().CStr()));
    ResourceRef c(7);
    EXPECT_TRUE(c.ModuleName().IsEmpty());
    // Assign returns the object itself, and it replaces both the number and the previously empty
    // module name.
    EXPECT_EQ(&c, &c.Assign(a));
    EXPECT_EQ(1003, c.Number());
    EXPECT_EQ("extra.dll", VokTestNarrow(c.ModuleName().CStr()));
    ResourceModule none;
    EXPECT_EQ(-1, none.Resource().Number());
}

TEST_F(GdiObjectTest, ResourceModulesResolveHandlesNamesAndFallbacks)
{
    // A name written as a hexadecimal number is taken as the module handle itself.
    ResourceModule byHandle(ResourceRef(1, u"0x400000"));
    EXPECT_EQ(reinterpret_cast<HMODULE>(uintptr_t(0x400000)), byHandle.Acquire());
    byHandle.Release();
    EXPECT_EQ(0, byHandle.UseCount());

    ResourceModule missing(ResourceRef(1, u"no_such_module_here.dll"));
    // A library that cannot be loaded falls back to the application's own module, the same result
    // as giving no name.
    EXPECT_EQ(m_app->ModuleInstance(), missing.Acquire());
    missing.Release();

    ResourceModule own(ResourceRef(1));
    EXPECT_EQ(m_app->ModuleInstance(), own.Acquire());
    own.Release();

    ResourceModule negative(ResourceRef(-1, u"user32.dll"));
    // A negative number gets null instead of the fallback and adds no use. The Release that
    // follows must therefore leave the count at 0, not take it to -1.
    EXPECT_EQ(nullptr, negative.Acquire());
    EXPECT_EQ(0, negative.UseCount());
    negative.Release();
    EXPECT_EQ(0, negative.UseCount());
}

TEST_F(GdiObjectTest, NamedModulesLoadAtFirstAcquireAndFreeAtLastRelease)
{
    const char16_t* name = u"imagehlp.dll";
    // The checks below ask the whole process whether the module is loaded, so they mean nothing if
    // something else already holds it.
    if (GetModuleHandleW(name))
        GTEST_SKIP() << "the test module is already loaded";
    {
        ResourceModule module(ResourceRef(1, name));
        HMODULE first = module.Acquire();
        ASSERT_NE(nullptr, first);
        EXPECT_NE(m_app->ModuleInstance(), first);
        EXPECT_EQ(first, module.Acquire());
        EXPECT_EQ(2, module.UseCount());
        // The first release takes the count from 2 to 1 and the library stays; the second reaches
        // 0, unloads it and clears the stored handle.
        module.Release();
        EXPECT_EQ(first, GetModuleHandleW(name));
        module.Release();
        EXPECT_EQ(nullptr, GetModuleHandleW(name));
        EXPECT_EQ(nullptr, module.Handle());

        // Two uses are left open on purpose, so the destructor has to end both for the module to
        // disappear.
        module.Acquire();
        module.Acquire();
    }
    EXPECT_EQ(nullptr, GetModuleHandleW(name));   // the destructor ends every use
}
