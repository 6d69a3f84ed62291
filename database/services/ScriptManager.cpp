/*
 * Keeps the service templates in one owning list, moves that list to and from archives, and walks
 * it down through tabs, buttons and items to look things up, refresh them or repair their
 * pictures. Serialise branches on legacyFlag; a legacy load fills a temporary collection first and
 * hands its templates over only after a full read. FindTemplate remembers its last hit in
 * m_cachedIndex, which is reset wherever the list is replaced. A refresh without ids needs
 * SetServiceSource to have been called, since the services then choose the templates. Slots in the
 * lists may be null, so the walks test each level.
 */
#include "database/services/ScriptManager.h"

#include <windows.h>

#include "app/Application.h"
#include "app/ProgramPaths.h"
#include "core/ByteBuffer.h"
#include "core/RelativePath.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/ProfileManager.h"
#include "database/services/CacheItem.h"
#include "database/services/DesignLineStyles.h"
#include "database/services/FrameLayoutList.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/dialogs/PopupMsg.h"
#include "gui/dialogs/ReportMessage.h"
#include "gui/window/Window.h"
#include "item/CustomType.h"
#include "persist/StorableRegistry.h"
#include "persist/StoredObjectList.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/FrameLayoutObj.h"

namespace {

const int32_t kCollectionItemsFolder = 36;
const int32_t kCollectionImagesFolder = 34;
const int32_t kLegacyVersion = 5;
const int32_t kLegacyAccepted[] = {3, 4, -1};
// The services file's version, used for in-memory copies.
const int32_t kCollectionCopyVersion = 1;

// Gives the folder with '/' separators and no trailing one, so that callers can join it to a name
// with a single "/" and compare it with paths in the same form.
VokText CollectionFolder(int32_t kind)
{
    VokText out;
    GetProgramPath(out, kind);
    out.ReplaceChar(u'\\', u'/');
    out.DropLastIf(u'/');
    return out;
}

// A path with '/' separators and no trailing one.
VokText CollectionCleanFolder(const VokText& folder)
{
    VokText out(folder);
    out.ReplaceChar(u'\\', u'/');
    out.DropLastIf(u'/');
    return out;
}

// Rests on RelativeToFolder giving an empty text when the path is not under the folder. An empty
// folder contains nothing.
bool CollectionLiesInside(const VokText& folder, const VokText& path)
{
    return !folder.IsEmpty() && !RelativeToFolder(folder.CStr(), path.CStr()).IsEmpty();
}

// Puts a '/' at both ends so that ".." matches only as a whole path component, also when it is the
// first or last one: "a/.." becomes "/a/../" and counts, while "a..b/c" does not.
bool CollectionStepsUp(const VokText& path)
{
    VokText p(path);
    p.ReplaceChar(u'\\', u'/');
    p.InsertStr(u"/", 1);
    p.AppendChar(u'/');
    return p.Find(u"/../") > 0;
}

} // namespace

// Appends one name per command in code order, so the index in commandNames equals the command
// code, 0 to 22. Inserting at -1 appends.
ScriptManager::ScriptManager()
{
    for (int32_t code = 0; code < ButtonScript::CommandCount; ++code)
        commandNames.InsertAt(new VokText(ButtonScript::CommandName(code)), -1);
}

ScriptManager::~ScriptManager() = default;

uint32_t ScriptManager::ClassId() const
{
    return ClassIdValue;
}

Storable* ScriptManager::Create()
{
    return new ScriptManager();
}

void ScriptManager::Serialise(StoreArchive& archive)
{
    // The templates may be replaced below, so a remembered index could point to another template
    // or past the end.
    m_cachedIndex = -1;
    if (legacyFlag) {
        ReadLegacy(archive);
        return;
    }
    if (archive.IsReading()) {
        // Empty slots are kept on reading and writing, so template positions survive a save; this
        // is why the loops over templates test for null.
        ReadStoredObjectList(archive, templates, StoredListSlots::KeepSlots);
    } else {
        WriteStoredObjectList(archive, templates, StoredListSlots::KeepSlots);
    }
    archive.EndObject();
}

