// The pattern's reads of its owning item.
#include "patterns/base/Pattern.h"

#include "database/VokDatabase.h"

// Item records are not reachable from here yet: every read gives its "none"
// answer and every write is dropped, with or without an item.
bool Pattern::IsItemDoubleWalled() const { return false; }
int32_t Pattern::GetItemInsulationStatus() const { return 0; }
int32_t Pattern::GetItemDimSide() const { return 0; }
int32_t Pattern::GetItemSkinSide() const { return 0; }
int32_t Pattern::GetItemSingleWallDimSide() const { return 0; }
int32_t Pattern::GetItemCategoryFlags() const { return 0; }
int32_t Pattern::GetItemOptionSwitch(int32_t) const { return 0; }
ConnDef* Pattern::GetItemConnector(int32_t, int32_t) const { return nullptr; }
int32_t Pattern::GetItemConnectorCount(int32_t) const { return 0; }
SeamDef* Pattern::GetItemSeamAt(int32_t, int32_t) const { return nullptr; }
Pattern* Pattern::GetItemPattern() const { return nullptr; }
void Pattern::SetItemInsulationStatus(int32_t) {}

int32_t Pattern::GetOtherRunEnd()
{
    VokDatabase* db = VokDatabase::Get();
    const int32_t* setting = db ? db->localSettings.GetValuePtr(3, 0) : nullptr;
    if ((setting && *setting != 0) || (GetSecondRunEnd() == 1 && GetItemConnectorCount(0) == 1))
        return GetFirstRunEnd();
    return GetSecondRunEnd();
}

bool Pattern::IsItemKind10()
{
    return item && GetItemKind() == 10;
}

double Pattern::GetItemCentreLineLength() const
{
    Pattern* pattern = GetItemPattern();
    return pattern ? pattern->GetCentreLineLength() : 0.0;
}

ConnDef* Pattern::GetEndConnDef(int32_t n, int32_t otherSkin) const
{
    if (!item || n < 1)
        return nullptr;
    const int32_t skin = SkinListInUse();
    return GetItemConnector(n - 1, otherSkin ? 1 - skin : skin);
}

SeamDef* Pattern::GetItemSeam(int32_t n) const
{
    if (!item || n < 1)
        return nullptr;
    return GetItemSeamAt(n - 1, SkinListInUse());
}
