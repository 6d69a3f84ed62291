// LuneskFrame: command routing and states, the job events and the job
// commands the File menu posts.

#include "shell/frame/LuneskFrame.h"

#include <windows.h>

#include "app/Application.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "app/HelpPane.h"
#include "gui/menus/Menu.h"
#include "gui/menus/MenuItem.h"
#include "gui/window/VokMessages.h"
#include "job/events/JobEvents.h"
#include "shell/frame/JobViewPage.h"

namespace {

// File-menu items and the job commands they post; ended by -1.
const int32_t kJobMenuCommands[] = { 802, 5, 803, 6, 804, 8, 805, 3, 806, 4, 875, 7, 905, 17, -1 };
// Two id ranges carry their argument in the id itself: 31000 to 31004 are recent files 0 to 4, and
// 30000 to 30999 are profiles.
enum : int32_t {
    FirstRecentFile = 31000,
    RecentFileItems = 5,
    FirstProfile = 30000,
    LastProfile = 30999
};

// Commands this build carries out; the others of the menu stay disabled.
bool IsBuiltCommand(int32_t id)
{
    // The table is read in pairs, so the closing -1 has to stand where a menu id would; an odd
    // number of entries before it would make the loop run past the end.
    for (int32_t i = 0; kJobMenuCommands[i] >= 0; i += 2)
        if (kJobMenuCommands[i] == id)
            return true;
    return id == 838 || id == 888 || id == 847 || id == 848 ||
           (id >= FirstRecentFile && id < FirstRecentFile + RecentFileItems) ||
           (id >= FirstProfile && id <= LastProfile);
}

// The sub-menu holding the command, searched through the tree.
Menu* FindMenuOf(Menu* menu, int32_t id)
{
    if (!menu)
        return nullptr;
    // Depth first: a part that opens a sub-menu is searched but its own id is not compared, so the
    // result is the menu that directly holds the command, or null when none does.
    for (int32_t i = 0; i < menu->GetPartCount(); ++i) {
        if (Menu* sub = menu->GetSubMenu(i)) {
            if (Menu* found = FindMenuOf(sub, id))
                return found;
        } else if (menu->GetPart(i) && menu->GetPart(i)->CommandId() == id) {
            return menu;
        }
    }
    return nullptr;
}

// Every command id of the menu and its sub-menus.
void CollectCommands(Menu* menu, DynArray<int32_t>& ids)
{
    if (!menu)
        return;
    for (int32_t i = 0; i < menu->GetPartCount(); ++i) {
        if (Menu* sub = menu->GetSubMenu(i)) {
            CollectCommands(sub, ids);
            continue;
        }
        MenuBarPart* part = menu->GetPart(i);
        const int32_t id = part ? part->CommandId() : 0;
        // Parts without a positive id, and places without a part, are left out, so the caller
        // enables or disables real commands only.
        if (id > 0)
            ids.InsertAt(id, -1);
    }
}

} // namespace

// Ties keys and menu ids to their handlers. The job commands and the recent files share
// OnJobMenuCommand, which tells them apart by id, so a new pair in kJobMenuCommands is bound here
// without further code.
void LuneskFrame::BindCommands()
{
    AddHotKey(805, 'S', HotKeyCtrl);
    AddHotKey(837, VK_F10, 0);
    AddHotKey(1802, VK_F12, HotKeyCtrl);
    AddHotKey(847, VK_F1, 0);
    AddCommandHandler(Bind(this, &LuneskFrame::OnCloseCommand), 838);
    for (int32_t i = 0; kJobMenuCommands[i] >= 0; i += 2)
        AddCommandHandler(Bind(this, &LuneskFrame::OnJobMenuCommand), kJobMenuCommands[i]);
    for (int32_t id = FirstRecentFile; id < FirstRecentFile + RecentFileItems; ++id)
        AddCommandHandler(Bind(this, &LuneskFrame::OnJobMenuCommand), id);
}

// Posts WM_CLOSE instead of closing directly, so the command handler has returned before the
// window starts to close, and the menu takes the same route through OnClose as the window's own
// close button.
LRESULT LuneskFrame::OnCloseCommand(const WinMessage&)
{
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    return 1;
}