// The legacy layout has two sections, the loose buttons first and the templates second, and both
// directions must keep that order. The buttons can be handed out only after the second section is
// read, because their templates do not exist before.
void ScriptManager::ReadLegacy(StoreArchive& archive)
{
    DynPtrArray<ScriptCmds> loose(true);
    if (archive.IsReading()) {
        templates.DeleteAll();
        ReadStoredObjectList(archive, loose, StoredListSlots::KeepSlots);
        archive.NextSection();
        ReadStoredObjectList(archive, templates, StoredListSlots::KeepSlots);
        archive.EndObject();
        DistributeLooseButtons(loose);
        return;
    }
    // Writing the legacy layout: no loose buttons, the templates as they are.
    WriteStoredObjectList(archive, loose, StoredListSlots::KeepSlots);
    archive.NextSection();
    WriteStoredObjectList(archive, templates, StoredListSlots::KeepSlots);
    archive.EndObject();
}

// Gives each loose button to the first template with its template id, on the tab its tab index
// names. Buttons that match no template stay in the list and are deleted at the end.
void ScriptManager::DistributeLooseButtons(DynPtrArray<ScriptCmds>& loose)
{
    for (int32_t t = 0; t < templates.Count(); ++t) {
        SystemDef* systemDef = templates.At(t);
        if (!systemDef)
            continue;
        // The index advances only when a button stays. Removing one moves the next into the same
        // slot, which must then be looked at too.
        for (int32_t b = 0; b < loose.Count();) {
            ScriptCmds* button = loose.At(b);
            if (!button || button->templateId != systemDef->templateId) {
                ++b;
                continue;
            }
            if (button->tabIndex < 0)
                button->tabIndex = 0;
            if (button->tabIndex > MaxLegacyTabIndex) {
                ++b;
                continue;
            }
            // Adds the tabs up to the wanted index, named from the legacy names while these last
            // and empty after that. With one tab present and tab index 3, tabs 1, 2 and 3 are
            // added.
            while (systemDef->tabs.Count() <= button->tabIndex) {
                const int32_t at = systemDef->tabs.Count();
                VokText* legacyName = at < systemDef->legacyTabNames.Count()
                                          ? systemDef->legacyTabNames.At(at)
                                          : nullptr;
                systemDef->AddTab(legacyName ? legacyName->CStr() : u"");
            }
            // The tab takes the button over, so it leaves the loose list without being deleted;
            // otherwise the tab would hold a dangling pointer.
            systemDef->tabs.At(button->tabIndex)->buttons.InsertAt(button, -1);
            loose.RemoveAt(b, false);
        }
    }
    // The rest belongs to no template: the owning list deletes it.
    loose.DeleteAll();
}

VokText ScriptManager::LegacyFilePath()
{
    // The active profile's own folder, else the program's main folder.
    VokText folder = ProfileManager::Get().GetProfileFolder(0, true);
    if (folder.IsEmpty())
        folder = CollectionFolder(ProgramPaths::KindMain);
    folder.ReplaceChar(u'\\', u'/');
    // An empty folder gets no separator: the result is then the bare file name and not a path at
    // the root of the drive.
    if (!folder.IsEmpty())
        folder.EnsureLast(u'/', false);
    return folder + LegacyFileName;
}

bool ScriptManager::LoadLegacyFile()
{
    VokText path = LegacyFilePath();
    return LoadLegacyFileFrom(path.CStr());
}

