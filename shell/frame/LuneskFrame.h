// LuneskFrame: the program's main frame. It owns the job document for the
// whole run, carries the menu, information bar and tool bar, and shows the
// job's 3D view container, the job item list and the item folders on the
// pages of its tab control. Opening, saving and closing jobs and adding
// items run here, most of them as job events the frame posts to itself.
#ifndef VOK_SHELL_LUNESKFRAME_H
#define VOK_SHELL_LUNESKFRAME_H

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/AppFrame.h"
#include "job/document/ManualNestJob.h"

class FrameDesignInterface;
class IniFile;
class ScriptCmds;
class SystemTabs;
class InformationBarWindow;
class ItemDirectories;
class ItemFolderGui;
class ItemStruct;
class JobEventInfo;
class JobDeleteItems;
class JobItemView;
class JobReplaceItem;
class JobSyncEvent;
class CamDesignInterface;
class DesignModePane;
class JobAutoNest;
class JobBatchProcess;
class JobPrintEvent;
class PrintSettings;
class JobViewPage;
class ProgressBar;
class TabBar;
class ToolBar;

class LuneskFrame : public AppFrame
{
public:
    // Console key: Ctrl+Shift+C.
    enum : uint32_t { ConsoleKey = 67, ConsoleModifiers = 6 };
    // The option word the frame hands the views and job dialogs.
    static constexpr uint32_t JobOptions = 0x7EDEF6A5;
    // The contents page's item list also offers automatic nesting (0x2).
    static constexpr uint32_t ItemListOptions = JobOptions | 0x2;
    // Control ids.
    enum : int32_t {
        ToolBarId = 100,
        InformationBarId = 101,
        TabControlId = 101,
        JobItemViewId = 7211,
        JobViewId = 7237,
        ServiceTabsId = 7238
    };
    // The width of the service buttons beside the pages.
    static constexpr int32_t ServiceTabsWidth = 180;
    // Tabs.
    enum : int32_t { Tab3DView = 0, TabItemList = 1, TabItemFolders = 2 };
    // Job-opening modes.
    enum : int32_t {
        OpenAsk = 0,
        OpenNew = 1,
        OpenNewFromInfo = 2,
        OpenFile = 3,
        OpenFileAgain = 4,
        OpenViewsOnly = 8
    };
    // SaveJob results.
    enum : int32_t { SaveNothing = 0, SaveDone = 1, SaveCancelled = 2 };

    // Builds the whole main window; a refused start-up leaves a frame that
    // closes itself without saving.
    LuneskFrame(const char16_t* caption, const char16_t* helpFile, const VokText& fileArgument);
    ~LuneskFrame() override;

    // The part of a command line that names the file to open: empty for an
    // empty line; the first token when it begins with a quote (quotes
    // dropped; outside them only letters, digits, '_' and '\' belong to it);
    // else the whole trimmed line.
    static VokText FileArgument(const VokText& commandLine);

    // --- Window ---
    void OnSysColorChange() override;
    LRESULT OnActivateApp(const WinMessage& message) override;
    LRESULT OnClose(const WinMessage& message) override;
    void SaveState() override;
    LRESULT OnCommand(const WinMessage& message) override;
    LRESULT OnUpdateCommands(const WinMessage& message) override;
    LRESULT OnTextCommand(TextCommandRecord* record) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void OnDestroy() override;

    // --- Pages ---
    int32_t CurrentTab() const { return m_tab; }
    void ShowTab(int32_t tab);
    LRESULT ShowCurrentTab(const WinMessage& message);
    void RebuildToolBar();

    // --- Job events ---
    LRESULT OnJobEvent(const WinMessage& message);
    // Runs one event and frees it; its result.
    LRESULT RunJobEvent(int32_t code, JobEventInfo* event);
    LRESULT OnJobMenuCommand(const WinMessage& message);
    int32_t PostJobCommand(int32_t command, int32_t argument);
    LRESULT OnMenuOpening(const WinMessage& message);

