// The take-off user settings and the records they hold: the viewer
// overrides with their viewports and the page order, in their stored forms
// and in the settings file.
#include "testing/VokTest.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/DatabaseUserFolder.h"
#include "gui/window/Pane.h"
#include "job/browser/TabOrderInfo.h"
#include "job/takeoff/TakeoffUserInfo.h"
#include "persist/StoreArchive.h"
#include "reports/layout/DataDictionary.h"
#include "testing/VokTestFolder.h"
#include "views/settings/ViewerOverrides.h"

namespace {

// Writes a record of a given class id with the caller's own fields, for
// streams the classes themselves would not write.
class HandWritten : public Storable
{
public:
    HandWritten(uint32_t id, std::function<void(StoreArchive&)> body) : id(id), body(body) {}
    uint32_t ClassId() const override { return id; }
    // The body only transfers fields. The record is closed here with EndObject, so a body that
    // leaves out later sections still gives a complete, shorter record, and a body must not close
    // the record itself.
    void Serialise(StoreArchive& a) override
    {
        body(a);
        a.EndObject();
    }
    uint32_t id;
    std::function<void(StoreArchive&)> body;
};

// A function that returns a value cannot use ASSERT, so a failed write is reported as a failure
// and the block is returned all the same. The caller's check on reading then fails in its turn.
ByteBuffer Written(Storable* object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(object, block));
    return block;
}

// Fills an object that already exists instead of having the archive make one. What the stream does
// not carry therefore keeps the value the caller put there, which the tests for older records rely
// on. The archive settings match those in Written.
bool ReadInto(Storable* object, const ByteBuffer& block)
{
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    return in.ReadIntoObjectFromBuffer(object, block);
}

// The tests compare whole orders as one string: the field ids in list order, separated by commas,
// with a star behind the start field, as in "4,2,1*,3,6".
std::string Order(const TabOrderInfo& order)
{
    return VokTestNarrow(order.Describe().CStr());
}

// The overrides' stored entries after the colours, with the values a test
// wants in the places the writer would not put them.
void WriteOverrideTail(StoreArchive& a, const char16_t* styleName, const char16_t* face,
                       int32_t points)
{
    // The order of the calls is the stored form, so a value added or moved here shifts all that
    // follow it. The values go through i and d because Transfer is given a variable, not a
    // constant.
    int32_t i = 0;
    double d = 0;
    i = 1;
    a.Transfer(i);                 // first view switch
    i = 0;
    a.Transfer(i);                 // const 0
    i = 1;
    a.Transfer(i);                 // second view switch
    VokText style(styleName);
    a.TransferText(style);
    i = 2;
    a.Transfer(i);                 // view choice
    i = 0;
    // i is still 0 here and serves two entries in a row, the switch and the choice.
    a.Transfer(i);                 // multi-viewport switch
    a.Transfer(i);                 // multi-viewport choice
    i = 1;
    a.Transfer(i);                 // third view switch
    d = 75;
    a.TransferDouble(d);           // node size
    VokFont font(face, SIZE{0, 90}, VARIABLE_PITCH, ANSI_CHARSET, 0, 0);
    // A width that is not 0, so that the reading test can see it come back as 0.
    font.width = 7;
    a.TransferObject(&font);
    // Whole points override the height stored in the font: 0 leaves the 90 from above alone, 12
    // becomes a height of 12 * 10 = 120.
    a.Transfer(points);
    // Sixteen entries in stored order. Counted from the first, 3, 6 and 2 are frame shape, margin
    // and arrow size, the sixth is the rounding, the eighth (13) the leader end, the twelfth (12)
    // the fit margin and the thirteenth (20) the dimension offset. Changing one means changing its
    // check in ReadingMendsOldAndEmptyEntries.
    for (int32_t v : {3, 6, 2, 0, 0, 1, 3, 13, 0, 1, 0, 12, 20, 0, 1, 0})
        a.Transfer(v);             // frame shape .. dimension switch 3
    // Three different minimums, so that a reader that mixed them up would be noticed; the middle
    // one is the one checked.
    for (double m : {1.5, 2.5, 3.5})
        a.TransferDouble(m);
    i = 4;
    a.Transfer(i);                 // number format
}

} // namespace

