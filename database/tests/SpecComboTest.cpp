/*
 * Checks how the specification chooser and its grid cell display, filter and store a specification
 * number. The fixture fills an item database with five specifications, and the combo tests compare
 * the rows as one string with group headings in square brackets. A combo first shows only its
 * current value and builds the full list on demand, so tests look at the rows before and after
 * GetCount(). The cell tests need no list and look at the display text and validation.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/UiText.h"
#include "database/SpecCombo.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/tests/RecordComboFixture.h"
#include "gui/tests/ControlFixture.h"

namespace {

// An item database of: 1 "B2" (group Wet), 2 "b10", 3 "Other kind" (no
// kind), 4 "a1", 5 "C" (group Dry).
class SpecComboTest : public RecordComboFixture
{
protected:
    // The base fixture is set up first. The order of the additions fixes the numbers 1 to 5 that
    // the tests use, so a new entry belongs at the end.
    void SetUp() override
    {
        RecordComboFixture::SetUp();
        Add(SpecInfo::KindItem, u"B2", u"Wet");
        Add(SpecInfo::KindItem, u"b10", u"");
        // Takes number 3 even though the item filter hides it, which gives the tests a number that
        // exists but isn't acceptable.
        Add(SpecInfo::KindNone, u"Other kind", u"");
        Add(SpecInfo::KindItem, u"a1", u"");
        Add(SpecInfo::KindItem, u"C", u"Dry");
    }

    void Add(int32_t kind, const char16_t* name, const char16_t* group)
    {
        SpecInfo* spec = new SpecInfo(kind, name);
        spec->group = group;
        m_specs.Add(spec);
    }

    SpecDatabase m_specs{SpecDatabase::KindItem};
};

} // namespace

TEST_F(SpecComboTest, ShowsOnlyTheValueUntilTheListIsNeeded)
{
    int32_t value = 4;
    SpecCombo combo(m_dialog, ComboId, &value, &m_specs, SpecInfo::KindItem, true, false, 0);
    EXPECT_FALSE(combo.IsListBuilt());
    EXPECT_EQ("a1", Rows(combo));
    EXPECT_EQ(4, combo.GetSelectedId());

    // Building filters by kind, groups with the ungrouped heading first and
    // sorts by name within the groups.
    EXPECT_EQ(5, combo.GetCount());
    EXPECT_TRUE(combo.IsListBuilt());
    // The count of 5 covers T162 and the four item specifications but not the three headings.
    // Groups are sorted too: Dry precedes Wet although Wet was added first.
    EXPECT_EQ("T162,[T4644],a1,b10,[Dry],C,[Wet],B2", Rows(combo));
    EXPECT_EQ(4, combo.GetSelectedId());

    combo.SelectById(5);
    // The selection reaches the caller's variable through Save(), using the pointer given to the
    // constructor.
    combo.Save();
    EXPECT_EQ(5, value);
}

TEST_F(SpecComboTest, FiltersAndSpecialValues)
{
    struct Case {
        int32_t kind;
        bool none, special;
        int32_t value;
        const char* shown;   // before the list is built
        const char* listed;
    } cases[] = {
        {-1, false, false, 3, "Other kind", "[T4644],a1,b10,Other kind,[Dry],C,[Wet],B2"},
        {SpecInfo::KindItem, false, false, 3, "", "[T4644],a1,b10,[Dry],C,[Wet],B2"},
        {SpecInfo::KindItem, false, true, SpecValueSpecial, "T184",
         "T184,[T4644],a1,b10,[Dry],C,[Wet],B2"},
        {SpecInfo::KindItem, false, false, 0, "", "[T4644],a1,b10,[Dry],C,[Wet],B2"},
    };
    for (const Case& c : cases) {
        int32_t value = c.value;
        SpecCombo combo(m_dialog, ComboId, &value, &m_specs, c.kind, c.none, c.special, 0);
        EXPECT_EQ(c.shown, Rows(combo)) << c.kind << " " << c.value;
        // Called for its side effect of building the list; the number itself doesn't matter here.
        combo.GetCount();
        EXPECT_EQ(c.listed, Rows(combo)) << c.kind << " " << c.value;
    }

    // A name restriction keeps only the named entries, exactly as written.
    int32_t value = 1;
    SpecCombo combo(m_dialog, ComboId, &value, &m_specs, SpecInfo::KindItem, true, false, 0);
    DynArray<VokText> names;
    names.InsertAt(VokText(u"B2"), -1);
    names.InsertAt(VokText(u"A1"), -1);
    combo.SetNameRestriction(names);
    // Entry 4 is "a1" while the restriction says "A1", so it is rejected.
    EXPECT_EQ(nullptr, combo.Accepts(4));
    combo.GetCount();
    EXPECT_EQ("T162,[Wet],B2", Rows(combo));
    combo.ClearNameRestriction();
    // Lifting the restriction discards the built list, and the combo again shows just its value.
    EXPECT_FALSE(combo.IsListBuilt());
    EXPECT_EQ("B2", Rows(combo));
}

TEST_F(SpecComboTest, CellShowsTheChosenSpecification)
{
    struct Case {
        int32_t value;
        const char16_t* shown;
    } cases[] = {{4, u"a1"}, {0, u"T162"}, {-100000, u"T2463"}, {3, u"T38*"}, {99, u"T38*"}};
    for (const Case& c : cases) {
        int32_t value = c.value;
        SpecCell cell(nullptr, &value, &m_specs, SpecInfo::KindItem, true, false, 0);
        // Number 3 has the wrong kind and 99 doesn't exist; both show the same marked text, while
        // 0 and -100000 have texts of their own.
        EXPECT_TRUE(cell.GetDisplayText().EqualsExact(VokText(c.shown))) << c.value;
    }
    int32_t value = 3;
    SpecCell cell(nullptr, &value, &m_specs, SpecInfo::KindItem, false, false, 0);
    EXPECT_FALSE(cell.Validate());
    // The first accepted entry goes by number, not by the sorted order: 1 is "B2", though "a1"
    // leads the list.
    EXPECT_EQ(1, cell.FirstAccepted());
}
