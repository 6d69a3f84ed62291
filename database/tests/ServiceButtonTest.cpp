/*
 * Checks a ScriptCmds button: its stored form, its copies, its script lines and the answers it
 * works out from its items. Most tests build a button, push it through an in-memory archive with
 * Write and ReadButton, and compare what comes back. Others forge a block field by field to
 * imitate older or damaged data. The fixture swaps in a stub loader for item summaries and puts
 * the earlier one back afterwards, because the loader is static and outlives a single test. A test
 * chooses the picture the stub reports through StubItemSummary::Image().
 */
#include "testing/VokTest.h"

#include <functional>
#include <memory>
#include <vector>

#include "app/ProgramPaths.h"
#include "core/ByteBuffer.h"
#include "database/services/CacheItem.h"
#include "database/services/ItemFileSummary.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "database/tests/ServiceTestFolders.h"
#include "database/tests/StubItemSummary.h"
#include "geometry/flat/Part.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"

namespace {

// Without an errors pointer any error bit fails the calling test. With one, the bits are handed
// over unchecked, which the tests on damaged blocks need. The result is null when nothing was read
// or the object is of another class.
std::unique_ptr<ScriptCmds> ReadButton(const ByteBuffer& block, uint32_t* errors = nullptr)
{
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    if (errors)
        *errors = in.ErrorBits();
    else
        EXPECT_EQ(0u, in.ErrorBits());
    // The object read belongs to this function until it is wrapped. One of another class makes the
    // cast null, so it has to be deleted through its base pointer or it would leak.
    ScriptCmds* button = dynamic_cast<ScriptCmds*>(made);
    if (made && !button)
        delete made;
    return std::unique_ptr<ScriptCmds>(button);
}

ByteBuffer Write(Storable& object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    return block;
}

// Passes no errors pointer, so a button that reads back with any archive error fails here even if
// its fields look right.
std::unique_ptr<ScriptCmds> RoundTrip(ScriptCmds& button)
{
    return ReadButton(Write(button));
}

// The fields of the stored layout up to option 7082 (files older than the
// icon form flag), with the icon text as given.
void WriteOldButton(StoreArchive& a, const char16_t* icon)
{
    VokText title(u"Old"), iconText(icon), empty;
    int32_t zero = 0, one = 1;
    a.TransferText(title);
    a.Transfer(zero);
    // This zero and the next are list counts; DamagedCountsStopReading forges huge values in the
    // same two places. Being zero, they let the icon text follow with no list elements in between.
    a.Transfer(zero);
    a.Transfer(zero);
    a.TransferText(iconText);
    a.TransferText(empty);
    a.TransferText(empty);
    a.NextSection();
    // The first number of the new section is a count too, the third one that
    // DamagedCountsStopReading forges.
    a.Transfer(zero);
    for (int i = 0; i < 3; ++i)
        a.Transfer(zero);
    a.TransferText(empty);
    a.Transfer(zero);
    for (int i = 0; i < 2; ++i)
        a.Transfer(zero);
    // Option 7082 is the last value written, so a block made from this alone ends before the icon
    // form flag. A caller that wants the newer layout appends the flag and the fields after it.
    a.Transfer(one);
}

// Packs kind and shape into one flags word, the kind in the low bits and the shape shifted above
// it, so a kind must stay below 1 << ShapeShift. Index -1 appends, so items keep the order of the
// calls. The returned pointer is for setting further fields and is not deleted by the tests.
CacheItem* AddItem(ScriptCmds& button, int32_t kind, int32_t shape, int32_t pattern = 0)
{
    CacheItem* item = new CacheItem();
    item->flags = kind | (shape << CacheItem::ShapeShift);
    item->patternNumber = pattern;
    button.items.InsertAt(item, -1);
    return item;
}

class ServiceButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousLoader = ItemFileSummary::SetLoader(&StubItemSummary::Load);
        // The stub's picture path lives outside the fixture, so one left by an earlier test would
        // otherwise turn up as an icon here.
        StubItemSummary::Image().Clear();
    }
    void TearDown() override { ItemFileSummary::SetLoader(m_previousLoader); }

    // A button with every field set, a symbol, two items and three lines.
    std::unique_ptr<ScriptCmds> MakeButton()
    {
        auto b = std::make_unique<ScriptCmds>(u"Radius bend");
        b->buttonKind = 5;
        b->option2198 = 1;
        b->tabIndex = 3;
        b->code = u"Bend";
        b->shortCutKeys = u"rb";
        b->iconPath = folders.Touch(u"IMAGES/bend.png");
        b->templateId = 17;
        b->excludeFromFill = 1;
        b->option7082 = 1;
        b->option8089 = 1;
        b->terminalStyleName = u"Grille";
        b->option9345 = 0;
        b->scriptIsDefault = 1;
        b->AddCommand(ButtonScript::PickPoint);
        b->AddCommand(ButtonScript::TakeoffByOtherEnd, u"from the other end");
        // CommandCount is 23, so 30 is no known command. The round trip must carry the number
        // through unchanged instead of dropping the line.
        b->AddCommand(30);
        Part* symbol = new Part();
        symbol->itemNumber = 12;
        b->SetSymbol(symbol);
        AddItem(*b, 2, 4, 61)->path = folders.Touch(u"ITEMS/bend.itm");
        AddItem(*b, 2, 3, 3)->path = folders.Touch(u"ITEMS/sub/bend2.itm");
        // Set on the second item alone, so a group that lands on the wrong item after a round trip
        // is noticed.
        b->items.At(1)->productGroupId = 4;
        return b;
    }

    ServiceTestFolders folders;

