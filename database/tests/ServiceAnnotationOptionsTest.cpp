/*
 * Checks the rules of DesignAnnotationOptions and its two lists of DesignAnnotation: which entries
 * they hold and in what order, how the settings lie in an archive, and what equality compares. A
 * new object has empty lists; copying, reading and Normalise complete them, so objects to be
 * compared are normalised first. AnnotationReadBack writes an object to a memory block and reads a
 * new one from it, while Forged streams spell out the stored fields by hand and so test the reader
 * without the writer.
 */
#include "testing/VokTest.h"

#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "database/services/DesignAnnotation.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"

namespace {

// The caller owns the result, which is null when nothing was read or the object is not a T. The
// written object need not be a T itself: a Forged stream with T's class id is read as one.
template <class T>
std::unique_ptr<T> AnnotationReadBack(Storable& written)
{
    RegisterDatabaseClasses();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    // EXPECT and not ASSERT, which works only in functions that return void; callers therefore
    // check the pointer.
    EXPECT_TRUE(out.WriteObjectToBuffer(&written, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    EXPECT_EQ(0u, in.ErrorBits());
    T* object = dynamic_cast<T*>(made);
    // After a failed cast nobody else would hold the object, so it is deleted here.
    if (made && !object)
        delete made;
    return std::unique_ptr<T>(object);
}

std::string Kinds(const DynPtrArray<DesignAnnotation>& list)
{
    // The cast serves only to call Count and At; the list is not changed.
    DynPtrArray<DesignAnnotation>& l = const_cast<DynPtrArray<DesignAnnotation>&>(list);
    std::string out;
    for (int32_t i = 0; i < l.Count(); ++i)
        out += (i ? "," : "") + std::to_string(l.At(i)->kind);
    return out;
}

// Gives the first match, or null. The list keeps the object, so the pointer must not be deleted or
// used after its removal.
DesignAnnotation* Find(DynPtrArray<DesignAnnotation>& list, int32_t kind)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (list.At(i)->kind == kind)
            return list.At(i);
    }
    return nullptr;
}

// The single decimal differs from the defaults of 0 and 3 checked below, so a kept setting can be
// told from a default. The new object belongs to the caller until a list takes it.
DesignAnnotation* Make(int32_t kind, const char16_t* label, int32_t shown = 1)
{
    DesignAnnotation* a = new DesignAnnotation();
    a->kind = kind;
    a->label = label;
    a->shown = shown;
    a->decimals = 1;
    return a;
}

// The 22 kinds of the main list, not in numeric order. Kinds 10 and 11 are absent because they
// form the second list.
const char* const kMainOrder = "1,2,3,4,5,6,7,8,23,24,22,12,13,21,20,19,14,15,16,17,18,9";

} // namespace

TEST(ServiceAnnotationOptionsTest, CopyingCompletesTheListsInTheirFixedOrder)
{
    InstalledDatabase installed;
    installed.Setup().decimalPlaces = 2;
    DesignAnnotationOptions fresh;
    EXPECT_EQ(0, fresh.mainList.Count());
    EXPECT_EQ(0, fresh.secondList.Count());

    // The copy is completed as it is made, so it can hold more than its source: 22 and 2 entries
    // here against none.
    DesignAnnotationOptions copy(fresh);
    EXPECT_EQ(kMainOrder, Kinds(copy.mainList));
    EXPECT_EQ("10,11", Kinds(copy.secondList));

    struct Case
    {
        int32_t kind;
        int32_t shown;
        int32_t position;
        int32_t decimals;
        const char16_t* label;
    } cases[] = {
        {1, 0, 0, 0, u""},
        {2, 1, 0, 3, u"Len = "},   // the setup's decimals plus 1
        {3, 1, 1, 3, u"F= "},
        {4, 1, 2, 3, u"V= "},
        {5, 1, 3, 3, u"PD= "},
        {6, 1, 4, 3, u"Size = "},
        {7, 0, 0, 3, u""},
        {8, 0, 0, 0, u"Align = "},
        {9, 0, 0, 0, u"Secn Index= "},
        {12, 0, 0, 0, u"DW= "},
        {19, 0, 0, 0, u"Section= "},
        {24, 0, 0, 0, u"ISPEC= "},
    };
    for (const Case& c : cases) {
        DesignAnnotation* a = Find(copy.mainList, c.kind);
        ASSERT_TRUE(a) << c.kind;
        EXPECT_EQ(c.shown, a->shown) << c.kind;
        EXPECT_EQ(c.position, a->position) << c.kind;
        EXPECT_EQ(c.decimals, a->decimals) << c.kind;
        EXPECT_EQ(std::u16string(c.label), Text(a->label)) << c.kind;
    }
    // Kind 11 comes out with 2 decimals, where kinds 2 to 7 of the main list have 3.
    DesignAnnotation* e = Find(copy.secondList, 11);
    EXPECT_EQ(u"E=", Text(e->label));
    EXPECT_EQ(1, e->shown);
    EXPECT_EQ(2, e->decimals);

    VokText name;
    Find(copy.mainList, 3)->GetKindName(name);
    EXPECT_EQ(IdText(5587), Text(name));
    // The number 40 is in neither list, yet it still gets a text id.
    EXPECT_EQ(6564, DesignAnnotation::KindNameText(40));
}