    // --- Printing (LuneskFramePrint.cpp) and nesting (LuneskFrameNest.cpp) ---
    // Prints the job, or the job's items at the indexes, with the frame's
    // print set (selection 255) or with a copy of its item tasks; unless
    // countedOnly the user chooses the tasks first. Mode 0 previews.
    int32_t BatchPrint(int32_t selection, int32_t mode, bool countedOnly,
                       const DynArray<int32_t>* indexes);
    int32_t PrintFromView(const JobPrintEvent& event);
    // Nests the parts of the event's items still to be nested on new sheets
    // of the job (JobSheetNesting: by material and gauge, on the stock sizes
    // of the current profile cutter) and tells the user what was nested and
    // what was not; 1 when anything was nested.
    int32_t NestItems(const JobAutoNest& event);
    // The frame's print set, read from the configuration folder on first use.
    PrintSettings* PrintSet();
    // The tasks one print run uses: the set itself for selection 255, else a
    // new set with copies of its item tasks (with countedOnly only those
    // with copies), each marked to print. A new set is the caller's.
    static PrintSettings* PrintSelection(PrintSettings& set, int32_t selection, bool countedOnly);
    // The job's items at the indexes, in list order, indexes without an item
    // skipped; every item without indexes.
    static int32_t ItemsAt(const ManualNestJob& job, const DynArray<int32_t>* indexes,
                           DynPtrArray<ItemStruct>& items);

    // --- Opening jobs ---
    bool OpenJob(int32_t mode, const char16_t* path, int32_t style);
    int32_t OpenJobFileDialog();
    // The job browser (style 2) or the new job wizard picks the job to open
    // or describes the new job; mode, file (or the new job's folder) and the
    // new job's information are set for OpenJob. False when the user
    // cancelled. (LuneskFrameChooser.cpp)
    bool ChooseJobToOpen(int32_t style, int32_t& mode, VokText& file, VokText& folder,
                         JobInfo& newInfo);
    bool OfferBackupJobs();
    int32_t ExecuteCommand(int32_t command, int32_t argument);
    // Makes the profile (-1: the default one) active and starts a new job;
    // refused while the job holds anything.
    int32_t SwitchProfile(int32_t index);

    // --- Saving and closing ---
    int32_t SaveJob(bool withoutAsking, bool underNewName, bool forceArchive);
    int32_t CloseJob(bool offerSave, bool removeBackup);
    void UpdateCaption();
    int32_t CheckJobItems();
    // The caption piece of a job: the project sub-folder and the name,
    // shortened in the middle past 64 characters.
    static VokText JobCaptionPart(const VokText& project, const VokText& name);