private:
    // Holds the loader that was active before SetUp, until TearDown hands it back.
    ItemFileSummary::Loader m_previousLoader = nullptr;
};

TEST_F(ServiceButtonTest, RoundTripKeepsEveryField)
{
    std::unique_ptr<ScriptCmds> b = MakeButton();
    std::unique_ptr<ScriptCmds> back = RoundTrip(*b);
    ASSERT_TRUE(back);
    EXPECT_EQ(u"Radius bend", Text(back->title));
    EXPECT_EQ(5, back->buttonKind);
    EXPECT_EQ(1, back->option2198);
    EXPECT_EQ(3, back->tabIndex);
    EXPECT_EQ(u"Bend", Text(back->code));
    EXPECT_EQ(u"rb", Text(back->shortCutKeys));
    EXPECT_EQ(Text(b->iconPath), Text(back->iconPath));
    EXPECT_EQ(17, back->templateId);
    EXPECT_EQ(1, back->excludeFromFill);
    EXPECT_EQ(1, back->option7082);
    EXPECT_EQ(1, back->option8089);
    EXPECT_EQ(u"Grille", Text(back->terminalStyleName));
    EXPECT_EQ(0, back->option9345);
    EXPECT_EQ(1, back->scriptIsDefault);
    // An ASSERT, because the lines below index into the script and would run past its end if lines
    // were lost.
    ASSERT_EQ(3, back->GetLineCount());
    EXPECT_EQ(ButtonScript::TakeoffByOtherEnd, back->GetCommand(1));
    EXPECT_EQ(30, back->GetCommand(2));
    EXPECT_EQ(u"from the other end", Text(back->GetLineText(1)));
    Part* symbol = dynamic_cast<Part*>(back->GetSymbol());
    ASSERT_TRUE(symbol);
    EXPECT_EQ(12, symbol->itemNumber);
    ASSERT_EQ(2, back->items.Count());
    EXPECT_EQ(Text(b->items.At(1)->path), Text(back->items.At(1)->path));
    EXPECT_EQ(4, back->items.At(1)->productGroupId);
    EXPECT_EQ(3, back->items.At(1)->patternNumber);

    // The icon is stored relative to the images folder: a moved images
    // folder still finds it.
    ByteBuffer block = Write(*b);
    folders.Touch(u"MOVED/bend.png");
    VokText movedFolder = folders.Path(u"MOVED");
    // The block was written while the images folder was still IMAGES, and the override takes
    // effect before the read. The same bytes then give MOVED/bend.png; a stored absolute path
    // would still name IMAGES/bend.png.
    ProgramPaths::Instance()->Override(ServiceTestFolders::ImagesKind, movedFolder.CStr(), false);
    std::unique_ptr<ScriptCmds> relocated = ReadButton(block);
    ASSERT_TRUE(relocated);
    EXPECT_EQ(Text(folders.Path(u"MOVED/bend.png")), Text(relocated->iconPath));
}

