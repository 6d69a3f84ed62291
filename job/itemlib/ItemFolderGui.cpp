#include "job/itemlib/ItemFolderGui.h"

#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/window/StdSize.h"
#include "job/events/JobEvents.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolder.h"

ItemFolderGui::ItemFolderGui(Window* parent, uint32_t style, Window* frame,
                             ItemDirectories* directories, ManualNestJob* job, uint32_t options)
    : ListView(parent, new SizeWithParent(0), style | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
               -1),
      m_frame(frame), m_directories(directories), m_job(job), m_options(options)
{
    InsertColumn(0, UiText(3000), LVCFMT_LEFT, 480);
    AddActivateHandler(Bind(this, &ItemFolderGui::OnRowActivated));
    Refresh();
}

ItemFolderGui::~ItemFolderGui() = default;

void ItemFolderGui::Refresh()
{
    DeleteAllItems(false);
    m_files.DeleteAll();
    if (!m_directories)
        return;
    for (int32_t i = 0; i < m_directories->topFolders.Count(); ++i) {
        ItemFolder* folder = m_directories->topFolders.At(i);
        if (folder && folder->enabled)
            folder->ListItemFiles(m_files, 1);
    }
    for (int32_t i = 0; i < m_files.Count(); ++i) {
        const VokText* path = m_files.At(i);
        InsertItem(new ListViewItem(this, path ? FileNameOf(path->CStr(), true) : VokText(), -1,
                                    nullptr));
    }
}

VokText ItemFolderGui::FileAt(int32_t row) const
{
    const VokText* path = row >= 0 && row < m_files.Count()
                              ? const_cast<DynPtrArray<VokText>&>(m_files).At(row)
                              : nullptr;
    return path ? *path : VokText();
}

LRESULT ItemFolderGui::OnRowActivated(const WinMessage& message)
{
    const VokText path = FileAt(static_cast<int32_t>(message.lParam));
    if (path.IsEmpty() || !m_frame)
        return 1;
    JobAddItemFiles* event = new JobAddItemFiles();
    event->paths.InsertAt(new VokText(path), -1);
    PostJobEvent(m_frame, event);
    return 1;
}