TEST(ViewerOverridesTest, DefaultsAndViewportListRules)
{
    ViewerOverrides o;
    o.EnsureDefaultColours();
    EXPECT_EQ(0, o.ViewportCount());
    EXPECT_EQ(13, o.colours.Count());
    // Looking up a colour by id gives its word as a 64-bit number, and -1 stands for an id the
    // table does not have.
    EXPECT_EQ(int64_t(RGBColour(255, 255, 255).Word()), o.GetColourValue(703));
    EXPECT_EQ(-1, o.GetColourValue(999));
    EXPECT_EQ(u"Default", o.styleName);

    // The arguments are id, left, top, width, height and view kind. The kind decides a default:
    // 105 starts with annotations shown, 106 without.
    ViewportInfo* annotated = o.AddViewport(1, 0, 0, 50, 100, 105);
    ViewportInfo* free = o.AddViewport(2, 50, 0, 50, 100, 106);
    ASSERT_NE(nullptr, annotated);
    EXPECT_EQ(1, annotated->showAnnotations);
    EXPECT_EQ(0, free->showAnnotations);
    EXPECT_EQ(6, free->renderMode);
    EXPECT_EQ(48, free->symbolSize);
    // GetViewport counts from 1 and answers null for 0 and for anything past the last one.
    // RemoveViewport and SetViewportRect below count from 0, so index 1 there is the viewport that
    // GetViewport(2) returns.
    EXPECT_EQ(annotated, o.GetViewport(1));
    EXPECT_EQ(nullptr, o.GetViewport(0));
    EXPECT_EQ(nullptr, o.GetViewport(3));

    o.RemoveViewport(0);   // the first always stays
    EXPECT_EQ(2, o.ViewportCount());
    // Index 5 does not exist and is ignored. Index 1 is the second viewport, whose top becomes 20.
    o.SetViewportRect(5, 1, 1, 1, 1);
    o.SetViewportRect(1, 10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(20, free->top);
    // The first call takes out the second viewport. For the repeated call index 1 is already past
    // the end, so the list stays at one entry.
    o.RemoveViewport(1);
    o.RemoveViewport(1);
    EXPECT_EQ(1, o.ViewportCount());

    // Unknown colours go, known ones keep their value.
    o.SetColour(555, RGBColour(1, 2, 3), u"stray");
    // 101 is one of the thirteen default ids. The next call must drop the stray 555 without
    // putting 101 back to its default colour.
    o.FindColour(101)->colour = RGBColour(9, 9, 9);
    o.EnsureDefaultColours();
    EXPECT_EQ(nullptr, o.FindColour(555));
    EXPECT_EQ(RGBColour(9, 9, 9).Word(), o.FindColour(101)->colour.Word());
}

TEST(ViewerOverridesTest, StreamRoundTripsEveryStoredField)
{
    ViewerOverrides::RegisterStoredClasses();
    ViewerOverrides o;
    o.EnsureDefaultColours();
    // Position and size are four different numbers, so a swapped pair in the stored form would
    // show up in the checks on top and height.
    ViewportInfo* vp = o.AddViewport(3, 5, 6, 7, 8, 103);
    vp->name = u"side";
    vp->renderMode = 2;
    vp->transparent = 1;
    vp->showHidden = 1;
    vp->showIndicators = 1;
    vp->maxIndicatorSize = 12.5;
    vp->symbolSize = 64;
    vp->viewportSwitch5 = 1;
    // Set to something other than 0 only to prove that it is not stored, as is nodeOptionFlag
    // further down: both must read back as 0.
    vp->runtimeValue = 9;
    o.AddViewport(4, 0, 0, 100, 100, 106);
    o.nodeSize = 33;
    o.styleName = u"Mine";
    o.frameShape = 2;
    o.leaderEnd = 13;
    o.decimalPlaces = -1;
    o.numberFormat = 3;
    o.dimensionMinimum3 = 4.25;
    o.fitMargin = 17;
    o.FindColour(700)->colour = RGBColour(1, 2, 3);
    o.nodeOptionFlag = 1;

    // Starts without viewports and without a call to EnsureDefaultColours, so the two viewports
    // and the changed colour 700 can only have come from the stream.
    ViewerOverrides back;
    ASSERT_TRUE(ReadInto(&back, Written(&o)));
    ASSERT_EQ(2, back.ViewportCount());
    const ViewportInfo* r = back.GetViewport(1);
    EXPECT_EQ(3, r->id);
    EXPECT_EQ(u"side", r->name);
    EXPECT_DOUBLE_EQ(6, r->top);
    EXPECT_DOUBLE_EQ(8, r->height);
    EXPECT_EQ(103, r->viewKind);
    EXPECT_EQ(2, r->renderMode);
    EXPECT_EQ(1, r->transparent);
    EXPECT_EQ(1, r->showHidden);
    EXPECT_EQ(1, r->showAnnotations);
    EXPECT_EQ(1, r->showIndicators);
    EXPECT_DOUBLE_EQ(12.5, r->maxIndicatorSize);
    EXPECT_EQ(64, r->symbolSize);
    EXPECT_EQ(1, r->viewportSwitch5);
    EXPECT_EQ(0, r->runtimeValue);   // not stored
    EXPECT_EQ(106, back.GetViewport(2)->viewKind);
    EXPECT_DOUBLE_EQ(33, back.nodeSize);
    EXPECT_EQ(u"Mine", back.styleName);
    EXPECT_EQ(2, back.frameShape);
    EXPECT_EQ(13, back.leaderEnd);
    EXPECT_EQ(-1, back.decimalPlaces);
    EXPECT_EQ(3, back.numberFormat);
    EXPECT_DOUBLE_EQ(4.25, back.dimensionMinimum3);
    EXPECT_EQ(17, back.fitMargin);
    EXPECT_EQ(RGBColour(1, 2, 3).Word(), back.FindColour(700)->colour.Word());
    // The font was never touched, so this is the default face and size. It must pass through
    // reading without the replacement of the face or the change of height that other entries get.
    EXPECT_EQ(u"Arial", back.font.face);
    EXPECT_EQ(80, back.font.height);
    EXPECT_EQ(0, back.nodeOptionFlag);
}

// Each case writes a stream by hand with one unusual entry and checks what the reader makes of it.
// The fields around that entry are the same in all cases, so a mended entry that upset the reading
// position would show in the later checks.
TEST(ViewerOverridesTest, ReadingMendsOldAndEmptyEntries)
{
    ViewerOverrides::RegisterStoredClasses();
    struct Case
    {
        // Style, face and points go into the stream; the expected values are what the object holds
        // after reading. The font height written is 90 in each case, so an expected 120 can only
        // come from the points.
        const char* what;
        const char16_t* style;
        const char16_t* face;
        int32_t points;
        const char16_t* expectedStyle;
        const char16_t* expectedFace;
        int32_t expectedHeight;
    };
    const Case cases[] = {
        {"plain", u"Mine", u"Arial", 0, u"Mine", u"Arial", 90},
        {"empty style name", u"", u"Arial", 0, u"Default", u"Arial", 90},
        {"old default face", u"Mine", u"default", 0, u"Mine", u"Scribe.fnt", 90},
        {"empty face", u"Mine", u"", 0, u"Mine", u"Scribe.fnt", 90},
        {"whole points", u"Mine", u"Arial", 12, u"Mine", u"Arial", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No viewports in the stream: the view keeps its own.
        HandWritten stream(ViewerOverrides::ClassIdValue, [&](StoreArchive& a) {
            // One variable written twice gives two counts of 0, first the viewports and then the
            // colours. The reader must keep the two viewports added below and still end up with
            // all thirteen colours.
            int32_t none = 0;
            a.Transfer(none);
            a.Transfer(none);
            WriteOverrideTail(a, c.style, c.face, c.points);
        });
        ViewerOverrides o;
        o.AddViewport(0, 0, 0, 100, 100, 0);
        o.AddViewport(1, 0, 0, 50, 50, 105);
        ASSERT_TRUE(ReadInto(&o, Written(&stream)));
        EXPECT_EQ(2, o.ViewportCount());
        EXPECT_EQ(105, o.GetViewport(2)->viewKind);
        EXPECT_EQ(VokText(c.expectedStyle), o.styleName);
        EXPECT_EQ(VokText(c.expectedFace), o.font.face);
        EXPECT_EQ(c.expectedHeight, o.font.height);
        // The stream carries a width of 7, which the reader drops.
        EXPECT_EQ(0, o.font.width);
        // The fields land in their places.
        EXPECT_EQ(1, o.firstViewSwitch);
        EXPECT_EQ(1, o.secondViewSwitch);
        EXPECT_EQ(2, o.viewChoice);
        EXPECT_EQ(0, o.multiViewportSwitch);
        EXPECT_EQ(1, o.thirdViewSwitch);
        EXPECT_DOUBLE_EQ(75, o.nodeSize);
        EXPECT_EQ(3, o.frameShape);
        EXPECT_EQ(6, o.frameMargin);
        EXPECT_EQ(2, o.arrowSize);
        EXPECT_EQ(1, o.rounding);
        EXPECT_EQ(3, o.decimalPlaces);
        EXPECT_EQ(13, o.leaderEnd);
        EXPECT_EQ(0, o.dropTrailingZeros);
        EXPECT_EQ(1, o.dimensionOption);
        EXPECT_EQ(0, o.smoothText);
        EXPECT_EQ(12, o.fitMargin);
        EXPECT_EQ(20, o.dimensionOffset);
        EXPECT_EQ(0, o.dimensionSwitch1);
        EXPECT_EQ(1, o.dimensionSwitch2);
        EXPECT_EQ(0, o.dimensionSwitch3);
        EXPECT_DOUBLE_EQ(2.5, o.dimensionMinimum2);
        EXPECT_EQ(4, o.numberFormat);
        // The colour table comes back whole.
        EXPECT_EQ(13, o.colours.Count());
    }
}

TEST(ViewerOverridesTest, AViewportCountBeyondTheStreamIsRefused)
{
    ViewerOverrides::RegisterStoredClasses();
    // The handler answers OK at once, so a message raised by the failed read cannot stop the test
    // run and wait for a click.
    UiMessageHandler previousBox =
        SetUiMessageHandler([](const UiMessageRequest&) { return int32_t(IDOK); });
    HandWritten stream(ViewerOverrides::ClassIdValue, [&](StoreArchive& a) {
        // The stream ends right after this count. The reader has to fail on the promised million
        // records and leave the object's own viewport in place.
        int32_t many = 1000000;
        a.Transfer(many);
    });
    ViewerOverrides o;
    o.AddViewport(0, 0, 0, 100, 100, 0);
    EXPECT_FALSE(ReadInto(&o, Written(&stream)));
    EXPECT_EQ(1, o.ViewportCount());
    // The handler outlives the test, so the earlier one has to go back. The checks above are
    // EXPECT and not ASSERT so that this line is reached even when one of them fails.
    SetUiMessageHandler(previousBox);
}

TEST(TabOrderInfoTest, SynchronisingKeepsTheUsersOrderAndTheDeclaredFields)
{
    TabOrderInfo::RegisterStoredClasses();
    // Rows of three numbers, ended by a row that starts with -1. The first number is the field id
    // and the third marks the start field, so the default order reads 1*,2,3,4,6.
    static const int32_t table[] = {1, 32, 1, 2, 75, 0, 3, 1614, 0, 4, 145, 0, 6, 1764, 0, -1, 0, 0};
    TabOrderInfo order;
    EXPECT_FALSE(order.Synchronise());   // no table: nothing happens
    // The user's order, with field 9 that the table does not know and without 3 and 6, which it
    // does. Synchronising drops 9, keeps 4,2,1* as it stands and adds the lacking fields at the
    // end in table order: 4,2,1*,3,6. An index of -1 appends.
    for (int32_t id : {4, 2, 1, 9})
        order.elements.InsertAt(new TabOrderElement(id, u"x", id == 1 ? 1 : 0), -1);
    order.SetDefaultTable(table);
    ASSERT_TRUE(order.Synchronise());
    EXPECT_EQ("4,2,1*,3,6", Order(order));
    EXPECT_EQ(1, order.StartId());

    // Stored and read back; the trailing index of older files moves the start.
    TabOrderInfo back;
    ASSERT_TRUE(ReadInto(&back, Written(&order)));
    EXPECT_EQ("4,2,1*,3,6", Order(back));
    HandWritten old(TabOrderInfo::ClassIdValue, [&](StoreArchive& a) {
        int32_t n = 3;
        a.Transfer(n);
        for (int32_t id : {1, 2, 3}) {
            TabOrderElement e(id, u"f", id == 1 ? 1 : 0);
            a.WriteObject(&e);
        }
        // The index counts from 0, so 2 means the third element, field 3. It wins over the start
        // mark that field 1 carries in its own record.
        int32_t startIndex = 2;
        a.Transfer(startIndex);
    });
    // The object still holds five fields from the previous read; the three from this stream must
    // replace them, not join them.
    ASSERT_TRUE(ReadInto(&back, Written(&old)));
    EXPECT_EQ("1,2,3*", Order(back));

    order.ResetToDefault();
    EXPECT_EQ("1*,2,3,4,6", Order(order));
}

TEST(TabOrderInfoTest, NeighboursSkipFieldsWithoutControlsAndWrapAtTheEnds)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    // The table gives five fields at the indices 0 to 4: 1, 2, 3, 4 and 6. Controls are bound
    // below to fields 1, 3 and 6, that is to the indices 0, 2 and 4.
    static const int32_t table[] = {1, 32, 1, 2, 75, 0, 3, 1614, 0, 4, 145, 0, 6, 1764, 0, -1, 0, 0};
    TabOrderInfo order;
    order.SetDefaultTable(table);
    order.ResetToDefault();
    Pane a(nullptr), b(nullptr), c(nullptr), stranger(nullptr);
    order.SetControl(1, &a, nullptr);
    order.SetControl(3, &b, u"renamed");
    order.SetControl(6, &c, nullptr);
    // The table has no field 5, so nothing is bound and stranger stays unknown to the order.
    EXPECT_FALSE(order.SetControl(5, &stranger, nullptr));
    EXPECT_EQ(u"renamed", order.At(2)->name);
    EXPECT_EQ(0, order.FirstWithControl());
    EXPECT_EQ(4, order.LastWithControl());
    // Neighbour takes a control and a direction and answers an index, not a field id. It may also
    // answer one step outside the list, 5 or -1 here, which the caller has to check before it uses
    // the index.
    EXPECT_EQ(2, order.Neighbour(&a, 1));      // field 2 has no control
    EXPECT_EQ(4, order.Neighbour(&b, 1));
    EXPECT_EQ(5, order.Neighbour(&c, 1));      // past the end: the caller wraps
    EXPECT_EQ(2, order.Neighbour(&c, -1));
    EXPECT_EQ(-1, order.Neighbour(&a, -1));
    // A control that is not in the order gives index 0.
    EXPECT_EQ(0, order.Neighbour(&stranger, 1));
    EXPECT_EQ(&a, order.StartControl());
    // Resetting keeps the controls bound.
    order.ResetToDefault();
    EXPECT_EQ(2, order.IndexOfControl(&b));
}

TEST(TabOrderInfoTest, FieldsWithoutControlsAreSetAsideAndComeBackToTheirPlaces)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    static const int32_t table[] = {1, 32, 1, 2, 75, 0, 3, 1614, 0, 4, 145, 0, 6, 1764, 0, -1, 0, 0};
    TabOrderInfo order;
    order.SetDefaultTable(table);
    order.ResetToDefault();
    Pane a(nullptr), b(nullptr), c(nullptr), d(nullptr);
    // Only field 3, at index 2, is left without a control.
    order.SetControl(1, &a, nullptr);
    order.SetControl(2, &b, nullptr);
    order.SetControl(4, &c, nullptr);
    order.SetControl(6, &d, nullptr);
    // The field the dialog does not show was the start field: held back, it
    // no longer is.
    order.At(0)->start = 0;
    // Moves the start mark to field 3, the one that is about to be set aside.
    order.At(2)->start = 1;
    order.SetAside();
    EXPECT_EQ("1,2,4,6", Order(order));
    EXPECT_EQ(1, order.SetAsideCount());
    // With the start field held back, no field in the list carries the mark, and -1 says so.
    EXPECT_EQ(-1, order.StartId());
    // Field 4 moved below field 6; field 3 comes back at the index it had.
    order.elements.InsertAt(order.elements.RemoveAt(2, false), -1);
    // Before this call the list is 1,2,6,4. Field 3 was taken from index 2 and goes back there,
    // which gives 1,2,3,6,4; the user's move of field 4 stays.
    order.Restore();
    EXPECT_EQ("1,2,3,6,4", Order(order));
    EXPECT_EQ(0, order.SetAsideCount());

    // Held back from the end of a list that got shorter: they follow in
    // their order at its end.
    order.ResetToDefault();
    // The reset kept the bindings, so field 3 still has no control. With field 4 unbound as well,
    // both are set aside and 1*,2,6 remain.
    order.At(3)->control = nullptr;   // field 4
    order.SetAside();
    EXPECT_EQ("1*,2,6", Order(order));
    // The next SetAside starts a new collection: fields 3 and 4 from the first call are forgotten
    // and only field 6 is held, with index 2 as its place.
    order.SetControl(6, nullptr, nullptr);
    order.SetAside();                 // again, as after a reset: 4 was given up
    EXPECT_EQ("1*,2", Order(order));
    // Deletes field 2, so the list has one entry and index 2 no longer exists. Restore then
    // appends field 6 instead, giving 1*,6.
    order.elements.RemoveAt(1, true);
    order.Restore();
    EXPECT_EQ("1*,6", Order(order));
}

