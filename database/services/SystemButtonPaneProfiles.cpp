// Profile switching of the button pane: the item folders change with the
// profile, so what was read of them is forgotten.
#include "database/ProfileManager.h"
#include "database/services/SystemButtonPane.h"
#include "item/ItemFolderCache.h"

bool SystemButtonPane::SwitchProfile(int32_t index, ItemFolderCache* cache, bool loadDatabase,
                                     Window* window)
{
    ProfileManager& profiles = ProfileManager::Get();
    const int32_t before = profiles.GetActiveIndex();
    const int32_t wanted = index >= 0 && index < profiles.Count() ? index : -1;
    bool switched = profiles.SetActive(wanted, loadDatabase, window);
    // Without a load the switch reports false even when it took place.
    if (!loadDatabase)
        switched = wanted != before && profiles.GetActiveIndex() == wanted;
    if (!switched)
        return false;
    if (cache)
        cache->Flush();
    profiles.SaveActiveName();
    return true;
}

bool SystemButtonPane::StoreProfile(ItemFolderCache* cache)
{
    if (cache)
        cache->Flush();
    return ProfileManager::Get().SaveActiveName();
}