bool ScriptManager::LoadLegacyFileFrom(const char16_t* path)
{
    if (!path || !*path || !FileExists(path))
        return false;
    // Read into a collection of its own, so a damaged file leaves this one
    // as it was.
    ScriptManager read;
    // Makes Serialise of the temporary collection take the legacy branch when the archive
    // transfers it.
    read.legacyFlag = 1;
    bool ok = false;
    {
        StoreArchive archive(path, StoreArchive::Reading, kLegacyVersion, 0, kLegacyAccepted,
                             false, StoreArchive::TextModeDefault);
        if (!archive.ErrorBits()) {
            archive.TransferObject(&read);
            ok = archive.ErrorBits() == 0;
        }
        archive.CloseFile();
    }
    read.legacyFlag = 0;
    if (!ok)
        return false;
    // From here the load has succeeded, so the present templates can go. The pointers are then
    // moved over, not cloned, empty slots included.
    templates.DeleteAll();
    for (int32_t i = 0; i < read.templates.Count(); ++i)
        templates.InsertAt(read.templates.At(i), -1);
    // Ownership must be dropped before the list is cleared. Both lists hold the same templates at
    // this point, and an owning clear would delete those just taken over.
    read.templates.SetOwns(false);
    read.templates.Clear();
    m_cachedIndex = -1;
    return true;
}

void ScriptManager::Clear()
{
    m_cachedIndex = -1;
    templates.DeleteAll();
}

// Replaces the templates with copies of the other collection's; the service source and legacyFlag
// stay as they are. Slot positions are kept: if the source has five slots of which the last two
// are empty, reading gives three and two null slots are appended at the end.
void ScriptManager::Assign(const ScriptManager& other)
{
    // Without this test, assigning a collection to itself would delete the templates before they
    // are copied.
    if (&other == this)
        return;
    m_cachedIndex = -1;
    templates.DeleteAll();
    DynPtrArray<SystemDef>& from = const_cast<DynPtrArray<SystemDef>&>(other.templates);
    // Through the stored form, so that what a save keeps (specification
    // names, legacy tab names, tab indexes, empty slots) comes across too.
    ScriptManager& source = const_cast<ScriptManager&>(other);
    // With the flag set, Serialise would write the two-section legacy layout. It is cleared for
    // the write and put back afterwards, so the source is changed for a moment although it is
    // passed as const. The same is done for this collection around the read.
    const int32_t wasLegacy = source.legacyFlag;
    source.legacyFlag = 0;
    ByteBuffer bytes;
    bool copied = false;
    {
        StoreArchive out(StoreArchive::Writing, kCollectionCopyVersion, 0, nullptr,
                         StoreArchive::TextModeUnicode);
        copied = out.WriteObjectToBuffer(&source, bytes) && out.ErrorBits() == 0;
    }
    source.legacyFlag = wasLegacy;
    const int32_t ownLegacy = legacyFlag;
    legacyFlag = 0;
    if (copied) {
        StoreArchive in(StoreArchive::Reading, kCollectionCopyVersion, 0xFFFFFFFFu, nullptr, 0);
        copied = in.ReadIntoObjectFromBuffer(this, bytes) && in.ErrorBits() == 0;
    }
    legacyFlag = ownLegacy;
    m_cachedIndex = -1;
    // When either half of the round trip fails, whatever was partly read is removed and each
    // template is cloned directly.
    if (!copied) {
        templates.DeleteAll();
        for (int32_t i = 0; i < from.Count(); ++i)
            templates.InsertAt(from.At(i) ? SystemDef::Clone(*from.At(i)) : nullptr, -1);
    }
    // Reading drops trailing empty slots.
    while (templates.Count() < from.Count())
        templates.InsertAt(nullptr, -1);
}

// Tries the remembered slot first, but trusts it only if the template there still has the id, so a
// list changed in between costs a search and not a wrong result. A search takes the first match
// from the front; a miss forgets the slot.
SystemDef* ScriptManager::FindTemplate(int32_t templateId)
{
    if (m_cachedIndex >= 0 && m_cachedIndex < templates.Count()) {
        SystemDef* cached = templates.At(m_cachedIndex);
        if (cached && cached->templateId == templateId)
            return cached;
    }
    for (int32_t i = 0; i < templates.Count(); ++i) {
        SystemDef* systemDef = templates.At(i);
        if (systemDef && systemDef->templateId == templateId) {
            m_cachedIndex = i;
            return systemDef;
        }
    }
    m_cachedIndex = -1;
    return nullptr;
}