// ---- the settings record and its file ---------------------------------------------------------

namespace {

// Prepares what the record needs around it: registered classes, message boxes that answer
// themselves and a filled data dictionary. The last two are shared by the whole process, so
// TearDown undoes them.
class TakeoffSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TakeoffUserInfo::RegisterStoredClasses();
        previousBox = SetUiMessageHandler([](const UiMessageRequest&) { return int32_t(IDOK); });
        // The detail columns are those of the item fields the dictionary knows.
        if (DataDictionary::Instance().Count() == 0) {
            // Remembers that the dictionary was filled here. TearDown clears it only in that case,
            // so a dictionary that another test had set up before is left alone.
            BuildDataDictionary(0x1 | 0x20);
            builtDictionary = true;
        }
    }
    void TearDown() override
    {
        if (builtDictionary)
            DataDictionary::Instance().Clear();
        SetUiMessageHandler(previousBox);
    }
    bool builtDictionary = false;

    VokText Path(const char16_t* name) { return VokText(folder.Path(name).c_str()); }
    static std::string FileBytes(const VokText& path)
    {
        // A file that cannot be opened gives an empty string. Otherwise pieces of up to 4096 bytes
        // are added until a read returns none.
        HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return std::string();
        std::string bytes;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(f, buffer, sizeof(buffer), &n, nullptr) && n > 0)
            bytes.append(buffer, n);
        CloseHandle(f);
        return bytes;
    }
    static bool WriteBytes(const VokText& path, const char* text)
    {
        // CREATE_ALWAYS empties a file that is already there. Only the characters are written,
        // without the closing zero.
        HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        DWORD n = 0;
        const bool ok = WriteFile(f, text, DWORD(strlen(text)), &n, nullptr) != 0;
        CloseHandle(f);
        return ok;
    }

    VokTestFolder folder{"takeoffsettings"};
    UiMessageHandler previousBox = nullptr;
};

} // namespace

