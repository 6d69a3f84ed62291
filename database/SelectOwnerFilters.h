// SelectOwnerFilters: the modal dialog in which the user ticks which content
// owners a database list shows; OK brings the caller's filter list in line.
#ifndef VOK_DATABASE_SELECTOWNERFILTERS_H
#define VOK_DATABASE_SELECTOWNERFILTERS_H

#include <cstdint>

#include "core/DynArray.h"
#include "gui/dialogs/FormDialog.h"

class SelectOwnerFilters : public FormDialog
{
public:
    enum : int32_t { IdOwners = 3896 };

    // The offered owners are copied; the filter list stays the caller's and
    // changes only on OK.
    SelectOwnerFilters(Window* parent, const DynArray<uint16_t>& offeredOwners,
                       DynArray<uint16_t>* filter);
    ~SelectOwnerFilters() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    int32_t Accept() override;

    // 1 when the offered owner at the index is ticked.
    int32_t Tick(int32_t index) { return m_ticks.At(index); }

private:
    DynArray<uint16_t> m_offered;
    // One per offered owner; the tree's ticks are bound to these nodes.
    DynArray<int32_t> m_ticks;
    DynArray<uint16_t>* m_filter;
};

#endif