// Handles the commands that act at once; those that open, save or close jobs go through
// OnJobMenuCommand. The view container sees every command first, whatever the frame then does with
// it. Design mode and help answer 1, the number pad and profile commands fall through to 0.
LRESULT LuneskFrame::OnCommand(const WinMessage& message)
{
    if (m_viewContainer)
        m_viewContainer->OnPageCommand(message);
    const int32_t id = LOWORD(message.wParam);
    if (id == DesignModeCommand) {
        ToggleDesignMode();
        return 1;
    }
    switch (id) {
    case 847:
    case 848: {
        // The help file of the language in use, "en-us" without one.
        Application* app = *Application::Instance();
        VokText language = app ? app->GetLanguageFolder(true) : VokText();
        if (language.IsEmpty())
            language = u"en-us/";
        VokText file;
        file.Format(u"%s%s.chm", ((app ? app->ProgramFolder() : VokText()) + language).CStr(),
                    m_helpFile.CStr());
        // The file is looked for first, so a missing help file and a failed display end in the
        // same message, which names the path tried.
        if (!FileExists(file.CStr()) || !ShowHelp(this, file.CStr(), nullptr, id == 847 ? 1 : 3)) {
            VokText text;
            text.Format(u"%s\n\n%s", UiText(6458), file.CStr());
            UiMessageBox(text.CStr(), UiText(290), MB_ICONERROR | MB_OK, 0, Handle());
        }
        return 1;
    }
    case 888: {
        Application* app = *Application::Instance();
        if (app && app->GetNumPad())
            app->CloseNumPad();
        else if (app)
            app->ShowNumPad(POINT{ 0, 0 }, (app->ConfigFolder() + u"numpad.npl").CStr(),
                            nullptr, 0, 0);
        // Asked again after the toggle rather than assumed, so the setting stays 0 when the pad
        // did not open.
        m_numPad = app && app->GetNumPad() ? 1 : 0;
        break;
    }
    default:
        break;
    }
    // The first id of the range stands for the default profile: 30000 gives -1, 30001 gives
    // profile 0, 30002 gives profile 1.
    if (id >= FirstProfile && id <= LastProfile)
        SwitchProfile(id - FirstProfile - 1);
    return 0;
}

// Brings the menu in line with the job and the views. The order matters: the commands not built
// are disabled first, then the view commands, which IsBuiltCommand does not list, get their state
// from UpdateViewMenuCommands. Run the other way round, the view commands would end up disabled.
LRESULT LuneskFrame::OnUpdateCommands(const WinMessage&)
{
    const bool open = m_job.isOpen != 0;
    // Changeable unless another user holds its file.
    const bool changeable = open && !m_job.IsHeldElsewhere(m_job.FilePath().CStr());
    const bool empty = m_job.IsEmpty() != 0;

    DynArray<int32_t> ids;
    CollectCommands(GetMenu(), ids);
    for (int32_t i = 0; i < ids.Count(); ++i)
        if (!IsBuiltCommand(ids.At(i)))
            EnableCommand(ids.At(i), false);

    // 805 needs a job with content as well as a changeable one, while 806 is offered for an empty
    // job too.
    EnableCommand(805, changeable && !empty);
    EnableCommand(806, changeable);
    Application* app = *Application::Instance();
    CheckCommand(888, app && app->GetNumPad());
    UpdateViewMenuCommands();

    UpdateRecentFilesMenu();
    return 0;
}

void LuneskFrame::UpdateViewMenuCommands()
{
    // The view's menu items work while the view is there; one standard view
    // and one drawing style carry the check mark.
    for (int32_t id = 6003; id <= 6201; ++id)
        if (IsViewContainerCommand(id))
            EnableCommand(id, m_viewContainer != nullptr);
    if (!m_viewContainer)
        return;
    // Each item is set in turn, so the old mark is cleared with the new one: view 3 checks 6017
    // and unchecks the other nine. A view outside 0 to 9 leaves none checked.
    const int32_t view = m_viewContainer->CurrentView();
    for (int32_t n = 0; n < 10; ++n)
        CheckCommand(6014 + n, n == view);
    const int32_t style = m_viewContainer->DrawingStyle();
    for (int32_t s = 0; s < 7; ++s)
        CheckCommand(6031 + s, s == style);
}

