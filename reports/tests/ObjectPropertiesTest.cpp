/*
 * Tests the two records that describe report text, ReportFont and ObjectProperties: their
 * defaults, stored form, comparison, text form and the Windows fonts made from them. Stored forms
 * are checked by writing an object to a byte buffer and reading it into another, and StoredOrder
 * supplies a record written by hand so that the field order is tested apart from the class's own
 * writer. Fonts are checked through the LOGFONTW read back from the font that was made. A global
 * test environment installs a message handler for the whole run, so that a message box turns into
 * a test failure.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/print/ObjectProperties.h"
#include "reports/print/ReportFont.h"

namespace {

// No box may wait for a user: one that would be shown fails the test.
int32_t UnexpectedBox(const UiMessageRequest& request)
{
    // ADD_FAILURE records the failure without leaving the function, so the code that asked for the
    // box still gets an answer and runs on.
    ADD_FAILURE() << "message: " << VokTestNarrow(request.caption) << ": "
                  << VokTestNarrow(request.text);
    return IDCANCEL;
}

// An environment is set up once before the first test, so the handler is in place for all of them.
class NoBoxes : public testing::Environment
{
public:
    void SetUp() override { SetUiMessageHandler(UnexpectedBox); }
};

// Registered while globals are initialised, before the tests run. The framework takes ownership of
// the object, so it is not deleted here.
testing::Environment* const g_noBoxes = testing::AddGlobalTestEnvironment(new NoBoxes);

LOGFONTW LogFontOf(wFont* font)
{
    LOGFONTW lf;
    font->GetLogFont(lf);
    return lf;
}

std::string FaceOf(const LOGFONTW& lf)
{
    // The cast works because WCHAR and char16_t are both 16-bit units on Windows; they are merely
    // distinct types to the compiler.
    return VokTestNarrow(reinterpret_cast<const char16_t*>(lf.lfFaceName));
}

// Writes into the first object the second's stored form, through a stream.
bool CopyThroughStream(Storable& from, Storable& into)
{
    // Data flows from the first argument through the buffer into the second. The result is true if
    // the write and the read both succeed and the reader has no error bits set. Fields that are
    // not stored keep the value they had in the target.
    ByteBuffer bytes;
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    if (!writer.WriteObjectToBuffer(&from, bytes))
        return false;
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    return reader.ReadIntoObjectFromBuffer(&into, bytes) && reader.ErrorBits() == 0;
}

// The properties record written field by field in its stored order, with a
// distinct value in each place.
class StoredOrder : public Storable
{
public:
    // Reports the id of ObjectProperties, so that the record is written under that class and can
    // be read into a real one.
    uint32_t ClassId() const override { return ObjectProperties::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // The transfers work on local variables, so this class is of use for writing; values read
        // through it would be lost when the function returns. The calls must stay in stored order,
        // because the record is read back by position.
        int32_t words[3] = {1, 0, 1};           // bold, italic, underlined
        for (int32_t& w : words)
            archive.TransferInt32(w);
        VokText face(u"Tahoma");
        archive.TransferText(face);
        double x = 0.5, y = 2.0;
        archive.TransferDouble(x);
        archive.TransferDouble(y);
        uint32_t text = 0x00112233, back = 0x00445566;
        archive.Transfer(text);
        archive.Transfer(back);
        // The values 11 to 14 are unlike any default, so two swapped placement words show up in
        // the test that reads them.
        int32_t tail[6] = {11, 12, 13, 14, 1, 0};  // hAlign, style, rule, vAlign, fixed, barcode
        for (int32_t& w : tail)
            archive.TransferInt32(w);
        archive.EndObject();
    }
};

} // namespace

TEST(ReportFont, DefaultsNormaliseAndStoredForm)
{
    ReportFont::RegisterStoredClass();
    ReportFont font;
    EXPECT_EQ("Courier New", VokTestNarrow(font.faceName.CStr()));
    EXPECT_EQ(12, font.pointSize);
    EXPECT_DOUBLE_EQ(1.0, font.widthFactor);
    // The id is part of the stored form, so changing it would cut off records that are already
    // saved.
    EXPECT_EQ(12109801u, font.ClassId());

    // Normalise brings the width to one of three values: below 1 becomes 0.6, above 1 becomes 2.0,
    // and 1 stays. So 0.75 gives 0.6 and 7.0 gives 2.0. A size of zero or less becomes the default
    // 12, a huge one is held at 1000, and an empty face becomes Courier New.
    struct Case { const char16_t* face; int32_t size; double width;
                  const char* faceAfter; int32_t sizeAfter; double widthAfter; } cases[] = {
        {u"Arial", 10, 0.75, "Arial", 10, 0.6},
        {u"Arial", 10, 1.5, "Arial", 10, 2.0},
        {u"Arial", 10, 1.0, "Arial", 10, 1.0},
        {u"Arial", 0, 0.0, "Arial", 12, 0.6},
        {u"", 9, 7.0, "Courier New", 9, 2.0},
        {u"Arial", -4, 1.0, "Arial", 12, 1.0},          // damaged sizes
        {u"Arial", 2000000000, 1.0, "Arial", 1000, 1.0},
    };
    for (const Case& c : cases) {
        ReportFont f;
        f.faceName = c.face;
        f.pointSize = c.size;
        f.widthFactor = c.width;
        f.Normalise();
        EXPECT_EQ(c.faceAfter, VokTestNarrow(f.faceName.CStr()));
        EXPECT_EQ(c.sizeAfter, f.pointSize) << c.size;
        EXPECT_DOUBLE_EQ(c.widthAfter, f.widthFactor) << c.width;
    }

    ReportFont saved;
    saved.faceName = u"Lucida Console";
    saved.pointSize = 9;
    saved.widthFactor = 0.6;
    ReportFont read;
    ASSERT_TRUE(CopyThroughStream(saved, read));
    EXPECT_EQ("Lucida Console", VokTestNarrow(read.faceName.CStr()));
    EXPECT_EQ(9, read.pointSize);
    // Compared with a tolerance, unlike the face and size, so the stored width may lose precision
    // up to that limit.
    EXPECT_NEAR(0.6, read.widthFactor, 1e-6);

    ReportFont copy(saved);
    EXPECT_EQ(9, copy.pointSize);
    // Resetting first makes sure that the values seen after Assign come from Assign and not from
    // the copy constructor.
    copy.SetDefaults();
    EXPECT_EQ(12, copy.pointSize);
    copy.Assign(saved);
    EXPECT_EQ("Lucida Console", VokTestNarrow(copy.faceName.CStr()));
}

TEST(ReportFont, FontWidthsAndHeights)
{
    // Fonts made without a surface are expected to use the screen's resolution, so it is read here
    // to work out the sizes.
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    DeleteDC(screen);

    // Widths are in tenths of a point. At 12 points and factor 0.6 the sum is 12 x 0.5 x 0.6 =
    // 3.6, cut to 3 points or 30 tenths; factor 2.0 gives 120. A width of 0 makes Windows choose
    // it from the face.
    struct Case { double width; bool withWidth; int32_t tenths; } cases[] = {
        {0.6, true, 30},     // floor(12 x 0.5 x 0.6) = 3 points
        {2.0, true, 120},
        {1.0, true, 0},      // normal width: the face's own proportions
        {0.6, false, 0},
    };
    for (const Case& c : cases) {
        ReportFont font;
        font.widthFactor = c.width;
        EXPECT_EQ(c.tenths, font.SizeInTenths(c.withWidth).cx);
        std::unique_ptr<wFont> made(font.CreateFont(nullptr, c.withWidth));
        LOGFONTW lf = LogFontOf(made.get());
        // There are 720 tenths of a point to the inch. At 96 dpi, 30 tenths give 30 x 96 / 720 = 4
        // pixels, and the height of 120 tenths gives 16. The negative sign on the height asks
        // Windows for character height and not cell height.
        EXPECT_EQ(-MulDiv(c.tenths, dpiX, 720), lf.lfWidth) << c.width;
        EXPECT_EQ(-MulDiv(120, dpiY, 720), lf.lfHeight);
        EXPECT_EQ(FW_NORMAL, lf.lfWeight);
        EXPECT_EQ(0, lf.lfItalic);
        EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
        EXPECT_EQ("Courier New", FaceOf(lf));
    }

    // On a surface the surface's resolution counts.
    HDC dc = CreateCompatibleDC(nullptr);
    Display surface;
    surface.BeginPaint(dc);
    ReportFont font;
    font.pointSize = 20;
    std::unique_ptr<wFont> made(font.CreateFont(&surface, true));
    // 20 points are 200 tenths. At 96 dpi that is 26.67, which MulDiv rounds to 27 and does not
    // cut to 26.
    EXPECT_EQ(-MulDiv(200, GetDeviceCaps(dc, LOGPIXELSY), 720), LogFontOf(made.get()).lfHeight);
    // The surface lets go of the device context before it is deleted.
    surface.EndPaint();
    DeleteDC(dc);
}

TEST(ObjectProperties, DefaultsCloneAndRegistration)
{
    // The registry finds classes by number, so they have to be registered before the lookups
    // below.
    Application::RegisterClasses();
    EXPECT_EQ("ObjectProperties",
              VokTestNarrow(StorableRegistry::Instance()->ClassName(7079804).CStr()));
    std::unique_ptr<Storable> made(StorableRegistry::Instance()->Create(7079804));
    ASSERT_NE(nullptr, dynamic_cast<ObjectProperties*>(made.get()));

    ObjectProperties p(3);
    EXPECT_EQ(3, p.kind);
    EXPECT_DOUBLE_EQ(1.0, p.fontScale.X());
    EXPECT_DOUBLE_EQ(1.0, p.fontScale.Y());
    EXPECT_EQ(-1, p.hAlign);
    EXPECT_EQ(0, p.vAlign);
    EXPECT_EQ(1, p.styleWord);
    EXPECT_EQ(0, p.ruleLine);
    EXPECT_EQ(0u, p.textColour.Word());
    EXPECT_EQ(0xFFFFFFu, p.backColour.Word());
    EXPECT_EQ("Courier New", VokTestNarrow(p.GetFaceName().CStr()));
    // The flags are plain integers, so one sum checks that all five start at 0.
    EXPECT_EQ(0, p.bold + p.italic + p.underlined + p.fixed + p.barcode);
    EXPECT_EQ(0, p.IsReportProperties());

    // Moves some fields off their defaults, so that a clone left at its defaults would be noticed.
    p.bold = 1;
    p.faceName = u"Arial";
    p.textColour = RGBColour(1, 2, 3);
    std::unique_ptr<ObjectProperties> clone(p.Clone());
    EXPECT_EQ(3, clone->kind);
    EXPECT_EQ(1, clone->bold);
    EXPECT_EQ(p.textColour.Word(), clone->textColour.Word());

    // Assign copies every field but the kind.
    ObjectProperties plain(0);
    plain.Assign(p);
    EXPECT_EQ(0, plain.kind);
    EXPECT_EQ("Arial", VokTestNarrow(plain.faceName.CStr()));
}

TEST(ObjectProperties, StoredOrderAndRoundTrip)
{
    // Placement words stand in the order hAlign, style, rule, vAlign.
    StoredOrder order;
    // First the handwritten record is read, which fixes the field order. Then the object writes
    // itself and is read again, which shows that its writer and reader agree.
    ObjectProperties read;
    ASSERT_TRUE(CopyThroughStream(order, read));
    EXPECT_EQ(1, read.bold);
    EXPECT_EQ(0, read.italic);
    EXPECT_EQ(1, read.underlined);
    EXPECT_EQ("Tahoma", VokTestNarrow(read.faceName.CStr()));
    EXPECT_DOUBLE_EQ(0.5, read.fontScale.X());
    EXPECT_DOUBLE_EQ(2.0, read.fontScale.Y());
    EXPECT_EQ(0x00112233u, read.textColour.Word());
    EXPECT_EQ(0x00445566u, read.backColour.Word());
    EXPECT_EQ(11, read.hAlign);
    EXPECT_EQ(12, read.styleWord);
    EXPECT_EQ(13, read.ruleLine);
    EXPECT_EQ(14, read.vAlign);
    EXPECT_EQ(1, read.fixed);
    EXPECT_EQ(0, read.barcode);

    ObjectProperties again(1);
    ASSERT_TRUE(CopyThroughStream(read, again));
    EXPECT_TRUE(again.Equals(&read));
    // Equals ignores the kind, placement and colours, so those are compared one by one here.
    EXPECT_EQ(1, again.kind);              // the kind is not stored
    EXPECT_EQ(read.hAlign, again.hAlign);
    EXPECT_EQ(read.vAlign, again.vAlign);
    EXPECT_EQ(read.ruleLine, again.ruleLine);
    EXPECT_EQ(read.styleWord, again.styleWord);
    EXPECT_EQ(read.backColour.Word(), again.backColour.Word());
}

TEST(ObjectProperties, Equality)
{
    ObjectProperties a;
    EXPECT_FALSE(a.Equals(nullptr));

    ObjectProperties b;
    // These fields all differ from the defaults and the objects still count as equal, so Equals
    // cannot be used to detect a change of colour, alignment, rule, style or kind.
    b.textColour = RGBColour(9, 9, 9);
    b.backColour = RGBColour(1, 1, 1);
    b.hAlign = 1;
    b.vAlign = 1;
    b.ruleLine = 1;
    b.styleWord = 7;
    b.kind = 5;
    EXPECT_TRUE(a.Equals(&b));

    // Scales are compared with a tolerance that lies between the two differences tried: 1e-7 still
    // counts as equal and 1e-5 does not.
    struct Case { double dx; const char16_t* face; int32_t bold; bool equal; } cases[] = {
        {1e-7, u"Courier New", 0, true},
        {1e-5, u"Courier New", 0, false},
        {0, u"courier new", 0, false},   // faces compare case-sensitively
        {0, u"Courier New", 1, false},
    };
    for (const Case& c : cases) {
        ObjectProperties other;
        other.fontScale.X() += c.dx;
        other.faceName = c.face;
        other.bold = c.bold;
        EXPECT_EQ(c.equal, a.Equals(&other)) << c.dx << " " << VokTestNarrow(c.face);
    }
}

TEST(ObjectProperties, TextForm)
{
    ObjectProperties p;
    // A flag that is off leaves its place empty but keeps its comma, because the reader tells the
    // flags apart by position.
    EXPECT_EQ("\"Courier New\" 1.0x1.0, , , , ,,", VokTestNarrow(p.ToText().CStr()));

    p.faceName = u"Arial";
    p.fontScale.Set(0.5, 0.125);
    p.bold = 1;
    p.barcode = 1;
    EXPECT_EQ("\"Arial\" 0.5x0.125, , BOLD, , ,BARCODE,", VokTestNarrow(p.ToText().CStr()));
    // The text form is shorter than the value: 2.0004 is written as 2.0, while 0.125 above keeps
    // its three decimals. Whole numbers get a trailing .0.
    p.fontScale.Set(2.0004, 12);
    p.fixed = p.italic = p.underlined = 1;
    EXPECT_EQ("\"Arial\" 2.0x12.0, FIXED, BOLD, ITALIC, UNDERLINED,BARCODE,",
              VokTestNarrow(p.ToText().CStr()));

    // An unquoted face ends at the first space, and spaces before it are skipped. A quoted one may
    // contain spaces, and without a closing quote it takes the rest of the line, so the scale is
    // never reached. Flags go by whether their place is filled, so even "no" switches one on.
    struct Case { const char16_t* line; const char* face; double x, y;
                  int32_t fixed, bold, italic, underlined, barcode; } cases[] = {
        {u"\"Courier New\" 1.0x1.0, , , , ,,", "Courier New", 1.0, 1.0, 0, 0, 0, 0, 0},
        {u"\"Arial Black\" 0.5x0.125, FIXED, , ITALIC, ,BARCODE,", "Arial Black", 0.5, 0.125,
         1, 0, 1, 0, 1},
        {u"Tahoma 3x4, , y, , ,,", "Tahoma", 3, 4, 0, 1, 0, 0, 0},   // any token sets a flag
        {u"  My_Face\\2 1.5x2.5,no,no,no,no,no", "My_Face\\2", 1.5, 2.5, 1, 1, 1, 1, 1},
        {u"\"Unclosed 1.0x1.0", "Unclosed 1.0x1.0", 7, 7, 0, 0, 0, 0, 0},
        {u"\"\" 0.75x2, , , , ,,", "", 0.75, 2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ObjectProperties q;
        // Starting values that tell two cases apart: a scale of 7 survives if the line has none,
        // as in the unclosed quote, whereas bold is cleared even then.
        q.fontScale.Set(7, 7);
        q.bold = 1;
        q.FromText(VokText(c.line));
        std::string line = VokTestNarrow(c.line);
        EXPECT_EQ(c.face, VokTestNarrow(q.faceName.CStr())) << line;
        EXPECT_DOUBLE_EQ(c.x, q.fontScale.X()) << line;
        EXPECT_DOUBLE_EQ(c.y, q.fontScale.Y()) << line;
        EXPECT_EQ(c.fixed, q.fixed) << line;
        EXPECT_EQ(c.bold, q.bold) << line;
        EXPECT_EQ(c.italic, q.italic) << line;
        EXPECT_EQ(c.underlined, q.underlined) << line;
        EXPECT_EQ(c.barcode, q.barcode) << line;
    }

    // Written and read back equal.
    ObjectProperties back;
    back.FromText(p.ToText());
    // The text held 2.0, and the 0.0004 lost on the way is more than Equals tolerates, so the
    // original is set to the rounded value before comparing.
    p.fontScale.Set(2.0, 12);
    EXPECT_TRUE(back.Equals(&p));
}

TEST(ObjectProperties, Fonts)
{
    ObjectProperties p;
    p.faceName = u"Arial";
    p.bold = 1;
    p.italic = 1;
    // The base has a height and a face but width 0. With a horizontal scale of 1 the width stays
    // 0, so the face keeps its own proportions.
    LOGFONTW base = {};
    base.lfHeight = -20;
    lstrcpyW(base.lfFaceName, u"Times New Roman");

    std::unique_ptr<wFont> same(p.CreateFontFromLog(base));
    LOGFONTW lf = LogFontOf(same.get());
    EXPECT_EQ(0, lf.lfWidth);
    EXPECT_EQ(-20, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_NE(0, lf.lfItalic);
    EXPECT_EQ(0, lf.lfUnderline);
    EXPECT_EQ("Arial", FaceOf(lf));

    p.fontScale.Set(2.0, 1.0);
    // An empty face means that the face of the base font is kept.
    p.faceName = u"";
    p.bold = 0;
    p.underlined = 1;
    std::unique_ptr<wFont> wide(p.CreateFontFromLog(base));
    lf = LogFontOf(wide.get());
    EXPECT_EQ(-20, lf.lfWidth);          // half the height, doubled
    EXPECT_EQ(-20, lf.lfHeight);
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    EXPECT_NE(0, lf.lfUnderline);
    EXPECT_EQ("Times New Roman", FaceOf(lf));

    // Scaled from the caller's size, or a fixed size in points.
    p.faceName = u"Arial";
    p.fontScale.Set(0.5, 2.0);
    // Without the fixed flag the scales multiply the caller's size: 10 x 0.5 = 5 wide and 20 x 2.0
    // = 40 high.
    std::unique_ptr<wFont> scaled(p.CreateFontFor(SIZE{10, 20}, nullptr));
    lf = LogFontOf(scaled.get());
    EXPECT_EQ(5, lf.lfWidth);
    EXPECT_EQ(40, lf.lfHeight);
    // With the fixed flag the same two numbers are points and the caller's size is not used. 6 by
    // 12 points become 60 and 120 tenths, which FontSizeForDevice turns into device units.
    p.fixed = 1;
    p.fontScale.Set(6, 12);
    std::unique_ptr<wFont> fixedSize(p.CreateFontFor(SIZE{10, 20}, nullptr));
    SIZE expected = FontSizeForDevice(60, 120, nullptr);
    lf = LogFontOf(fixedSize.get());
    EXPECT_EQ(expected.cx, lf.lfWidth);
    EXPECT_EQ(expected.cy, lf.lfHeight);

    // A damaged scale gives a held size, not an overflow.
    p.fixed = 0;
    p.fontScale.Set(1e300, -1e300);
    std::unique_ptr<wFont> huge(p.CreateFontFor(SIZE{10, 20}, nullptr));
    lf = LogFontOf(huge.get());
    // 10 x 1e300 does not fit in 32 bits, so it is held at the largest value. The negative side
    // stops at -2147483647, one short of the lowest int, so its sign can still be turned.
    EXPECT_EQ(2147483647, lf.lfWidth);
    EXPECT_EQ(-2147483647, lf.lfHeight);

    // The size given is used as it stands: the extreme scale set above is still in p and has no
    // effect here.
    std::unique_ptr<wFont> sized(p.CreateFontSized(7, -14));
    lf = LogFontOf(sized.get());
    EXPECT_EQ(7, lf.lfWidth);
    EXPECT_EQ(-14, lf.lfHeight);
    EXPECT_EQ("Arial", FaceOf(lf));
}