TEST_F(TakeoffSettingsTest, DialogDefaults)
{
    TakeoffUserInfo info;
    info.SetDialogDefaults();
    EXPECT_DOUBLE_EQ(60, info.split);
    EXPECT_DOUBLE_EQ(60, info.savedSplit);
    EXPECT_EQ("1*,2,3,4,6", Order(info.pageOrder));
    // GetFirstMarked answers the id of the start field, not its index.
    EXPECT_EQ(1, info.pageOrder.GetFirstMarked());
    ASSERT_EQ(1, info.viewOverrides.ViewportCount());
    const ViewportInfo* vp = info.viewOverrides.GetViewport(1);
    EXPECT_EQ(0, vp->id);
    EXPECT_DOUBLE_EQ(100, vp->width);
    EXPECT_DOUBLE_EQ(100, vp->height);
    EXPECT_EQ(0, vp->viewKind);
    EXPECT_EQ(1, vp->showAnnotations);
    EXPECT_EQ(0, info.viewOverrides2.ViewportCount());
    // The shown columns of the default table whose fields are known, in
    // the table's order; hidden ones are left out.
    ASSERT_GT(info.detailColumns.Count(), 1);
    // How many columns there are depends on the fields the dictionary knows, so the test sets
    // bounds and checks two single fields instead of an exact count.
    EXPECT_LE(info.detailColumns.Count(), 28);
    EXPECT_TRUE(info.detailColumns.Contains(20));
    EXPECT_FALSE(info.detailColumns.Contains(29));
}