TEST_F(ServiceButtonTest, StoredIconPathsStayInsideTheirFolders)
{
    struct Case
    {
        const char16_t* stored;
        bool oldForm;
        const char16_t* expected;   // below the root, null for none
    };
    // In the newer form a plain name belongs to the images folder, while a leading ./ selects the
    // items folder, so ./icons/a.png becomes ITEMS/icons/a.png. Names that climb out are dropped
    // by their net effect: sub/../../outside.png goes down one level and up two, ending above its
    // root. An absolute path is dropped as well.
    const Case cases[] = {
        // Files older than the icon form flag read relative names in the
        // main folder.
        {u"pics/a.png", true, u"MAIN/pics/a.png"},
        {u"a.png", false, u"IMAGES/a.png"},
        {u"./icons/a.png", false, u"ITEMS/icons/a.png"},
        {u"../outside.png", false, nullptr},
        {u"sub/../../outside.png", true, nullptr},
        {u"C:/windows/win.ini", false, nullptr},
    };
    for (const Case& c : cases) {
        ByteBuffer block;
        if (c.oldForm) {
            // Forged stores whatever the callback writes under the button's class id, so the
            // reader takes the block for a real ScriptCmds.
            storetest::Forged raw(ScriptCmds::ClassIdValue, [&](StoreArchive& a) { WriteOldButton(a, c.stored); });
            block = Write(raw);
        } else {
            storetest::Forged raw(ScriptCmds::ClassIdValue, [&](StoreArchive& a) {
                WriteOldButton(a, c.stored);
                // The 1 is the icon form flag, which makes the reader treat the name as the newer
                // form. The two zeros fill the fields that follow it.
                int32_t one = 1, zero = 0;
                a.Transfer(one);
                a.Transfer(zero);
                a.Transfer(zero);
            });
            block = Write(raw);
        }
        // No errors pointer is given, so a refused icon must leave the button readable and the
        // archive without error bits; just the path ends up empty.
        std::unique_ptr<ScriptCmds> back = ReadButton(block);
        ASSERT_TRUE(back);
        std::u16string expected = c.expected ? Text(folders.Path(c.expected)) : u"";
        EXPECT_EQ(expected, Text(back->iconPath)) << VokTestNarrow(c.stored);
    }

    // Written again, the icon form flag is set and the path is relative to
    // the images folder.
    ScriptCmds b(u"New");
    // The file is never created, and neither is the IMAGES2 folder below, so storing and resolving
    // an icon must work on the path text and not depend on the file being there.
    b.iconPath = folders.Path(u"IMAGES/new.png");
    ByteBuffer block = Write(b);
    VokText moved = folders.Path(u"IMAGES2");
    ProgramPaths::Instance()->Override(ServiceTestFolders::ImagesKind, moved.CStr(), false);
    std::unique_ptr<ScriptCmds> back = ReadButton(block);
    ASSERT_TRUE(back);
    EXPECT_EQ(Text(folders.Path(u"IMAGES2/new.png")), Text(back->iconPath));
}