TEST(ServiceAnnotationOptionsTest, ReadingKeepsUserSettingsAndDropsDuplicatesAndUnknownKinds)
{
    InstalledDatabase installed;
    DesignAnnotationOptions stored;
    // Stored out of order, with 15 twice and an unknown 30. Reading moves 15 and 12 to their fixed
    // places, drops the second 15 and the 30, adds the 20 kinds that are missing and puts the ETag
    // last.
    stored.mainList.InsertAt(Make(15, u"first spool"), -1);
    stored.mainList.InsertAt(Make(12, u"Double: ", 1), -1);
    stored.mainList.InsertAt(Make(15, u"second spool"), -1);
    stored.mainList.InsertAt(Make(30, u"unknown"), -1);
    stored.mainList.InsertAt(Make(DesignAnnotation::KindETag, u"Tag: "), -1);
    stored.secondList.InsertAt(Make(11, u"Elev "), -1);

    std::unique_ptr<DesignAnnotationOptions> back = AnnotationReadBack<DesignAnnotationOptions>(stored);
    ASSERT_TRUE(back);
    // The section's ETag annotation survives reading, after the fixed order.
    EXPECT_EQ(std::string(kMainOrder) + ",25", Kinds(back->mainList));
    EXPECT_EQ(u"first spool", Text(Find(back->mainList, 15)->label));
    DesignAnnotation* dw = Find(back->mainList, 12);
    EXPECT_EQ(u"Double: ", Text(dw->label));
    // By default kind 12 is off, has 0 decimals and reads "DW= ", so these checks show that
    // completing the list does not overwrite stored settings.
    EXPECT_EQ(1, dw->shown);
    EXPECT_EQ(1, dw->decimals);
    DesignAnnotation* tag = Find(back->mainList, DesignAnnotation::KindETag);
    ASSERT_TRUE(tag);
    EXPECT_EQ(u"Tag: ", Text(tag->label));
    EXPECT_EQ("10,11", Kinds(back->secondList));
    EXPECT_EQ(u"Elev ", Text(Find(back->secondList, 11)->label));

    // ... and copying.
    DesignAnnotationOptions copy(*back);
    EXPECT_EQ(std::string(kMainOrder) + ",25", Kinds(copy.mainList));
    EXPECT_TRUE(copy.Equals(*back));
    copy.Normalise();
    EXPECT_TRUE(copy.Equals(*back)) << "normalising twice changes nothing";
}

