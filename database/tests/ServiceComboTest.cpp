/*
 * Drives the ServiceCombo and ServiceCell controls against a small set of services built in the
 * fixture. The controls hold a pointer to the caller's value and look services up by id in the
 * list they were given. The tests compare the rows as one text, in which group headings appear in
 * square brackets, then follow a change of value, a save made through a second ServicingInfo and a
 * removed service.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/UiText.h"
#include "database/services/ServiceCombo.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/RecordComboFixture.h"
#include "gui/tests/ControlFixture.h"

// Declared outside the unnamed namespace, since inside it the name would mean a separate function
// without a definition.
void RegisterDatabaseClasses();

namespace {

// Services: Supply (group Air), Extract (group Air), Drain (no group),
// Chilled (group Water, source tag "lib").
class ServiceComboTest : public RecordComboFixture
{
protected:
    ServiceComboTest()
    {
        RegisterDatabaseClasses();
        installed.Database().SetArchived(false);
    }

    void SetUp() override
    {
        RecordComboFixture::SetUp();
        // Starts from an empty list, so the rows hold just the four services added below.
        services.ClearContent();
        supply = Add(u"Supply", u"Air");
        extract = Add(u"Extract", u"Air");
        drain = Add(u"Drain", u"");
        chilled = Add(u"Chilled", u"Water");
        services.GetService(chilled)->SourceTag() = u"lib";
    }

    int32_t Add(const char16_t* name, const char16_t* group)
    {
        const int32_t id = services.services.AddNew();
        services.GetService(id)->name = name;
        services.GetService(id)->Group() = group;
        return id;
    }

    InstalledDatabase installed;
    DatabaseFolder folder{u"svccombo"};
    ServicingInfo services;
    int32_t supply = 0, extract = 0, drain = 0, chilled = 0;
};

} // namespace

TEST_F(ServiceComboTest, ShowsTheValueThenListsServicesByGroup)
{
    int32_t value = 0;
    ServiceCombo combo(m_dialog, ComboId, &value, &services, true);
    // Before it is filled the combo has one row, the one for its current value 0.
    EXPECT_EQ("T38", Rows(combo));
    EXPECT_FALSE(combo.IsFilled());

    combo.DropDown();
    EXPECT_TRUE(combo.IsFilled());
    // Services without a group come first under their own heading, then the groups by name. Names
    // are sorted inside a group, so Extract precedes Supply although it was added later. The
    // source tag follows in brackets.
    EXPECT_EQ("T38,[T4644],Drain,[Air],Extract,Supply,[Water],Chilled (lib)", Rows(combo));
    EXPECT_EQ(0, combo.GetSelectedId());
    combo.CloseUp();

    combo.SelectById(extract);
    combo.Save();
    EXPECT_EQ(extract, value);

    // Several different services: the varies row, before and after filling.
    value = ServiceValueVaries;
    combo.Refresh(true);
    EXPECT_EQ("T2463", Rows(combo));
    combo.GetCount();
    EXPECT_EQ(ServiceValueVaries, combo.GetSelectedId());

    // A bare list: no database to watch.
    int32_t bareValue = chilled;
    ServiceCombo bare(m_dialog, ComboId, &bareValue, &services.services, false);
    EXPECT_EQ("Chilled (lib)", Rows(bare));
    bare.SetServiceList(nullptr);
    EXPECT_EQ(0, bare.GetCount());
}

TEST_F(ServiceComboTest, FocusReloadsServicesSavedElsewhere)
{
    ASSERT_TRUE(services.Save(nullptr, false, false));
    int32_t value = supply;
    ServiceCombo combo(m_dialog, ComboId, &value, &services, true);
    combo.GetCount();
    {
        // A second object saves the same data, as another user would. The short wait keeps the two
        // saves apart in time.
        ServicingInfo other;
        ASSERT_TRUE(other.Load(nullptr, true));
        other.GetService(supply)->name = u"Supply renamed";
        ::Sleep(20);
        ASSERT_TRUE(other.Save(nullptr, false, true));
    }
    // SendMessageW returns after the control has handled the message, so the reload is finished
    // before the next check.
    SendMessageW(combo.Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(u"Supply renamed", combo.GetText(supply));
    EXPECT_EQ(supply, combo.GetSelectedId());
}

TEST_F(ServiceComboTest, CellShowsNameOrMarks)
{
    // The id 9999 matches no service and shows the text for none with a star, so a lost reference
    // can be told from a value of 0.
    struct Case {
        int32_t value;
        const char16_t* shown;
    } cases[] = {{0, u"T38"}, {ServiceValueVaries, u"T2463"}, {9999, u"T38*"},
                 {chilled, u"Chilled (lib)"}};
    for (const Case& c : cases) {
        int32_t value = c.value;
        ServiceCell cell(nullptr, &value, &services, 0, 0);
        EXPECT_TRUE(cell.GetDisplayText().EqualsExact(VokText(c.shown))) << c.value;
    }
    // A deleted service.
    int32_t value = drain;
    ServiceCell cell(nullptr, &value, &services, 0, 0);
    // Removed after the cell was built, so the cell must look the service up when it is asked for
    // its text.
    services.services.Remove(drain);
    EXPECT_TRUE(cell.GetDisplayText().EqualsExact(VokText(u"T38*")));
    EXPECT_TRUE(cell.GetTipText().IsEmpty());
}