void ScriptManager::SyncSpecificationNames(int32_t mode, VokDatabase* database)
{
    for (int32_t i = 0; i < templates.Count(); ++i) {
        if (SystemDef* systemDef = templates.At(i))
            systemDef->SyncSpecificationName(mode, database);
    }
}

// Service ids without a template are skipped. Services with template ids 7, 3, 7 give the
// templates 7 and 3. The result is the size of the list, so entries the caller had already put in
// count too. The templates stay owned by this collection.
int32_t ScriptManager::CollectServiceTemplates(DynPtrArray<SystemDef>& list)
{
    if (!m_services)
        return list.Count();
    const int32_t n = m_services->ServiceCount();
    for (int32_t i = 0; i < n; ++i) {
        SystemDef* systemDef = FindTemplate(m_services->ServiceTemplateId(i));
        if (systemDef)
            list.AddUnique(systemDef);
    }
    return list.Count();
}

// Compares with the texts already in the caller's list as well as those added here, and returns
// only the number added. Into an empty list, the codes "A1", "a1", "A1" add two texts. An unknown
// template adds none.
int32_t ScriptManager::CollectButtonCodes(int32_t templateId, DynPtrArray<VokText>& texts)
{
    SystemDef* systemDef = FindTemplate(templateId);
    if (!systemDef)
        return 0;
    int32_t added = 0;
    for (int32_t t = 0; t < systemDef->tabs.Count(); ++t) {
        ButtonTab* tab = systemDef->tabs.At(t);
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!button || button->code.IsEmpty())
                continue;
            bool known = false;
            for (int32_t i = 0; i < texts.Count() && !known; ++i)
                known = texts.At(i) && texts.At(i)->EqualsExact(button->code);
            if (!known) {
                texts.InsertAt(new VokText(button->code), -1);
                ++added;
            }
        }
    }
    return added;
}

int32_t ScriptManager::CollectRefreshSet(const DynArray<int32_t>* templateIds,
                                         DynPtrArray<SystemDef>& list)
{
    // Null and empty differ: null means the templates of the services, while an empty id list adds
    // nothing.
    if (!templateIds)
        return CollectServiceTemplates(list);
    DynArray<int32_t>& ids = const_cast<DynArray<int32_t>&>(*templateIds);
    for (int32_t i = 0; i < ids.Count(); ++i) {
        if (SystemDef* systemDef = FindTemplate(ids.At(i)))
            list.AddUnique(systemDef);
    }
    return list.Count();
}

int32_t ScriptManager::RefreshTemplate(SystemDef& systemDef, bool clearFirst,
                                       ProgressBar* progress, VokText& warnings,
                                       int32_t, int32_t readOptionB)
{
    // Option A is a number, never a mapping context the item reads could use.
    return systemDef.Refresh(clearFirst, progress, &warnings, nullptr, readOptionB);
}