    // --- Items ---
    void AddItemsToJob(DynPtrArray<ItemStruct>& items);
    void AddItemFiles(const DynPtrArray<VokText>& paths);
    ItemStruct* ReadItemFile(const char16_t* path, bool takeOff);
    // Opens the take-off dialog on the item file (or its sub-item from 1);
    // kind 0 or 2 only. Takes the given item, else reads the file; either
    // is freed once the dialog has closed. 0 when no item could be had.
    int32_t EditItemFile(const char16_t* path, int32_t subItem, int32_t kind, bool keepType,
                         ItemStruct* item);
    // Edits one job item in its property dialog, after the warning for an
    // item with stored parts (Cancel there leaves the item alone).
    void EditItem(ItemStruct* item);
    // The property dialog on a job item; on OK the edits are written back
    // and the views refreshed. 1 when the item was changed.
    int32_t EditItemProperties(ItemStruct* item);
    // Several job items changed together in the multiple-item form; an empty
    // list does nothing.
    int32_t EditItemsProperties(DynPtrArray<ItemStruct>& items);
    int32_t PlaceNewItem(ItemStruct* item, const char16_t* filePath, const char16_t* secondText,
                         int32_t kind);
    // A product of the service button: the entry at the index (-1: the one
    // that applies, or the user's choice among several) becomes a job item
    // placed by the placing kind. The placing result, or 0.
    int32_t TakeOffServiceProduct(ScriptCmds* button, int32_t productIndex, int32_t kind);
    // --- Item files (LuneskFrameItemFiles.cpp) ---
    // Writes the item as an item file at the path, or under a name the user
    // chooses when the path is empty or ends in a separator. Only paths in
    // the item library are written; a failed write or a refused overwrite
    // asks for another name. The path written; empty when nothing was (the
    // item then deleted with deleteOnCancel).
    VokText WriteItemFile(ItemStruct* item, const VokText& path, bool deleteOnCancel,
                          bool askBeforeOverwrite, bool writePicture, bool check,
                          bool keepLocation);
    // Writes each item into the folder (chosen by the user when empty) under
    // its file name; the number written.
    int32_t WriteItemFiles(DynPtrArray<ItemStruct>& items, const VokText& folder,
                           bool deleteOnCancel, bool askBeforeOverwrite, bool writePicture,
                           bool keepLocation);
    // The item's number, else its description (else "Item"), as a file
    // name without the characters that would leave the folder.
    static VokText ItemFileNameOf(const ItemStruct& item);
    // Inside the ITEMS folder or one of the listed item folders.
    bool IsItemLibraryPath(const VokText& path) const;
    // --- DXF export (LuneskFrameDxf.cpp) ---
    // Writes the developed parts of the items as DXF files, one a piece,
    // into a folder the user picks; items that give no parts leave the list
    // (freed when it owns them) and are reported. With option set the
    // machine-ready copies are written. The number of files written.
    int32_t ExportItemsToDXF(DynPtrArray<ItemStruct>& items, int32_t option);
    // The same for items read from item files and from collection folders
    // (".COL", ".CAL"); the items read are freed afterwards.
    int32_t ExportItemFilesToDXF(const DynPtrArray<VokText>& paths, int32_t option);
    // Refreshes the item list and the container for all items.
    void RefreshItemViews();
    // The job events' own operations; each answers 1 when the job changed.
    int32_t DeleteJobObjects(JobDeleteItems& request);
    int32_t ReplaceJobItem(JobReplaceItem& request);
    void SyncViews(JobSyncEvent& request);
    // Runs the chosen batch process on the job and tells the user how it went;
    // 1 when every step of the process was done.
    int32_t RunBatchProcess(const JobBatchProcess& request);

    // --- Changes ---
    // A view that changed the job in place says so; adding objects the
    // frame sees itself.
    void NoteJobChanged() { m_jobChanged = true; }
    // Changed since it was opened, created or saved: marked so, or holding
    // other objects than then.
    bool JobChanged() const;

    // --- State ---
    // 1 when a user is logged in; every right while the database folder
    // holds no user system.
    int32_t LogIn();
    void SaveFrameState();

    ManualNestJob& Job() { return m_job; }
    bool JobNamed() const { return m_jobNamed; }
    bool Closing() const { return m_closing; }
    bool CloseWithoutSaving() const { return m_closeWithoutSaving; }
    const VokText& LastJobFolder() const { return m_lastJobFolder; }
    const VokText& ContentPassword() const { return m_contentPassword; }
    JobViewPage* ViewContainer() const { return m_viewContainer; }
    JobItemView* ItemList() const { return m_itemList; }
    ItemFolderGui* ItemFolders() const { return m_itemFolders; }
    ToolBar* MainToolBar() const { return m_toolBar; }
    InformationBarWindow* InfoBar() const { return m_infoBar; }
    TabBar* Tabs() const { return m_tabs; }
    // The buttons of the current service, beside the pages.
    SystemTabs* ServiceTabs() const { return m_serviceTabs; }
    FrameDesignInterface* Design() const { return m_design; }

