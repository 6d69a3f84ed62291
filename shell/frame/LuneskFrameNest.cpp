// LuneskFrame: automatic nesting of the parts of the items the job views
// choose, on new sheets of the job.
#include "shell/frame/LuneskFrame.h"

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "job/document/JobSheetNesting.h"
#include "job/events/JobEvents.h"

// Nests the chosen items' parts through one JobSheetNesting run, then turns its counters into the
// job's changed flag, a view refresh and one closing message. Without items or a database it
// returns 0 silently.
int32_t LuneskFrame::NestItems(const JobAutoNest& event)
{
    VokDatabase* database = VokDatabase::Get();
    if (event.items.Count() == 0 || !database)
        return 0;
    JobSheetNesting nesting(m_job, *database);
    nesting.Run(event.items);
    // Developing items counts as a change even if no part found a place, so closing the job will
    // offer to save it.
    if (nesting.developedItems || nesting.newSheets > 0)
        m_jobChanged = true;
    if (nesting.newSheets > 0 || nesting.developedItems)
        RefreshItemViews();

    const char16_t* caption = UiText(3051);
    if (!caption || !*caption)
        caption = u"Auto Nest";
    VokText text;
    if (nesting.partsToNest == 0)
        text = VokText(nesting.developedParts == 0
                           ? u"The selected items have no developed parts to nest."
                           : u"Every part of the selected items is nested already.");
    else if (nesting.placed > 0)
        text.Format(u"%i parts nested on %i new sheets.", nesting.placed, nesting.newSheets);
    else
        text = VokText(u"No part could be nested.");
    if (!nesting.problems.IsEmpty()) {
        text += u"\n\n";
        text += nesting.problems;
    }
    // Problems change only the icon and the text; the result is still 1 as soon as one part was
    // placed.
    const bool clean = nesting.placed > 0 && nesting.problems.IsEmpty();
    UiMessageBox(text.CStr(), caption, MB_OK | (clean ? MB_ICONINFORMATION : MB_ICONEXCLAMATION),
                 0, Handle());
    return nesting.placed > 0 ? 1 : 0;
}