// Refreshes the chosen templates in turn and returns the sum of their results. A template used by
// several services is in the set once, so it is refreshed and counted once. The progress pane
// needs a parent with a window handle; without one the refresh runs without it.
int32_t ScriptManager::RefreshButtons(Window* parent, bool clearFirst,
                                      const DynArray<int32_t>* templateIds, int32_t readOptionA,
                                      int32_t readOptionB)
{
    // Does not own its entries, as they belong to templates and must outlive this call.
    DynPtrArray<SystemDef> set(false);
    CollectRefreshSet(templateIds, set);

    Application* app = Application::Instance() ? *Application::Instance() : nullptr;
    VokText warnings;
    VokText* previousCapture = nullptr;
    if (app) {
        app->BeginBusy(parent);
        // Console output during the refresh is collected in the local warnings text. The previous
        // capture target is kept so that it can be put back.
        previousCapture = app->SetConsoleCapture(&warnings);
    }
    PopupMsg* pane = nullptr;
    if (parent && parent->Handle()) {
        SIZE size = {360, 90};
        pane = new PopupMsg(parent, UiText(templateIds ? 5491 : 5490), size, 0, -1);
        pane->SetProgress(set.Count(), 0, true);
        pane->Show();
    }

    int32_t sum = 0;
    for (int32_t i = 0; i < set.Count(); ++i) {
        sum += RefreshTemplate(*set.At(i), clearFirst, pane ? pane->GetProgressBar() : nullptr,
                               warnings, readOptionA, readOptionB);
        if (pane)
            pane->SetProgress(set.Count(), i + 1, true);
    }

    if (pane) {
        pane->SetTextF(u"%s", UiText(2579));
        pane->SetProgress(set.Count(), set.Count(), true);
        pane->Close();
        delete pane;
    }
    if (app) {
        // Must happen before this method returns, since the application holds the address of the
        // local text until then.
        app->SetConsoleCapture(previousCapture);
        app->EndBusy(parent);
    }
    if (!warnings.IsEmpty())
        ReportMessageCall report(parent, u"There are warnings", warnings.CStr(), u"Refresh buttons",
                                 MB_OK | MB_ICONINFORMATION);
    if (parent && parent->Handle())
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    return sum;
}

// Clears the items' picture paths along with the buttons' own. An item's picture left in place
// would come back, because a button with an empty path takes the picture of its first item that
// has one.
void ScriptManager::ClearAllIcons()
{
    for (int32_t t = 0; t < templates.Count(); ++t) {
        SystemDef* systemDef = templates.At(t);
        for (int32_t k = 0; systemDef && k < systemDef->tabs.Count(); ++k) {
            ButtonTab* tab = systemDef->tabs.At(k);
            for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
                ScriptCmds* button = tab->buttons.At(b);
                if (!button)
                    continue;
                button->iconPath.Clear();
                for (int32_t i = 0; i < button->items.Count(); ++i) {
                    if (CacheItem* item = button->items.At(i))
                        item->iconPath.Clear();
                }
            }
        }
    }
}

int32_t LocateFile(VokText& path, const VokText& baseFolder, DynPtrArray<VokText>& knownPrefixes)
{
    if (path.IsEmpty())
        return 0;
    // A file that still exists keeps its path, wherever it lies; base matters only for missing
    // ones.
    if (FileExists(path.CStr()))
        return 1;
    const VokText base = CollectionCleanFolder(baseFolder);
    if (base.IsEmpty())
        return 0;
    VokText old(path);
    old.ReplaceChar(u'\\', u'/');
    // The prefixes are tried in list order and the first existing file wins. With prefix "D:/old"
    // and base "C:/items", a missing "D:/old/pipes/a.vok" is looked for as "C:/items/pipes/a.vok",
    // so its subfolder is kept.
    for (int32_t i = 0; i < knownPrefixes.Count(); ++i) {
        VokText* prefix = knownPrefixes.At(i);
        if (!prefix || prefix->IsEmpty())
            continue;
        VokText relative = RelativeToFolder(prefix->CStr(), old.CStr());
        // A remainder containing ".." could lead out of base again, so this prefix is passed over.
        if (relative.IsEmpty() || CollectionStepsUp(relative))
            continue;
        VokText candidate = base + u"/" + relative;
        if (CollectionLiesInside(base, candidate) && FileExists(candidate.CStr())) {
            path = candidate;
            return 1;
        }
    }
    VokText name = FileNameOf(old.CStr(), false);
    if (name.IsEmpty() || CollectionStepsUp(name))
        return 0;
    VokText candidate = base + u"/" + name;
    if (!FileExists(candidate.CStr()))
        return 0;
    // Remembers where the file used to lie, so that later files from there are found with their
    // subfolders. After "D:/old/a.vok" turns up directly in base, "D:/old" helps to find
    // "D:/old/pipes/b.vok". An empty folder counts as known and is not added.
    VokText oldFolder = CollectionCleanFolder(FolderOf(old.CStr(), false));
    bool known = oldFolder.IsEmpty();
    for (int32_t i = 0; i < knownPrefixes.Count() && !known; ++i)
        known = knownPrefixes.At(i) && knownPrefixes.At(i)->EqualsNoCase(oldFolder.CStr());
    if (!known)
        knownPrefixes.InsertAt(new VokText(oldFolder), -1);
    path = candidate;
    return 1;
}

