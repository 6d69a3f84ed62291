// ItemFolderGui: the item-folder page of the main frame: the item files of
// the library's folders in a list; opening one hands it to the frame as a
// job event, which adds it to the job.
#ifndef VOK_JOB_ITEMLIB_ITEMFOLDERGUI_H
#define VOK_JOB_ITEMLIB_ITEMFOLDERGUI_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/views/ListView.h"

class ItemDirectories;
class ManualNestJob;

class ItemFolderGui : public ListView
{
public:
    ItemFolderGui(Window* parent, uint32_t style, Window* frame, ItemDirectories* directories,
                  ManualNestJob* job, uint32_t options);
    ~ItemFolderGui() override;

    // Lists the item files of the folders again.
    void Refresh();
    void SaveState() override {}
    // The full path of the file in the row; empty outside the list.
    VokText FileAt(int32_t row) const;

private:
    LRESULT OnRowActivated(const WinMessage& message);

    Window* m_frame;
    ItemDirectories* m_directories;
    ManualNestJob* m_job;
    uint32_t m_options;
    DynPtrArray<VokText> m_files{true};
};

#endif