void LuneskFrame::UpdateRecentFilesMenu()
{
    // The list's place is found by its first id, so the menu can be rearranged freely; without an
    // item 31000 nothing is updated.
    Menu* list = FindMenuOf(GetMenu(), FirstRecentFile);
    if (!list)
        return;
    DynPtrArray<VokText> names(true);
    for (int32_t n = 0; n < GetRecentFileCount() && n < RecentFileItems; ++n)
        names.InsertAt(new VokText(GetRecentFile(n)), -1);
    list->SetCommandList(FirstRecentFile, RecentFileItems, names, UiText(1040), true, true);
}

// Refreshes states just before the user sees them, since job, views and recent files may have
// changed since the last menu.
LRESULT LuneskFrame::OnMenuOpening(const WinMessage& message)
{
    WinMessage update = WinMessage::MakeMessage(VokMsgUpdateCommands);
    OnUpdateCommands(update);
    return 0;
}

// Ends any interaction in the 3D view before the command is queued, so that it does not run into a
// half-finished one. The event is handed over with the post; RunJobEvent deletes it after
// ExecuteCommand.
int32_t LuneskFrame::PostJobCommand(int32_t command, int32_t argument)
{
    if (m_viewContainer)
        m_viewContainer->EndInteraction();
    PostJobEvent(this, new JobExecuteCommand(command, argument));
    return 0;
}

LRESULT LuneskFrame::OnJobMenuCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    if (id >= FirstRecentFile && id < FirstRecentFile + RecentFileItems) {
        // All recent files post job command 1 with their position as argument: 31002 posts
        // argument 2. The table commands below carry -1 instead, so 805 posts command 3 with -1.
        PostJobCommand(1, id - FirstRecentFile);
        return 1;
    }
    for (int32_t i = 0; kJobMenuCommands[i] >= 0; i += 2) {
        if (kJobMenuCommands[i] == id) {
            PostJobCommand(kJobMenuCommands[i + 1], -1);
            return 1;
        }
    }
    return 0;
}

namespace {

// The events held back while another of them is running. A new event that opens a dialog belongs
// here, or it could start inside another one's dialog.
bool AsksTheUser(int32_t code)
{
    return code == JobEventAddItemFiles || code == JobEventEditItemFile ||
           code == JobEventServiceTakeoff || code == JobEventCreateItemFiles ||
           code == JobEventDXFExport;
}

} // namespace

// Receives the posted events and decides whether they run now or wait. Example: while an item file
// is open for take-off, its dialog still lets messages through; a DXF export arriving then finds
// the depth at 1 and is queued, and runs once the dialog has closed. Other events, such as a view
// sync, run at once even then.
LRESULT LuneskFrame::OnJobEvent(const WinMessage& message)
{
    JobEventInfo* event = reinterpret_cast<JobEventInfo*>(message.lParam);
    const int32_t code = static_cast<int32_t>(message.wParam);
    if (code == 0 || !event)
        return 1;
    // The frame's own commands (open, close, save, ...) wait too: they would
    // change the job under the item being added.
    if (!AsksTheUser(code) && !(code == JobEventExecuteCommand && m_askingDepth > 0))
        return RunJobEvent(code, event);
    if (m_askingDepth > 0) {
        m_waitingEvents.InsertAt(event, -1);
        return 1;
    }
    ++m_askingDepth;
    LRESULT result = RunJobEvent(code, event);
    // The depth stays at 1 while the queue empties, so events arriving during these runs join the
    // end and are taken by this same loop. RemoveAt with false takes the event out without freeing
    // it, as RunJobEvent does that. The code comes from the event because the message that brought
    // it is gone.
    while (m_waitingEvents.Count() > 0) {
        JobEventInfo* next = m_waitingEvents.RemoveAt(0, false);
        RunJobEvent(next->code, next);
    }
    --m_askingDepth;
    return result;
}