void ScriptManager::RelinkIcons()
{
    const VokText items = CollectionFolder(kCollectionItemsFolder);
    const VokText images = CollectionFolder(kCollectionImagesFolder);
    // One list serves the whole run, for pictures and item files alike, so a folder learned from
    // one file helps with those visited after it.
    DynPtrArray<VokText> prefixes(true);
    for (int32_t t = 0; t < templates.Count(); ++t) {
        SystemDef* systemDef = templates.At(t);
        for (int32_t k = 0; systemDef && k < systemDef->tabs.Count(); ++k) {
            ButtonTab* tab = systemDef->tabs.At(k);
            for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
                ScriptCmds* button = tab->buttons.At(b);
                if (!button)
                    continue;
                // The images folder is tried before the items folder, and the path is cleared only
                // when both fail.
                if (!button->iconPath.IsEmpty() && !LocateFile(button->iconPath, images, prefixes) &&
                    !LocateFile(button->iconPath, items, prefixes))
                    button->iconPath.Clear();
                for (int32_t i = 0; i < button->items.Count(); ++i) {
                    CacheItem* item = button->items.At(i);
                    // When the item's own file cannot be found, its picture path is left
                    // untouched, neither relinked nor cleared.
                    if (!item || !LocateFile(item->path, items, prefixes))
                        continue;
                    if (!item->iconPath.IsEmpty() && !LocateFile(item->iconPath, images, prefixes) &&
                        !LocateFile(item->iconPath, items, prefixes))
                        item->iconPath.Clear();
                }
            }
        }
    }
}

bool ScriptManager::IsShiftHeld() const
{
    // The high bit of the key state means the key is down, which makes the returned value
    // negative.
    return GetKeyState(VK_SHIFT) < 0;
}

bool ScriptManager::AskClearIcons()
{
    VokText text;
    text.Format(u"%s\n\n%s", UiText(6414), UiText(574));
    MessageBoxCall box(nullptr, text.CStr(), UiText(274), MB_YESNO | MB_ICONWARNING);
    return box.IsYes();
}

// Relinking is the plain case and asks nothing. The question comes before any path is cleared, so
// answering No leaves the collection unchanged.
int32_t ScriptManager::RelinkOrClearIcons()
{
    if (!IsShiftHeld()) {
        RelinkIcons();
        return 1;
    }
    if (!AskClearIcons())
        return 0;
    ClearAllIcons();
    return 1;
}

void RegisterServiceCollectionClasses()
{
    struct Entry
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    const Entry entries[] = {
        {ScriptManager::ClassIdValue, u"ScriptManager", &ScriptManager::Create},
        {RiseFallSymbols::ClassIdValue, u"RiseFallSymbols", &RiseFallSymbols::Create},
        {DropIntoFallStyleDef::ClassIdValue, u"DropIntoFallStyleDef", &DropIntoFallStyleDef::Create},
        {TerminalStyleDef::ClassIdValue, u"TerminalStyleDef", &TerminalStyleDef::Create},
        {FrameLayoutList::ClassIdValue, u"FrameLayoutList", &FrameLayoutList::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        // Ids already in the registry are skipped, so a repeated call does not register these
        // classes twice.
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.make, e.id, e.name);
    }
    RegisterCustomTypeClasses();
    RegisterFrameLayoutClasses();
}
