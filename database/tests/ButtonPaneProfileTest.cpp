// Profile switching from the button pane: the item folder cache is flushed
// and the active profile stored only when the switch took place.
#include "testing/VokTest.h"

#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "database/services/SystemButtonPane.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "item/ItemFolderCache.h"

namespace {

class ButtonPaneProfileTest : public testing::Test
{
protected:
    ButtonPaneProfileTest() : profiles(ProfileManager::Get())
    {
        VokDatabase::RegisterStoredClasses();
        storedBefore = ProfileManager::ReadActiveName();
    }
    ~ButtonPaneProfileTest() override
    {
        profiles.activeName = storedBefore;
        profiles.SaveActiveName();
    }

    // A cache that has read something.
    void Fill(ItemFolderCache& cache)
    {
        cache.entries.InsertAt(new VokText(u"a.itm"), -1);
        cache.readTime.Set(1);
    }

    SettingsSandbox box;
    InstalledDatabase db;
    ProfileManager& profiles;
    VokText storedBefore;
};

} // namespace

TEST_F(ButtonPaneProfileTest, SwitchFlushesAndStoresOnlyWhenItTookPlace)
{
    profiles.ClearContent();
    profiles.Add(new ProfileSettings(u"Shop", (box.Root() + u"Shop").CStr(), 5));
    profiles.Add(new ProfileSettings(u"Site", (box.Root() + u"Site").CStr(), 5));
    profiles.activeName = u"Shop";
    profiles.SaveActiveName();

    ItemFolderCache cache;
    Fill(cache);
    // The active one again: refused, nothing flushed or stored.
    EXPECT_FALSE(SystemButtonPane::SwitchProfile(0, &cache, false, nullptr));
    EXPECT_TRUE(cache.IsRead());
    EXPECT_EQ(1, cache.entries.Count());

    EXPECT_TRUE(SystemButtonPane::SwitchProfile(1, &cache, false, nullptr));
    EXPECT_FALSE(cache.IsRead());
    EXPECT_EQ(0, cache.entries.Count());
    EXPECT_EQ("Site", VokTestNarrow(ProfileManager::ReadActiveName().CStr()));

    // A busy cache is left; the switch still counts. Out of range: no profile.
    Fill(cache);
    cache.reading = 1;
    EXPECT_TRUE(SystemButtonPane::SwitchProfile(7, &cache, false, nullptr));
    EXPECT_TRUE(cache.IsRead());
    EXPECT_EQ("", VokTestNarrow(ProfileManager::ReadActiveName().CStr()));
    EXPECT_TRUE(SystemButtonPane::SwitchProfile(0, nullptr, false, nullptr));
    EXPECT_EQ("Shop", VokTestNarrow(ProfileManager::ReadActiveName().CStr()));

    // Storing flushes (when not busy) and writes the active name.
    profiles.activeName = u"Site";
    cache.reading = 0;
    EXPECT_TRUE(SystemButtonPane::StoreProfile(&cache));
    EXPECT_FALSE(cache.IsRead());
    EXPECT_EQ("Site", VokTestNarrow(ProfileManager::ReadActiveName().CStr()));
    profiles.ClearContent();
}