// Casts the event by its code, so code and event type must match. Codes without a result of their
// own, unknown ones included, answer 1.
LRESULT LuneskFrame::RunJobEvent(int32_t code, JobEventInfo* event)
{
    LRESULT result = 1;
    switch (code) {
    case JobEventAddItemStructs:
        AddItemsToJob(static_cast<JobAddItemStructs*>(event)->items);
        break;
    case JobEventAddItemFiles:
        AddItemFiles(static_cast<JobAddItemFiles*>(event)->paths);
        break;
    case JobEventEditItemFile: {
        JobEditItemFile* edit = static_cast<JobEditItemFile*>(event);
        ItemStruct* given = edit->item;
        // EditItemFile takes over the item and frees it, so the event gives up its pointer before
        // it is deleted below.
        edit->item = nullptr;
        result = EditItemFile(edit->path.CStr(), edit->subItem, edit->kind, edit->keepType != 0,
                              given);
        break;
    }
    case JobEventViewItemStruct: {
        DynPtrArray<ItemStruct>& items = static_cast<JobViewItemStruct*>(event)->items;
        if (items.Count() == 1)
            EditItemProperties(items.At(0));
        else
            EditItemsProperties(items);
        break;
    }
    case JobEventEditItemStruct:
        EditItem(static_cast<JobEditItemStruct*>(event)->item);
        break;
    case JobEventServiceTakeoff: {
        JobServiceTakeoff* takeoff = static_cast<JobServiceTakeoff*>(event);
        result = TakeOffServiceProduct(takeoff->button, takeoff->productIndex,
                                       takeoff->placingKind);
        break;
    }
    case JobEventCreateItemFiles: {
        JobCreateItemFiles* create = static_cast<JobCreateItemFiles*>(event);
        // The three options are, in order, asking before overwriting, writing the picture and
        // keeping the location.
        const bool ask = create->options[0] != 0, picture = create->options[1] != 0,
                   keep = create->options[2] != 0;
        // With one item the target is a file path and the result 1 or 0; otherwise it is a folder
        // and the result is the number written.
        if (create->items.Count() == 1) {
            const VokText written = WriteItemFile(create->items.At(0), create->target, false, ask,
                                                  picture, false, keep);
            result = written.IsEmpty() ? 0 : 1;
        } else {
            result = WriteItemFiles(create->items, create->target, false, ask, picture, keep);
        }
        break;
    }
    case JobEventDXFExport: {
        JobDXFExport* dxf = static_cast<JobDXFExport*>(event);
        if (dxf->itemFiles.Count() == 0)
            ExportItemsToDXF(dxf->items, dxf->option);
        else
            ExportItemFilesToDXF(dxf->itemFiles, dxf->option);
        break;
    }
    case JobEventUserContext:
        result = 0x40000004;
        break;
    case JobEventDeleteItems:
        DeleteJobObjects(*static_cast<JobDeleteItems*>(event));
        break;
    case JobEventReplaceItem:
        ReplaceJobItem(*static_cast<JobReplaceItem*>(event));
        break;
    case JobEventUpdateInfo:
        if (static_cast<JobUpdateInfo*>(event)->items.Count() > 0)
            RefreshItemViews();
        break;
    case JobEventSync:
        SyncViews(*static_cast<JobSyncEvent*>(event));
        break;
    case JobEventBatchProcess:
        result = RunBatchProcess(*static_cast<JobBatchProcess*>(event));
        break;
    case JobEventPrint:
        PrintFromView(*static_cast<JobPrintEvent*>(event));
        break;
    case JobEventAutoNest:
        result = NestItems(*static_cast<JobAutoNest*>(event));
        break;
    case JobEventNestLink:
        // Offered beside automatic nesting for items with nested parts.
        UiMessageBox(u"Linking an item to a nest is not available in this build.", UiText(290),
                     MB_OK | MB_ICONINFORMATION, 0, Handle());
        break;
    case JobEventExecuteCommand: {
        JobExecuteCommand* command = static_cast<JobExecuteCommand*>(event);
        result = ExecuteCommand(command->command, command->argument);
        break;
    }
    default:
        break;
    }
    // The one place where a run event is freed, so a case must break rather than return, and
    // nothing may keep a pointer into the event.
    delete event;
    return result;
}