TEST(ServiceAnnotationOptionsTest, SettingsStreamInTheirStoredOrder)
{
    InstalledDatabase installed;
    DesignAnnotationOptions o;
    o.name = u"Plan";
    o.choice = 1;
    o.settingA = 3;
    o.settingB = 4;
    o.firstValue = 1.5;
    o.secondValue = 2.5;
    o.thirdValue = 3.5;
    o.switch1 = 0;
    o.switch2 = 2;
    o.switch3 = 3;
    o.switch4 = 4;
    o.textHeight = 0.75;
    o.colour = RGBColour(1, 2, 3);
    o.firstStyle = u"ROMANS";
    o.secondStyle = u"ARIAL";
    // Reading completes the lists, so the original is completed too; otherwise full lists would be
    // compared with empty ones.
    o.Normalise();
    std::unique_ptr<DesignAnnotationOptions> back = AnnotationReadBack<DesignAnnotationOptions>(o);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(o));
    // Checked by itself because Equals ignores the second style.
    EXPECT_EQ(u"ARIAL", Text(back->secondStyle));
    // Red is the lowest byte, so 1, 2, 3 gives 0x030201.
    EXPECT_EQ(0x030201u, back->colour.Word());

    // The switches are stored 1, 3, 2, 4; empty styles read as STANDARD.
    storetest::Forged raw(DesignAnnotationOptions::ClassIdValue, [](StoreArchive& a) {
        // A round trip cannot reveal a wrong field order that writer and reader share. This stream
        // fixes the order by hand, with a different value for each checked number.
        VokText name(u"N"), empty;
        int32_t choice = 1, settingA = 5, settingB = 6;
        double first = 0.5, second = 0.6, height = 0.1, third = 0.7;
        int32_t colour = 0x00FF00, s1 = 11, s3 = 33, s2 = 22, s4 = 44, unused = 9;
        a.TransferText(name);
        a.Transfer(choice);
        a.Transfer(settingA);
        a.Transfer(settingB);
        a.TransferText(empty);
        a.TransferDouble(first);
        a.TransferText(empty);
        a.TransferDouble(second);
        a.TransferDouble(height);
        a.Transfer(colour);
        // The third value comes after the height and the colour, apart from the first two; 0.7 and
        // 0.1 would change places if the reader mixed them up.
        a.TransferDouble(third);
        a.Transfer(s1);
        // The 33 is written second but must arrive in switch3, and the 22 written third in
        // switch2.
        a.Transfer(s3);
        a.Transfer(s2);
        a.Transfer(s4);
        // The stream ends with this number, before any list, so the reader has to supply both
        // lists.
        a.Transfer(unused);
    });
    std::unique_ptr<DesignAnnotationOptions> r = AnnotationReadBack<DesignAnnotationOptions>(raw);
    ASSERT_TRUE(r);
    EXPECT_EQ(11, r->switch1);
    EXPECT_EQ(22, r->switch2);
    EXPECT_EQ(33, r->switch3);
    EXPECT_EQ(44, r->switch4);
    EXPECT_EQ(0.7, r->thirdValue);
    EXPECT_EQ(0.1, r->textHeight);
    EXPECT_EQ(0, r->colour.Red());
    // Only the middle byte of 0x00FF00 is set, which is green.
    EXPECT_EQ(255, r->colour.Green());
    EXPECT_EQ(u"STANDARD", Text(r->firstStyle));
    EXPECT_EQ(u"STANDARD", Text(r->secondStyle));
    EXPECT_EQ(kMainOrder, Kinds(r->mainList)) << "a file without lists comes out complete";

    // An annotation written without its decimals takes its kind's.
    storetest::Forged flow(DesignAnnotation::ClassIdValue, [](StoreArchive& a) {
        // By default kind 3 is shown and has position 1. The stored 0 and 2 differ from both, so
        // the checks can tell stored values from defaults.
        int32_t version = 1, kind = 3, shown = 0, reserved = 0, position = 2;
        VokText label(u"Q "), suffix(u"l/s");
        a.Transfer(version);
        a.Transfer(kind);
        a.Transfer(shown);
        a.Transfer(reserved);
        a.TransferText(label);
        a.TransferText(suffix);
        a.Transfer(position);
    });
    std::unique_ptr<DesignAnnotation> f = AnnotationReadBack<DesignAnnotation>(flow);
    ASSERT_TRUE(f);
    EXPECT_EQ(3, f->decimals);
    EXPECT_EQ(u"l/s", Text(f->suffix));
    EXPECT_EQ(2, f->position);
    EXPECT_EQ(0, f->shown);
}

TEST(ServiceAnnotationOptionsTest, EqualityIgnoresOnlyTheSecondStyle)
{
    InstalledDatabase installed;
    DesignAnnotationOptions base;
    // Completed first, so that the changes can reach entries by index and a copy differs from base
    // only by its change.
    base.Normalise();
    struct Case
    {
        const char* what;
        std::function<void(DesignAnnotationOptions&)> change;
        bool equal;
    } cases[] = {
        {"second style", [](DesignAnnotationOptions& o) { o.secondStyle = u"OTHER"; }, true},
        {"first style", [](DesignAnnotationOptions& o) { o.firstStyle = u"OTHER"; }, false},
        {"name", [](DesignAnnotationOptions& o) { o.name = u"x"; }, false},
        {"switch 3", [](DesignAnnotationOptions& o) { o.switch3 = 0; }, false},
        {"colour", [](DesignAnnotationOptions& o) { o.colour = RGBColour(0, 0, 255); }, false},
        {"label", [](DesignAnnotationOptions& o) { o.mainList.At(4)->label = u"f= "; }, false},
        {"suffix", [](DesignAnnotationOptions& o) { o.secondList.At(0)->suffix = u"m"; }, false},
        {"list length", [](DesignAnnotationOptions& o) { o.mainList.RemoveAt(21, true); }, false},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps the changes apart. The list length case removes index 21,
        // the last of the 22 entries, and so leaves the others in place.
        DesignAnnotationOptions changed(base);
        c.change(changed);
        EXPECT_EQ(c.equal, changed.Equals(base)) << c.what;
    }
}
