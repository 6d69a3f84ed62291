/*
 * Exercises cut-outs from single shape to saved file. A CutoutInfo holds segments and an outline
 * drawn from them; BuildOutline goes one way and RebuildSegments the other, and placing, matching
 * and storing rest on the pair. CutoutDatabase keeps entries in slots numbered from 1, where a
 * deleted entry leaves a gap so that the other numbers stay valid. The stream tests write such a
 * database, damage or shorten the bytes, and check what a reader keeps. The file tests do the same
 * through a temporary database folder, with message boxes captured.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/CutoutDatabase.h"
#include "database/DatabaseConverter.h"
#include "database/tests/DatabaseTestSupport.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "persist/StoreArchive.h"

namespace {

// Filled by CaptureCutoutMessage and emptied in SetUp, so a test sees just its own messages.
std::vector<std::string> g_cutoutMessages;

// Answers IDOK at once, so code that shows a message goes on without waiting for a user.
int32_t CaptureCutoutMessage(const UiMessageRequest& request)
{
    g_cutoutMessages.push_back(VokTestNarrow(request.text));
    return IDOK;
}

// Appends a segment without drawing it. The outline stays as it was until BuildOutline is called.
void AddSegment(CutoutInfo& c, int32_t kind, double size, double start, double end,
                int32_t clockwise = 0)
{
    c.InsertSegment(kind, -1);
    CutoutSegment* s = c.segments.Last();
    s->size = size;
    s->startAngle = start;
    s->endAngle = end;
    s->clockwise = clockwise;
}

// Line 10 at 0, a half circle of radius 5 from 270 to 90, line 10 at 180.
CutoutInfo* MakeSlot(const char16_t* name)
{
    // The pen starts at 0,0 and goes to 10,0. An arc starting at 270 has its centre straight above
    // the pen, at 10,5, and ends at 10,10; the last line runs back to 0,10. The caller owns the
    // result, usually by passing it to AddEntry.
    CutoutInfo* c = new CutoutInfo(name);
    AddSegment(*c, CutoutSegment::KindLine, 10, 0, 0);
    AddSegment(*c, CutoutSegment::KindArc, 5, 270, 90);
    AddSegment(*c, CutoutSegment::KindLine, 10, 180, 180);
    c->BuildOutline();
    return c;
}

void ExpectPoint(double x, double y, const Point2D& p, const char* what)
{
    EXPECT_NEAR(x, p.X(), 1e-9) << what;
    EXPECT_NEAR(y, p.Y(), 1e-9) << what;
}

// Slot by slot: "-" for a gap, else name, placement and segment count.
std::string Describe(CutoutDatabase& db)
{
    std::string s;
    // CountEntries(true) includes gaps, so it is also the highest number in use as a slot. Passing
    // true to GetCutout gives null for a gap instead of the placeholder.
    for (int32_t n = 1; n <= db.CountEntries(true); ++n) {
        CutoutInfo* c = db.GetCutout(n, true);
        if (!s.empty())
            s += " | ";
        if (!c) {
            s += "-";
            continue;
        }
        double x, y;
        int32_t element, position;
        c->GetPlacement(x, y, element, position);
        // The placement is cut to whole numbers, which keeps the text short and loses nothing for
        // the whole offsets used here.
        s += VokTestNarrow(c->GetLabel().CStr()) + " @" + std::to_string(int(x)) + "," +
             std::to_string(int(y)) + " e" + std::to_string(element) + " p" +
             std::to_string(position) + " s" + std::to_string(c->segments.Count());
    }
    return s;
}

// Stored objects are written with their class id, so the classes are registered before a stream
// with entries and outlines is read. Several tests call this, so it has to bear being repeated.
void RegisterOutlineClasses()
{
    VokDatabase::RegisterStoredClasses();
    RegisterDatabaseClasses();
    Island::RegisterStoredClass();
}

} // namespace

TEST(CutoutInfoTest, SegmentsDrawTheOutlineAndComeBackFromIt)
{
    InstalledDatabase db;
    std::unique_ptr<CutoutInfo> slot(MakeSlot(u"slot"));
    // MakeSlot has already drawn the outline. Drawing again must replace the elements: three
    // afterwards, not six.
    EXPECT_EQ(3, slot->BuildOutline());
    ASSERT_NE(nullptr, slot->outline);
    ASSERT_EQ(3, slot->outline->Count());
    ExpectPoint(0, 0, slot->GetElement(0)->StartPoint(), "line start");
    ExpectPoint(10, 0, slot->GetElement(0)->EndPoint(), "line end");
    ArcDef* arc = dynamic_cast<ArcDef*>(slot->GetElement(1));
    ASSERT_NE(nullptr, arc);
    ExpectPoint(10, 5, arc->Centre(), "arc centre");
    ExpectPoint(15, 5, arc->MidPoint(), "half circle passes the far side");
    ExpectPoint(10, 10, arc->EndPoint(), "arc end");
    ExpectPoint(0, 10, slot->GetElement(2)->EndPoint(), "chain is left open");
    EXPECT_EQ(nullptr, slot->GetElement(3));

    // Back from the outline: the same segments.
    DynPtrArray<CutoutSegment> before(true);
    // Collected into an array of its own before RebuildSegments refills slot->segments, so that
    // the two lists can be compared.
    slot->CollectSegments(before);
    EXPECT_EQ(3, slot->RebuildSegments());
    ASSERT_EQ(3, slot->segments.Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(slot->segments.At(i)->Equals(*before.At(i))) << "segment " << i;
    EXPECT_NEAR(180.0, slot->segments.At(2)->startAngle, 1e-9);

    // Unknown kinds are skipped and leave the pen; inserting out of range appends.
    CutoutInfo odd(u"odd");
    // The first line is appended, the unknown kind goes in front of it, and 99 is out of range and
    // appends. The order is therefore kind 7, line, line.
    odd.InsertSegment(CutoutSegment::KindLine, -1);
    odd.InsertSegment(7, 0);
    odd.InsertSegment(CutoutSegment::KindLine, 99);
    ASSERT_EQ(3, odd.segments.Count());
    EXPECT_EQ(7, odd.segments.At(0)->kind);
    odd.segments.At(1)->size = 4;
    odd.segments.At(2)->size = 3;
    odd.segments.At(2)->startAngle = odd.segments.At(2)->endAngle = 90;
    // The result counts the segments, including the skipped one, while the outline gets just the
    // two lines. They run from 0,0 to 4,0 and on to 4,3.
    EXPECT_EQ(3, odd.BuildOutline());
    ASSERT_EQ(2, odd.outline->Count());
    ExpectPoint(4, 3, odd.GetElement(1)->EndPoint(), "pen after the skipped segment");

    // A circle becomes two counter-clockwise half arcs; other kinds give none.
    CutoutInfo round(u"round");
    // Without segments this still creates an outline, which the inserted elements need.
    round.BuildOutline();
    round.outline->InsertElement(new CircleDef(0, 0, 20, 300, 1));
    round.outline->InsertElement(new ReferencePointDef(Point2D(1, 1), u"ref", 0, 0));
    EXPECT_EQ(2, round.RebuildSegments());
    ASSERT_EQ(2, round.segments.Count());
    // The halves start at the circle's own start angle: 300 + 180 = 480, which is 120 after a full
    // turn, and the second half returns to 300.
    const double expected[2][2] = {{300, 120}, {120, 300}};
    for (int32_t i = 0; i < 2; ++i) {
        const CutoutSegment* s = round.segments.At(i);
        EXPECT_EQ(CutoutSegment::KindArc, s->kind);
        EXPECT_EQ(20.0, s->size);
        EXPECT_NEAR(expected[i][0], s->startAngle, 1e-9);
        EXPECT_NEAR(expected[i][1], s->endAngle, 1e-9);
        EXPECT_EQ(0, s->clockwise);
    }

    // Without outline: no segments, no extents, no island.
    CutoutInfo empty;
    EXPECT_EQ(IdText(136), Text(empty.name));
    EXPECT_EQ(0, empty.RebuildSegments());
    ExpectPoint(0, 0, empty.GetReferencePoint(), "no outline");
    // Neither rebuilding the segments nor asking for the reference point may create an outline as
    // a side effect.
    EXPECT_EQ(nullptr, empty.outline);
    EXPECT_EQ(nullptr, empty.MakeIsland(Point2D(5, 5)));
    const Box2D none = empty.GetExtents();
    ExpectPoint(0, 0, none.Min(), "empty box min");
    ExpectPoint(0, 0, none.Max(), "empty box max");

    // The arc's far side sets the right edge: centre 10 plus radius 5 gives 15.
    const Box2D box = slot->GetExtents();
    ExpectPoint(0, 0, box.Min(), "extents min");
    ExpectPoint(15, 10, box.Max(), "extents max");
}

TEST(CutoutInfoTest, ReferencePointIsCorrectedAndPlacesTheIsland)
{
    InstalledDatabase db;
    std::unique_ptr<CutoutInfo> slot(MakeSlot(u"slot"));
    // x and y are relative to the outline; the kept values are what the entry holds after a
    // correction.
    struct Case { int32_t element, position; double x, y; int32_t keptElement, keptPosition; const char* why; };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, "start of the first line"},
        {1, 2, 10, 0, 1, 2, "end of the first line"},
        {3, 1, 5, 10, 3, 1, "middle of the last line"},
        {2, 3, 10, 5, 2, 3, "centre of the arc"},
        {2, 1, 15, 5, 2, 1, "middle of the arc"},
        {1, 3, 5, 0, 1, 1, "centre of a line is its middle, and stays so"},
        {0, 2, 10, 0, 1, 2, "element 0 reads as 1"},
        {4, 0, 0, 0, 1, 0, "element beyond the segments reads as 1"},
        {2, 9, 10, 0, 2, 0, "unknown position reads as the start"},
    };
    for (const Case& c : cases) {
        // GetReferencePoint writes corrected values back into the entry, so the placement is set
        // anew for each case and the kept fields are read after the call.
        slot->SetPlacement(100, 200, c.element, c.position);
        const Point2D p = slot->GetReferencePoint();
        ExpectPoint(100 + c.x, 200 + c.y, p, c.why);
        EXPECT_EQ(c.keptElement, slot->referenceElement) << c.why;
        EXPECT_EQ(c.keptPosition, slot->referencePosition) << c.why;
    }

    // The island lands with its reference point on the position; the cut-out
    // keeps its outline.
    slot->SetPlacement(2, 3, 2, CutoutInfo::AtCentre);
    // The reference point is the arc centre plus the offset: 10,5 + 2,3 = 12,8. Bringing it to
    // 50,60 moves the outline by 38,52, so its box of 0,0 to 15,10 becomes 38,52 to 53,62.
    std::unique_ptr<Island> island(slot->MakeIsland(Point2D(50, 60)));
    ASSERT_NE(nullptr, island);
    ASSERT_EQ(1, island->Count());
    ASSERT_EQ(3, island->SectionAt(0)->Count());
    Box2D placed;
    island->GetBounds(placed, 0);
    ExpectPoint(38, 52, placed.Min(), "island min");
    ExpectPoint(53, 62, placed.Max(), "island max");
    ExpectPoint(0, 0, slot->GetElement(0)->StartPoint(), "outline untouched");
    EXPECT_EQ(0.0, slot->GetRotation());

    // Taking the outline back from the island: cut profile only, placement kept.
    island->SectionAt(0)->InsertElement(new ReferencePointDef(Point2D(1, 1), u"ref", 0, 0));
    CutoutInfo taken(u"taken");
    taken.SetPlacement(7, 8, 3, 2);
    // The reference point just added to the section must not come along, which leaves three
    // elements and three segments.
    ASSERT_TRUE(taken.TakeOutlineFrom(*island));
    EXPECT_EQ(3, taken.outline->Count());
    EXPECT_EQ(3, taken.segments.Count());
    EXPECT_TRUE(taken.Matches(slot.get(), CutoutInfo::MatchName) == false);
    taken.name = u"slot";
    // The shape matches although the island's outline was moved by 38,52 from the slot's.
    EXPECT_TRUE(taken.Matches(slot.get(), CutoutInfo::MatchShape));
    double x, y;
    int32_t element, position;
    taken.GetPlacement(x, y, element, position);
    EXPECT_EQ(7.0, x);
    EXPECT_EQ(3, element);

    Island bare(Island::Inner);
    // An island without a section is refused before the present outline is given up.
    EXPECT_FALSE(taken.TakeOutlineFrom(bare));
    EXPECT_EQ(3, taken.outline->Count());
}

TEST(CutoutInfoTest, MatchingCopiesAndLabels)
{
    InstalledDatabase db;
    std::unique_ptr<CutoutInfo> a(MakeSlot(u"slot"));
    std::unique_ptr<CutoutInfo> b(MakeSlot(u"slot"));
    EXPECT_TRUE(a->Matches(b.get(), CutoutInfo::MatchShape));
    EXPECT_FALSE(a->Matches(nullptr, CutoutInfo::MatchName));
    b->segments.At(1)->endAngle += 2e-6;
    // The segment was changed directly, so the outline is drawn again to agree with it before
    // matching.
    b->BuildOutline();
    EXPECT_TRUE(a->Matches(b.get(), CutoutInfo::MatchShape)) << "within 1e-5";
    b->segments.At(1)->clockwise = 1;
    b->BuildOutline();
    EXPECT_FALSE(a->Matches(b.get(), CutoutInfo::MatchShape));
    EXPECT_TRUE(a->Matches(b.get(), CutoutInfo::MatchName)) << "names alone decide";
    b->name = u"SLOT";
    EXPECT_FALSE(a->Matches(b.get(), CutoutInfo::MatchName)) << "case counts";

    // Segments edited but not yet drawn are compared as they stand, and
    // matching does not throw them away.
    CutoutInfo edited(u"slot");
    AddSegment(edited, CutoutSegment::KindLine, 10, 0, 0);
    // One undrawn segment is compared with three.
    EXPECT_FALSE(a->Matches(&edited, CutoutInfo::MatchShape));
    EXPECT_EQ(1, edited.segments.Count());

    a->source = u"import";
    a->SetPlacement(1, 2, 3, 1);
    std::unique_ptr<CutoutInfo> copy(static_cast<CutoutInfo*>(a->Clone()));
    // The source follows the name in braces and is carried over by Clone.
    EXPECT_EQ("slot {import}", VokTestNarrow(copy->GetLabel().CStr()));
    EXPECT_EQ(3, copy->referenceElement);
    EXPECT_EQ(1, copy->referencePosition);
    // The middle of the third element is 5,10; with the offset 1,2 that gives 6,12.
    ExpectPoint(6, 12, copy->GetReferencePoint(), "middle of the copy's third element");
    // GetReferencePoint would have reset an element number beyond the segments to 1. That 3
    // survives shows the segments were cloned as well.
    EXPECT_EQ(3, copy->referenceElement) << "the copy has its segments";
    EXPECT_EQ(2.0, copy->offset.Y());
    ASSERT_NE(a->outline, copy->outline);
    // Moving the original's outline would move the copy too if they shared elements.
    a->outline->Move(Point2D(100, 0));
    ExpectPoint(0, 0, copy->GetElement(0)->StartPoint(), "deep copy");
    copy->RebuildSegments();
    EXPECT_TRUE(copy->Matches(b.get(), CutoutInfo::MatchName) == false);

    CutoutInfo target(u"target");
    target.Assign(*copy);
    EXPECT_EQ(3, target.outline->Count());
    CutoutInfo bare(u"bare");
    // With an empty source the label is the bare name, without braces.
    bare.source.Clear();
    // Assigning from an entry that has no outline must remove the target's old one.
    target.Assign(bare);
    EXPECT_EQ(nullptr, target.outline);
    EXPECT_EQ("bare", VokTestNarrow(target.GetLabel().CStr()));
    EXPECT_EQ(IdText(5849), Text(CutoutInfo(u"x").source));
}

TEST(CutoutDatabaseTest, NumbersStayWhenEntriesGoAndTheStreamKeepsThem)
{
    InstalledDatabase installed;
    RegisterOutlineClasses();
    CutoutDatabase db;
    db.AddEntry(MakeSlot(u"one"));
    db.AddEntry(MakeSlot(u"two"));
    // The database owns the entry once it is added; the pointer is kept to check that its number
    // and address stay the same.
    CutoutInfo* three = MakeSlot(u"three");
    three->SetPlacement(4, 5, 2, 3);
    db.AddEntry(three);
    EXPECT_EQ(1, db.FirstNumber());

    // The second call finds an empty slot and reports that nothing was deleted.
    EXPECT_TRUE(db.DeleteCutout(2));
    EXPECT_FALSE(db.DeleteCutout(2));
    EXPECT_EQ(3, db.CountEntries(true));
    EXPECT_EQ(2, db.CountEntries(false));
    EXPECT_EQ(three, db.GetCutout(3));
    EXPECT_EQ(3, db.NumberOf(three));

    // Written with the gap; read back slot for slot.
    CutoutDatabase back;
    // Reading replaces what the database held, so this entry must not appear in the result.
    back.AddEntry(new CutoutInfo(u"replaced"));
    ASSERT_EQ(0u, StoreRoundTrip(db, back, CutoutDatabase::FileVersion));
    EXPECT_EQ(Describe(db), Describe(back));
    EXPECT_EQ("one {#5849} @0,0 e1 p0 s3 | - | three {#5849} @4,5 e2 p3 s3", Describe(back));
    // Subtracting the offset leaves the point within the outline, here the centre of the arc. It
    // could not be found without the outline.
    ExpectPoint(10, 5, back.GetCutout(3)->GetReferencePoint() - back.GetCutout(3)->offset,
                "outline read back");

    // An entry without outline is written with the one its segments draw.
    CutoutInfo* drawnOnSave = new CutoutInfo(u"segments only");
    AddSegment(*drawnOnSave, CutoutSegment::KindLine, 3, 90, 90);
    // BuildOutline was not called for this entry, so saving has to draw it.
    db.SetEntry(2, drawnOnSave);
    ASSERT_EQ(0u, StoreRoundTrip(db, back, CutoutDatabase::FileVersion));
    ASSERT_NE(nullptr, back.GetCutout(2)->outline);
    EXPECT_EQ(1, back.GetCutout(2)->segments.Count());

    // The first free number; a full database grows by an empty slot.
    db.DeleteCutout(2);
    // Gap 2 is offered without adding a slot. Once it is filled, the next call finds no gap and
    // makes slot 4, which is counted but holds no entry yet.
    EXPECT_EQ(2, db.FreeNumber());
    EXPECT_EQ(3, db.CountEntries(true));
    db.SetEntry(2, new CutoutInfo(u"again"));
    EXPECT_EQ(4, db.FreeNumber());
    EXPECT_EQ(4, db.CountEntries(true));
    EXPECT_EQ(nullptr, db.GetCutout(4, true));

    // An entry in use stays.
    three->MarkUsed(nullptr, true);
    EXPECT_FALSE(db.DeleteCutout(3));
    EXPECT_EQ(three, db.GetCutout(3, true));
    // The use mark blocks deletion until the counts are cleared.
    db.ClearUseCounts();
    EXPECT_TRUE(db.DeleteCutout(3));

    // Copies keep numbers and gaps; taking over empties the other.
    db.AddEntry(MakeSlot(u"four"));
    db.DeleteCutout(2);
    // The new entry takes number 3 and no fourth slot is listed: empty slots at the end are not
    // kept, unlike the gap at 2.
    ASSERT_EQ("one {#5849} @0,0 e1 p0 s3 | - | four {#5849} @0,0 e1 p0 s3", Describe(db));
    CutoutDatabase copy;
    copy.CopyFrom(&db);
    EXPECT_EQ(Describe(db), Describe(copy));
    // The copy owns entries of its own, so either database can change or go without touching the
    // other.
    EXPECT_NE(db.GetCutout(1), copy.GetCutout(1));
    CutoutDatabase taker;
    taker.AddEntry(new CutoutInfo(u"a"));
    taker.AddEntry(new CutoutInfo(u"b"));
    taker.AddEntry(new CutoutInfo(u"c"));
    // The three entries already held are replaced, not added to.
    EXPECT_EQ(0, taker.TakeEntriesFrom(&copy)) << "three slots for three";
    EXPECT_EQ(0, copy.CountEntries(true));
    EXPECT_EQ(Describe(db), Describe(taker));
}

TEST(CutoutDatabaseTest, DamagedStreamsAreBoundedAndKeepNoGarbage)
{
    InstalledDatabase installed;
    RegisterOutlineClasses();
    CutoutDatabase db;
    db.AddEntry(MakeSlot(u"one"));
    db.AddEntry(MakeSlot(u"two"));
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, CutoutDatabase::FileVersion, 0, nullptr,
                     StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&db, block));
    // Kept as a plain string so that every case below can start from the undamaged bytes.
    std::string bytes(reinterpret_cast<const char*>(block.Data()), block.Size());

    // A slot count far beyond what the object holds is refused before any
    // room is made for it. The count is followed by slot 1's empty flag and
    // its object's class id.
    std::string marker("\x02\x00\x00\x00\x00\x00\x00\x00", 8);
    const uint32_t entryClass = CutoutInfo::ClassIdValue;
    // The id is added as it lies in memory, which has to agree with the stream's byte order for
    // the search to succeed.
    marker.append(reinterpret_cast<const char*>(&entryClass), 4);
    const size_t countAt = bytes.find(marker);
    ASSERT_NE(std::string::npos, countAt);
    const int32_t counts[] = {0x7FFFFFFF, 1000000, -5};
    for (int32_t count : counts) {
        std::string damaged = bytes;
        // Overwrites just the four bytes of the count; the entries behind it stay intact. So a
        // refusal must come from the count itself, whether too large or negative.
        memcpy(&damaged[countAt], &count, 4);
        CutoutDatabase back;
        StoreArchive in(StoreArchive::Reading, CutoutDatabase::FileVersion, 0xFFFFFFFFu, nullptr, 0);
        in.ReadIntoObjectFromMemory(&back, damaged.data(), damaged.size());
        EXPECT_NE(0u, in.ErrorBits()) << count;
        EXPECT_EQ(0, back.CountEntries(true)) << count;
    }

    // Cut short anywhere: no crash, and never more slots than were written.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CutoutDatabase back;
        StoreArchive in(StoreArchive::Reading, CutoutDatabase::FileVersion, 0xFFFFFFFFu, nullptr, 0);
        in.ReadIntoObjectFromMemory(&back, bytes.data(), n);
        EXPECT_LE(back.CountEntries(true), 2) << "cut at " << n;
    }
}

TEST(CutoutDatabaseTest, LookupsPlaceholderAndAddingUniquely)
{
    InstalledDatabase installed;
    CutoutDatabase& db = installed.Database().cutouts;
    for (int32_t i = 1; i <= 5; ++i) {
        std::u16string name = u"cut ";
        name += char16_t(u'0' + i);
        db.AddEntry(MakeSlot(name.c_str()));
    }
    db.DeleteCutout(2);

    // Missing numbers give the placeholder, or null when asked.
    struct Case { int32_t number; const char* label; };
    // Number 0 means no cut-out and gives the plain label. A gap, a number past the end and a
    // negative one are marked with a star.
    const Case cases[] = {{0, "#38"}, {2, "#38*"}, {6, "#38*"}, {-1, "#38*"}};
    for (const Case& c : cases) {
        CutoutInfo* p = db.GetCutout(c.number);
        ASSERT_NE(nullptr, p) << c.number;
        EXPECT_TRUE(p->IsPlaceholder()) << c.number;
        EXPECT_EQ(c.label, VokTestNarrow(p->GetLabel().CStr())) << c.number;
        EXPECT_EQ(nullptr, p->MakeIsland(Point2D(0, 0))) << "the pattern cuts nothing";
        EXPECT_EQ(nullptr, db.GetCutout(c.number, true)) << c.number;
    }
    // The placeholder is not an entry, so it has no number.
    EXPECT_EQ(0, db.NumberOf(db.GetCutout(0)));

    // Equal in name and shape to entry 5: its index, nothing added.
    std::unique_ptr<CutoutInfo> same(MakeSlot(u"cut 5"));
    EXPECT_EQ(5, db.FindMatch(same.get(), CutoutInfo::MatchShape));
    // FindMatch answers with a number counted from 1, AddUnique with an index counted from 0, so 5
    // and 4 mean the same entry.
    EXPECT_EQ(4, db.AddUnique(*same, true, false));
    EXPECT_EQ(5, db.CountEntries(true));

    // One segment differs: a new last slot though slot 2 is empty.
    same->segments.At(0)->size = 11;
    same->BuildOutline();
    EXPECT_EQ(0, db.FindMatch(same.get(), CutoutInfo::MatchShape));
    EXPECT_EQ(5, db.FindMatch(same.get(), CutoutInfo::MatchName));
    // Index 5 is slot 6. The gap at 2 is left alone, so a number once given to a deleted entry is
    // not passed on to another.
    EXPECT_EQ(5, db.AddUnique(*same, true, false));
    EXPECT_EQ(6, db.CountEntries(true));
    EXPECT_EQ(nullptr, db.GetCutout(2, true));
    CutoutInfo* stored = db.GetCutout(6);
    // AddUnique stores a copy, and the caller keeps the original.
    EXPECT_NE(same.get(), stored);
    EXPECT_EQ(same->segments.Count(), stored->segments.Count());
    // Without reuse an equal entry is added all the same.
    EXPECT_EQ(6, db.AddUnique(*same, false, false));
    EXPECT_EQ(0, db.FindMatch(nullptr, CutoutInfo::MatchName));

    // Entries tagged with a source: released by the tag, trailing gaps dropped.
    db.GetCutout(6)->source = u"Merged";
    db.GetCutout(7)->source = u"merged";
    db.GetCutout(1)->source = u"other";
    // The tag is compared without regard to case, so both spellings are released. That empties
    // slots 6 and 7 at the end, and the count drops from 7 to 5; the gap at 2 lies inside and
    // stays.
    EXPECT_EQ(2, db.ReleaseSource(DbHolder::ReleaseDelete, VokText(u"MERGED")));
    EXPECT_EQ(5, db.CountEntries(true));
    // Adopting keeps the entry but clears its source, so the label loses the braces.
    EXPECT_EQ(1, db.ReleaseSource(DbHolder::ReleaseAdopt, VokText(u"other")));
    EXPECT_EQ("cut 1", VokTestNarrow(db.GetCutout(1)->GetLabel().CStr()));
}

TEST(CutoutDatabaseTest, ConverterReusesAnEqualEntryOrAddsACopy)
{
    InstalledDatabase target;
    // Only the target is the installed database; the source is a plain one whose numbers are to be
    // translated.
    VokDatabase source;
    source.cutouts.AddEntry(MakeSlot(u"shared"));
    source.cutouts.AddEntry(MakeSlot(u"gone"));
    source.cutouts.AddEntry(MakeSlot(u"new"));
    source.cutouts.DeleteCutout(2);
    target.Database().cutouts.AddEntry(MakeSlot(u"other"));
    target.Database().cutouts.AddEntry(MakeSlot(u"shared"));

    DatabaseConverter converter(&source, &target.Database(),
                                DatabaseConverter::DirectionToCurrent, u"job",
                                DatabaseConverter::ModeSameContent, nullptr);
    struct Case { int32_t in, out, result; const char* why; };
    const Case cases[] = {
        {1, 2, 1, "an equal entry is reused"},
        {3, 3, 1, "a new entry is copied in"},
        {3, 3, 1, "a number mapped once maps the same"},
        {2, 0, 0, "a number without an entry becomes none"},
        {0, 0, 1, "none stays none"},
    };
    for (const Case& c : cases) {
        int32_t number = c.in;
        // The number is changed in place. Shared moves from 1 to 2, new is appended as 3, and a
        // number whose entry was deleted becomes 0 and reports failure.
        EXPECT_EQ(c.result, converter.ConvertEntry(VokDatabase::SectionCutouts, number)) << c.why;
        EXPECT_EQ(c.out, number) << c.why;
    }
    // Converting number 3 twice added one entry, not two.
    EXPECT_EQ(3, target.Database().cutouts.CountEntries(true));
    // The section is listed once, however many of its entries were converted.
    EXPECT_EQ(1, converter.changedSections.Count());
    EXPECT_EQ(VokDatabase::SectionCutouts, converter.changedSections.At(0));
}

namespace {

// The database folder pointed at a fresh temporary folder, the right to edit
// the database, and message boxes captured; all undone afterwards.
class CutoutFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.reset(new DatabaseFolder(u"cutouts_"));
        // The previous handler is kept so that TearDown can put it back.
        m_handler = SetUiMessageHandler(CaptureCutoutMessage);
        g_cutoutMessages.clear();
        RegisterOutlineClasses();
    }
    void TearDown() override
    {
        SetUiMessageHandler(m_handler);
        m_folder.reset();
    }
    // Gives the text <missing> when the file does not exist, which the tests use to tell whether
    // anything was saved.
    std::string Read() const { return m_folder->Read(u"Cutouts.VOK"); }
    void Write(const std::string& bytes) const { m_folder->Write(u"Cutouts.VOK", bytes); }

    std::unique_ptr<DatabaseFolder> m_folder;
    UiMessageHandler m_handler = nullptr;
};

} // namespace

TEST_F(CutoutFileTest, SavedAndReloadedEqualAndTruncatedFilesNeverSavedOver)
{
    std::string good;
    {
        InstalledDatabase source;
        // An archived database refuses to save, so the mark is taken off first.
        source.Database().SetArchived(false);
        CutoutDatabase& c = source.Database().cutouts;
        c.AddEntry(MakeSlot(u"one"));
        c.AddEntry(MakeSlot(u"gap"));
        CutoutInfo* three = MakeSlot(u"three");
        three->SetPlacement(1, 2, 3, 1);
        c.AddEntry(three);
        c.DeleteCutout(2);
        ASSERT_TRUE(source.Database().SaveSection(VokDatabase::SectionCutouts));
        good = Read();
        ASSERT_NE("<missing>", good);

        InstalledDatabase loaded;
        // Reads the file just written, gap included, into a second database.
        loaded.Database().LoadAll(nullptr);
        EXPECT_EQ(Describe(c), Describe(loaded.Database().cutouts));
        EXPECT_FALSE(loaded.Database().SectionFileDamaged(VokDatabase::SectionCutouts));
        EXPECT_TRUE(g_cutoutMessages.empty());

        // Adding uniquely to the section in use saves it.
        std::unique_ptr<CutoutInfo> added(MakeSlot(u"added"));
        // Index 3 is slot 4, since the file holds three slots with one gap. The last argument asks
        // for the save.
        EXPECT_EQ(3, loaded.Database().cutouts.AddUnique(*added, true, true));
        // A separate database reads the file, which shows that the addition reached the disk and
        // not just memory.
        InstalledDatabase again;
        EXPECT_TRUE(again.Database().cutouts.Load(nullptr, true));
        EXPECT_EQ(4, again.Database().cutouts.CountEntries(true));
        Write(good);
    }

    // Cut short at every length: an error, never a crash, the entries held
    // stay, and the file is kept as it is by later saves until it is read
    // again.
    InstalledDatabase loaded;
    loaded.Database().SetArchived(false);
    CutoutDatabase& cutouts = loaded.Database().cutouts;
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string cut = good.substr(0, n);
        Write(cut);
        // Grows by one with each pass, because an entry is added below and failed reads do not
        // remove it.
        const int32_t held = cutouts.CountEntries(true);
        EXPECT_FALSE(cutouts.Load(nullptr, true)) << "cut at " << n;
        EXPECT_TRUE(loaded.Database().SectionFileDamaged(VokDatabase::SectionCutouts))
            << "cut at " << n;
        // A failed read keeps what was held.
        EXPECT_EQ(held, cutouts.CountEntries(true)) << "cut at " << n;
        // The added entry gives the save something new to write; it must still be refused, because
        // the entries in memory were not read from this file.
        cutouts.AddEntry(new CutoutInfo(u"new"));
        EXPECT_FALSE(loaded.Database().SaveSection(VokDatabase::SectionCutouts)) << n;
        // Compares the bytes, so even a rewrite of the same length would be noticed. A difference
        // ends the test at the first cut concerned.
        ASSERT_EQ(cut, Read()) << "cut at " << n;
    }

    // Read again whole, it may be saved once more.
    Write(good);
    // A complete read clears the damage mark, and with it the block on saving.
    EXPECT_TRUE(cutouts.Load(nullptr, true));
    EXPECT_FALSE(loaded.Database().SectionFileDamaged(VokDatabase::SectionCutouts));
    EXPECT_TRUE(loaded.Database().SaveSection(VokDatabase::SectionCutouts));
}

TEST_F(CutoutFileTest, ArchivedDatabaseSavesNothingAndTheStreamCarriesTheSection)
{
    InstalledDatabase job;
    job.Database().SetArchived(true);
    job.Database().cutouts.AddEntry(MakeSlot(u"job"));
    EXPECT_FALSE(job.Database().SaveSection(VokDatabase::SectionCutouts));
    // Saving through the section itself is refused just as it is through the database.
    EXPECT_FALSE(job.Database().cutouts.Save(nullptr, false, true));
    EXPECT_EQ("<missing>", Read());

    // The whole-database stream carries the cut-outs.
    VokDatabase target;
    target.cutouts.AddEntry(new CutoutInfo(u"replaced"));
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    // Being archived stops the files but not the stream, so the whole database can still be
    // written to memory.
    ASSERT_TRUE(out.WriteObjectToBuffer(&job.Database(), block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&target, block);
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_EQ(Describe(job.Database().cutouts), Describe(target.cutouts));
    ASSERT_NE(nullptr, target.cutouts.GetCutout(1, true));
    // The outline's elements come back along with the entry, not just its name and placement.
    EXPECT_EQ(3, target.cutouts.GetCutout(1, true)->outline->Count());
}