    // Design mode (LuneskFrameDesign.cpp): the menu command that turns it on
    // and off, the pane beside the 3D view and the design interface bound to
    // the view. Null until design mode is first entered.
    static constexpr int32_t DesignModeCommand = 7200;
    bool ToggleDesignMode();
    DesignModePane* DesignPane() const { return m_designPane; }
    CamDesignInterface* DesignTools() const { return m_designInterface; }
    // Which of the design pane's keypads show (its keypad bits).
    uint8_t& DesignKeypads() { return m_designKeypads; }

    // The frame's position and size from APPSTARTPOS and APPSTARTSIZE;
    // false when the frame keeps its default placement (maximised).
    // maximised tells how it opens; the default size is used for a zero
    // dimension or "MAXIMIZE".
    static bool ParsePlacement(const VokText& position, const VokText& size, SIZE defaultSize,
                               RECT& rect, bool& maximised);

private:
    void BuildMenu();
    void BuildInformationBar();
    void BuildToolBar();
    void BindCommands();
    void BindSettings();
    void ApplyPlacement();
    void BuildPages();
    bool LogInAndLoadDatabase();
    void UpdateRecentFilesMenu();
    void UpdateViewMenuCommands();
    void ListLanguages();
    bool SwitchLanguage(const VokText& language);
    LRESULT OnCloseCommand(const WinMessage& message);
    LRESULT OnDropFiles(const WinMessage& message);
    LRESULT OnServiceButtonPressed(const WinMessage& message);
    void CloseDesignMode();

    VokText m_helpFile;
    ManualNestJob m_job;
    IniFile* m_ini = nullptr;
    InformationBarWindow* m_infoBar = nullptr;
    ProgressBar* m_progress = nullptr;
    ToolBar* m_toolBar = nullptr;
    TabBar* m_tabs = nullptr;
    int32_t m_tab = Tab3DView;
    JobViewPage* m_viewContainer = nullptr;
    Window* m_viewSlot = nullptr;
    JobItemView* m_itemList = nullptr;
    ItemFolderGui* m_itemFolders = nullptr;
    ItemDirectories* m_itemDirectories = nullptr;
    FrameDesignInterface* m_design = nullptr;
    SystemTabs* m_serviceTabs = nullptr;
    DynPtrArray<VokText> m_webLinks{true};
    int32_t m_webLinkCount = 0;
    void MarkJobSaved();
    int64_t JobStamp() const;

    // Events that ask the user (adding item files, opening one for take-off,
    // a service product) wait while another such event is asking, so that
    // they run in posting order and never inside another's dialog; the
    // frame's execute commands wait behind them.
    int32_t m_askingDepth = 0;
    DynPtrArray<JobEventInfo> m_waitingEvents{true};
    PrintSettings* m_printSet = nullptr;
    bool m_startingUp = true;
    bool m_jobNamed = false;
    bool m_jobChanged = false;
    int64_t m_savedStamp = 0;
    bool m_closing = false;
    bool m_closeWithoutSaving = false;
    VokText m_lastJobFolder;

    // "VOK.INI" values.
    VokText m_projectDir;
    int32_t m_openJobStyle = 0;
    DynPtrArray<VokText> m_recentFileLines{true};
    int32_t m_numPad = 0;
    VokText m_support;
    VokText m_numPadPosition;
    int32_t m_numPadPage = 0;
    int32_t m_popupAtNumPad = 0;
    VokText m_appStartPos;
    VokText m_appStartSize;
    int32_t m_workspaceX = 0;
    int32_t m_workspaceY = 0;
    double m_workspaceSplit = 50.0;
    int32_t m_installNow = 0;
    VokText m_contentUser;
    VokText m_contentPassword;
    DesignModePane* m_designPane = nullptr;
    CamDesignInterface* m_designInterface = nullptr;
    uint8_t m_designKeypads = 0;
};

#endif
