// ScriptManager: the collection of every service template of an installation,
// stored inside the services file; finds templates by id and works over all of
// them (specification names, button codes, refreshing, picture repair). It
// also reads the legacy template file "Sysscr.vok" of older installations.
#ifndef VOK_DATABASE_SERVICES_SCRIPTMANAGER_H
#define VOK_DATABASE_SERVICES_SCRIPTMANAGER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/services/IconFamilyList.h"
#include "persist/Storable.h"

class ProgressBar;
class SystemDef;
class VokDatabase;
class Window;

// The services as the collection sees them: the template id of each service,
// in list order. The services database implements it.
class ServiceTemplateSource
{
public:
    virtual ~ServiceTemplateSource() = default;
    virtual int32_t ServiceCount() const = 0;
    virtual int32_t ServiceTemplateId(int32_t index) const = 0;
};

class ScriptManager : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12020201;
    static constexpr const char16_t* LegacyFileName = u"Sysscr.vok";
    // Loose legacy buttons with a higher tab index are dropped rather than
    // making that many tabs.
    static constexpr int32_t MaxLegacyTabIndex = 999;

    ScriptManager();
    ~ScriptManager() override;
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Reads the legacy file of the active profile's folder; true when it was
    // opened and read whole (else the collection is unchanged).
    bool LoadLegacyFile();
    bool LoadLegacyFileFrom(const char16_t* path);
    static VokText LegacyFilePath();

    void Clear();
    void Assign(const ScriptManager& other);
    SystemDef* FindTemplate(int32_t templateId);
    int32_t CachedIndex() const { return m_cachedIndex; }

    void SyncSpecificationNames(int32_t mode, VokDatabase* database);
    // The templates the services use, each once, in service order; the count.
    int32_t CollectServiceTemplates(DynPtrArray<SystemDef>& list);
    // Codes (letter case counts) of the template's buttons not yet in texts;
    // the number added.
    int32_t CollectButtonCodes(int32_t templateId, DynPtrArray<VokText>& texts);
    // The templates to refresh: those the services use without ids, else each
    // id's template once.
    int32_t CollectRefreshSet(const DynArray<int32_t>* templateIds, DynPtrArray<SystemDef>& list);
    int32_t RefreshButtons(Window* parent, bool clearFirst, const DynArray<int32_t>* templateIds,
                           int32_t readOptionA, int32_t readOptionB);

    void ClearAllIcons();
    void RelinkIcons();
    // Relinks; with Shift held asks whether to clear all pictures instead.
    // 1 when something may have changed, 0 for No.
    int32_t RelinkOrClearIcons();

    void SetServiceSource(const ServiceTemplateSource* source) { m_services = source; }

    int32_t legacyFlag = 0;
    DynPtrArray<VokText> commandNames{true};
    IconFamilyList iconFamilies;
    DynPtrArray<SystemDef> templates{true};

protected:
    // One template's refresh; the number of buttons visited.
    virtual int32_t RefreshTemplate(SystemDef& systemDef, bool clearFirst, ProgressBar* progress,
                                    VokText& warnings, int32_t readOptionA, int32_t readOptionB);
    virtual bool IsShiftHeld() const;
    // The Yes/No question before clearing every picture; true for Yes.
    virtual bool AskClearIcons();

private:
    void ReadLegacy(StoreArchive& archive);
    void DistributeLooseButtons(DynPtrArray<class ScriptCmds>& loose);

    int32_t m_cachedIndex = -1;
    const ServiceTemplateSource* m_services = nullptr;
};

// Finds a moved file: unchanged when it exists, else under base through the
// known prefixes, else by its name directly in base (whose old folder then
// joins the prefixes). 1 when found (path updated), 0 when not; found paths
// always lie inside base.
int32_t LocateFile(VokText& path, const VokText& base, DynPtrArray<VokText>& knownPrefixes);

// Registers the collection's stored classes (the collection, type lists,
// frame layout list and line styles).
void RegisterServiceCollectionClasses();

#endif