TEST_F(TakeoffSettingsTest, SettingsSurviveTheFileAndTheSecondSectionIsOptional)
{
    ASSERT_TRUE(folder.Made());
    TakeoffUserInfo info;
    info.SetDialogDefaults();
    info.split = 42.5;
    info.savedSplit = 11;
    // Pattern information first, and shown first.
    TabOrderElement* patternInfo = info.pageOrder.elements.RemoveAt(3, false);
    // RemoveAt with false hands the element over without deleting it, so the same object can go
    // back in at the front and patternInfo stays usable.
    info.pageOrder.elements.InsertAt(patternInfo, 0);
    // Field 1 now stands at index 1 and still has the start mark. Moving elements does not move
    // the mark, so it is cleared here and set on the other element, keeping one start field.
    info.pageOrder.At(1)->start = 0;
    patternInfo->start = 1;
    ASSERT_EQ("4*,1,2,3,6", Order(info.pageOrder));
    info.viewOverrides.GetViewport(1)->viewKind = 105;
    info.viewOverrides.AddViewport(1, 50, 0, 50, 100, 103);
    info.viewOverrides2.nodeSize = 7;
    info.viewOverrides3.styleName = u"Third";
    // Counted before the removal, so the record read back must have exactly one column less.
    const int32_t columns = info.detailColumns.columns.Count();
    info.detailColumns.RemoveField(20);
    const VokText path = Path(u"CADTAKEOFF.VOK");
    ASSERT_TRUE(info.Save(path));

    TakeoffUserInfo back;
    // Defaults first, as the fields that are not stored keep what is set here: savedSplit stays at
    // 60 although the written record had 11.
    back.SetDialogDefaults();
    ASSERT_TRUE(back.Load(path));
    EXPECT_DOUBLE_EQ(42.5, back.split);
    EXPECT_DOUBLE_EQ(60, back.savedSplit);   // not stored
    EXPECT_EQ(Order(info.pageOrder), Order(back.pageOrder));
    ASSERT_EQ(2, back.viewOverrides.ViewportCount());
    EXPECT_EQ(105, back.viewOverrides.GetViewport(1)->viewKind);
    EXPECT_EQ(103, back.viewOverrides.GetViewport(2)->viewKind);
    EXPECT_DOUBLE_EQ(7, back.viewOverrides2.nodeSize);
    EXPECT_EQ(u"Third", back.viewOverrides3.styleName);
    EXPECT_EQ(columns - 1, back.detailColumns.columns.Count());
    EXPECT_FALSE(back.detailColumns.Contains(20));

    // A record with only its first section keeps the overrides' defaults.
    TabOrderInfo shortOrder;
    for (int32_t id : {2, 1, 4})
        shortOrder.elements.InsertAt(new TabOrderElement(id, u"p", id == 2 ? 1 : 0), -1);
    CustomOrderList noColumns;
    // Writes the first section alone, in its stored order: split, detail columns, page order. No
    // second section is begun, so the overrides that would follow are absent.
    HandWritten firstOnly(TakeoffUserInfo::ClassIdValue, [&](StoreArchive& a) {
        double split = 70;
        a.TransferDouble(split);
        a.TransferObject(&noColumns);
        a.TransferObject(&shortOrder);
    });
    TakeoffUserInfo older;
    older.SetDialogDefaults();
    ASSERT_TRUE(ReadInto(&older, Written(&firstOnly)));
    EXPECT_DOUBLE_EQ(70, older.split);
    ASSERT_EQ(1, older.viewOverrides.ViewportCount());
    EXPECT_DOUBLE_EQ(100, older.viewOverrides.GetViewport(1)->width);
    EXPECT_EQ(0, older.viewOverrides.GetViewport(1)->viewKind);

    // Read from a file, the order lacking pages gets them at its end.
    const VokText olderPath = Path(u"older.VOK");
    {
        // The block ends the archive's life before Load opens the same path.
        StoreArchive out(olderPath.CStr(), StoreArchive::Writing, 1, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
        out.TransferObject(&firstOnly);
        ASSERT_TRUE(out.CloseFile());
    }
    TakeoffUserInfo fromFile;
    fromFile.SetDialogDefaults();
    ASSERT_TRUE(fromFile.Load(olderPath));
    // The stored order 2*,1,4 lacks the pages 3 and 6 of the default table. Load adds them behind
    // the user's own in table order, and the start stays on 2.
    EXPECT_EQ("2*,1,4,3,6", Order(fromFile.pageOrder));
    EXPECT_EQ(2, fromFile.pageOrder.GetFirstMarked());
}

TEST_F(TakeoffSettingsTest, AFileThatDoesNotReadIsNeverWrittenOver)
{
    ASSERT_TRUE(folder.Made());
    const VokText path = Path(u"CADTAKEOFF.VOK");
    ASSERT_TRUE(WriteBytes(path, "not a settings stream at all"));
    const std::string before = FileBytes(path);
    TakeoffUserInfo info;
    info.SetDialogDefaults();
    // Differs from the default 60, which shows that a failed Load leaves the values alone and does
    // not set the defaults again.
    info.split = 33;
    EXPECT_FALSE(info.Load(path));
    EXPECT_TRUE(info.LoadFailed());
    // The defaults stand.
    EXPECT_DOUBLE_EQ(33, info.split);
    EXPECT_EQ("1*,2,3,4,6", Order(info.pageOrder));
    // The record remembers its failed Load and refuses to save, so a file that could not be read
    // keeps its bytes.
    EXPECT_FALSE(info.Save(path));
    EXPECT_EQ(before, FileBytes(path));

    // A missing file is no failure: the record is written.
    const VokText fresh = Path(u"fresh.VOK");
    TakeoffUserInfo other;
    other.SetDialogDefaults();
    // Load answers false for a missing file too; only LoadFailed tells the two cases apart, and
    // here it must not block the Save that follows.
    EXPECT_FALSE(other.Load(fresh));
    EXPECT_FALSE(other.LoadFailed());
    EXPECT_TRUE(other.Save(fresh));
    EXPECT_TRUE(other.Load(fresh));
}