TEST_F(ServiceButtonTest, PictureFromTheFirstItemsImageNumber)
{
    // Image numbers turn into file names padded to eight digits, 42 giving 00000042.png. Since 42
    // alone has a file, 43 must yield no icon, and 0 yields none either.
    folders.Touch(u"IMAGES/00000042.png");
    struct Case
    {
        int32_t image;
        const char16_t* expected;
    };
    const Case cases[] = {{42, u"IMAGES/00000042.png"}, {43, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        ScriptCmds b(u"Pictured");
        // The button is written without an icon path of its own, so a path found after reading
        // comes from the item's image number.
        AddItem(b, 1, 3)->imageNumber = c.image;
        std::unique_ptr<ScriptCmds> back = RoundTrip(b);
        ASSERT_TRUE(back);
        std::u16string expected = c.expected ? Text(folders.Path(c.expected)) : u"";
        EXPECT_EQ(expected, Text(back->iconPath)) << c.image;
    }
}

TEST_F(ServiceButtonTest, CloneIsIndependentAndBelongsNowhere)
{
    std::unique_ptr<ScriptCmds> b = MakeButton();
    // Clone returns a raw pointer that the caller owns, hence the wrap.
    std::unique_ptr<ScriptCmds> copy(b->Clone());
    // The source has tab 3 and template 17. The copy gets -1 and 0 instead, so it does not claim a
    // place that its source already holds.
    EXPECT_EQ(-1, copy->tabIndex);
    EXPECT_EQ(0, copy->templateId);
    EXPECT_EQ(Text(b->title), Text(copy->title));
    EXPECT_EQ(Text(b->iconPath), Text(copy->iconPath));
    EXPECT_EQ(Text(b->terminalStyleName), Text(copy->terminalStyleName));
    EXPECT_EQ(b->option9345, copy->option9345);
    EXPECT_EQ(b->scriptIsDefault, copy->scriptIsDefault);
    ASSERT_EQ(3, copy->GetLineCount());
    EXPECT_EQ(u"from the other end", Text(copy->GetLineText(1)));
    ASSERT_EQ(2, copy->items.Count());
    // Different addresses with equal paths show that the items were duplicated and not shared.
    EXPECT_NE(b->items.At(0), copy->items.At(0));
    EXPECT_EQ(Text(b->items.At(0)->path), Text(copy->items.At(0)->path));
    ASSERT_TRUE(copy->GetSymbol());
    EXPECT_NE(b->GetSymbol(), copy->GetSymbol());

    // Destroying the source first makes the checks below meaningful, because an item or symbol
    // shared with it would now be gone.
    b.reset();
    // The copy survives its source.
    EXPECT_EQ(61, copy->items.At(0)->patternNumber);
    EXPECT_EQ(12, dynamic_cast<Part*>(copy->GetSymbol())->itemNumber);
}

TEST_F(ServiceButtonTest, LineTexts)
{
    ScriptCmds b(u"Script");
    b.AddCommand(ButtonScript::PickPoint);
    b.AddCommand(ButtonScript::RunToEnd);
    b.AddCommand(30);
    b.AddCommand(30, u"kept");
    b.AddCommand(-1);
    // A line's own text wins, then the name of its command, then the fallback #136. The fallback
    // serves codes beyond the known range, such as 30, as well as negative ones, such as -1.
    const char16_t* expected[] = {u"PickPoint", u"Run to End", u"#136", u"kept", u"#136"};
    for (int32_t line = 0; line < 5; ++line)
        EXPECT_EQ(std::u16string(expected[line]), Text(b.GetLineText(line))) << line;
    // Pins the size of the command list, since codes are stored as plain numbers and 30 counts as
    // unknown above.
    EXPECT_EQ(23, ButtonScript::CommandCount);
    EXPECT_EQ(std::u16string(u"Match Item by Width/Depth at Insertion End"),
              std::u16string(ButtonScript::CommandName(9)));
}

TEST_F(ServiceButtonTest, RunScriptStopsWhenTheRunnerSaysSo)
{
    // Records each code it is handed and returns false on Takeoff, which tells RunScript to go no
    // further.
    struct Runner : ButtonScriptRunner
    {
        std::vector<int32_t> codes;
        bool RunCommand(ScriptCmds&, int32_t, int32_t code) override
        {
            codes.push_back(code);
            return code != ButtonScript::Takeoff;
        }
    } runner;
    ScriptCmds b(u"Run");
    for (int32_t c : {0, 1, 16})
        b.AddCommand(c);
    // Code 0 runs and returns true, code 1 is Takeoff and returns false, and 16 is never handed
    // over. The result is 2, so the line that stopped the run is counted.
    EXPECT_EQ(2, b.RunScript(runner));
    EXPECT_EQ((std::vector<int32_t>{0, 1}), runner.codes);
}

TEST_F(ServiceButtonTest, ItemKindAndShapeQueries)
{
    const int32_t straight = 1, bend = 2, rect = 3, round = 4;
    struct Case
    {
        std::vector<std::pair<int32_t, int32_t>> items;   // kind, shape
        bool mixesStraights;
        int32_t commonShape;
        bool mixesShapes;
    };
    // Straights count as mixed when another kind stands beside them: two straights and a bend do,
    // but two straights or two bends do not. The common shape is 0 both for differing shapes and
    // for an empty button, so MixesShapes is needed to tell those two apart.
    const Case cases[] = {
        {{{straight, round}, {straight, round}, {bend, round}}, true, round, false},
        {{{bend, round}, {bend, round}}, false, round, false},
        {{{straight, rect}}, false, rect, false},
        {{{bend, round}, {bend, rect}}, false, 0, true},
        {{{straight, rect}, {straight, rect}}, false, rect, false},
        {{}, false, 0, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        ScriptCmds b(u"q");
        for (const auto& item : c.items)
            AddItem(b, item.first, item.second);
        EXPECT_EQ(c.mixesStraights, b.MixesStraights()) << i;
        EXPECT_EQ(c.commonShape, b.GetCommonShape()) << i;
        EXPECT_EQ(c.mixesShapes, b.MixesShapes()) << i;
    }
}

TEST_F(ServiceButtonTest, PatternAndSizeQueries)
{
    ScriptCmds b(u"q");
    AddItem(b, 1, 3, 40);
    EXPECT_FALSE(b.HasFlexItem());
    EXPECT_FALSE(b.HasCapEnd());
    // The flex item comes second, so FirstFlexItem has to pass over the plain item before it. The
    // cap end is added last and must not change which flex item is found.
    CacheItem* flex = AddItem(b, 5, 4, 2873);
    CacheItem* cap = AddItem(b, 0, 4, 2060);
    EXPECT_EQ(flex, b.FirstFlexItem());
    EXPECT_TRUE(b.HasCapEnd());
    (void)cap;

    SystemDef owner(0, u"T", nullptr, true);
    // The cases below refer to this group as number 1, so it must be the first one added. Group 0
    // is the default group and has no size limit.
    ProductGroupSpec* sized = owner.AddGroup(u"sized");
    sized->sizeUpTo = 400;
    struct Case
    {
        double upTo, above;
        int32_t group;
        bool withOwner;
        bool anySize;
    };
    // The item's own bounds decide first: a positive one such as 300 or 50 limits it, and -1 frees
    // it even from the limit of group 1. With both at 0 the group is asked, so group 1 with its
    // 400 gives false. A missing owner or an unknown group such as 9 sets no limit.
    const Case cases[] = {
        {0, 0, 0, true, true},            // unrestricted default group
        {0, 0, 1, true, false},           // the group has a band
        {0, 0, 1, false, true},           // no template to ask
        {-1, 0, 1, true, true},           // a negative bound
        {300, 0, 0, true, false},         // a band of its own
        {0, 50, 9, true, false},
        {0, 0, 9, true, true},            // no such group
    };
    for (const Case& c : cases) {
        ScriptCmds one(u"one");
        CacheItem* item = AddItem(one, 1, 3);
        item->sizeUpTo = c.upTo;
        item->sizeAbove = c.above;
        item->productGroupId = c.group;
        EXPECT_EQ(c.anySize, one.HasItemForAnySize(c.withOwner ? &owner : nullptr))
            << c.upTo << " " << c.above << " " << c.group << " " << c.withOwner;
    }
}

TEST_F(ServiceButtonTest, ChangedItemsAreFoundAndRefreshed)
{
    // Any stamp that differs from the file's real time will do; it makes the stored time look out
    // of date.
    const uint64_t someTime = 130000000000000000ull;
    ScriptCmds b(u"Items");
    CacheItem* missing = AddItem(b, 1, 3);
    missing->path = folders.Path(u"ITEMS/gone.itm");
    missing->fileTime.Set(someTime);
    CacheItem* changed = AddItem(b, 1, 3);
    changed->path = folders.Touch(u"ITEMS/changed.itm");
    changed->fileTime.Set(someTime);
    // A missing file gives -1, even though the other item has changed. The later checks show the
    // two other results, 0 for nothing changed and 1 for a changed item.
    EXPECT_EQ(-1, b.AnyItemChanged());

    StubItemSummary::Image() = folders.Path(u"IMAGES/fresh.png");
    DynArray<int32_t> failed;
    // The result is 0 because item 0 has no file, and its index goes into the failed list. The
    // failure does not end the loop, as item 1 is still loaded and gets the stub's picture.
    EXPECT_EQ(0, b.RefreshChangedItems(&failed, true, nullptr, 1));
    ASSERT_EQ(1, failed.Count());
    EXPECT_EQ(0, failed.At(0));
    EXPECT_TRUE(changed->IsLoaded());
    EXPECT_EQ(Text(StubItemSummary::Image()), Text(changed->iconPath));

    // An item whose file is unchanged is left alone.
    b.items.RemoveAt(0, true);
    // The refresh also brought the stored file time up to date, so with the missing item gone
    // nothing counts as changed.
    EXPECT_EQ(0, b.AnyItemChanged());
    // Emptied as a marker: a second load would fill it again from the stub, so a path that stays
    // empty proves the item was skipped.
    changed->iconPath.Clear();
    failed.RemoveAll();
    b.RefreshChangedItems(&failed, true, nullptr, 1);
    EXPECT_EQ(0, failed.Count());
    EXPECT_TRUE(changed->iconPath.IsEmpty());

    // Never refreshed counts as changed.
    AddItem(b, 1, 3)->path = folders.Touch(u"ITEMS/new.itm");
    EXPECT_EQ(1, b.AnyItemChanged());
}

TEST_F(ServiceButtonTest, AddItemFileAndIconFromItems)
{
    ScriptCmds b(u"Add");
    // A missing file gives 0 but still adds an item, left unloaded. That is why the count further
    // down is 2 and the loaded item sits at index 1.
    EXPECT_EQ(0, b.AddItemFile(folders.Path(u"ITEMS/missing.itm").CStr(), 3));
    StubItemSummary::Image() = folders.Path(u"IMAGES/pic.png");
    EXPECT_EQ(1, b.AddItemFile(folders.Touch(u"ITEMS/there.itm").CStr(), 3));
    ASSERT_EQ(2, b.items.Count());
    EXPECT_FALSE(b.items.At(0)->IsLoaded());
    EXPECT_TRUE(b.items.At(1)->IsLoaded());
    EXPECT_EQ(3, b.items.At(1)->productGroupId);

    // The first item with a picture gives the button its icon.
    EXPECT_EQ(Text(StubItemSummary::Image()), Text(b.GetIconPath()));
    // Once GetIconPath has been asked, the path is found in the button's own field too.
    EXPECT_EQ(Text(StubItemSummary::Image()), Text(b.iconPath));
    ScriptCmds none(u"None");
    StubItemSummary::Image().Clear();
    none.AddItemFile(folders.Touch(u"ITEMS/plain.itm").CStr(), 0);
    EXPECT_TRUE(none.GetIconPath().IsEmpty());
}

TEST_F(ServiceButtonTest, FirstItemFlowComesFromItsFile)
{
    // The reader is static and the fixture does not restore it, so the test does so itself at its
    // end. The checks in between are all EXPECTs, so a failing one does not skip that last line.
    ScriptCmds::FlowReader previous =
        ScriptCmds::SetFlowReader([](const char16_t*) { return 2.5; });
    ScriptCmds b(u"Flow");
    EXPECT_EQ(0.0, b.GetFirstItemFlow());
    AddItem(b, 1, 4)->path = folders.Path(u"ITEMS/absent.itm");
    // The installed reader answers 2.5 for any path, so 0.0 here means it was not used for a file
    // that does not exist. An empty button gives 0.0 as well.
    EXPECT_EQ(0.0, b.GetFirstItemFlow());
    b.items.At(0)->path = folders.Touch(u"ITEMS/present.itm");
    EXPECT_EQ(2.5, b.GetFirstItemFlow());
    ScriptCmds::SetFlowReader(previous);
}

TEST_F(ServiceButtonTest, DamagedCountsStopReading)
{
    const int32_t huge = 0x7FFFFFFF;
    // Fields 0 and 1 are the two counts ahead of the icon text, and field 2 is the first count of
    // the next section. Each pass forges one of them and ends the block right behind it, so no
    // data backs the claimed size.
    for (int field = 0; field < 3; ++field) {
        storetest::Forged raw(ScriptCmds::ClassIdValue, [&](StoreArchive& a) {
            VokText title(u"x");
            int32_t zero = 0, n = huge;
            a.TransferText(title);
            a.Transfer(zero);
            a.Transfer(field == 0 ? n : zero);
            if (field == 0)
                return;
            a.Transfer(field == 1 ? n : zero);
            if (field == 1)
                return;
            VokText empty;
            for (int i = 0; i < 3; ++i)
                a.TransferText(empty);
            a.NextSection();
            a.Transfer(n);
        });
        uint32_t errors = 0;
        // The result is dropped at once, which frees whatever the reader managed to build; the
        // error bits are all that matters here.
        ReadButton(Write(raw), &errors);
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged) << field;
    }
}

} // namespace
