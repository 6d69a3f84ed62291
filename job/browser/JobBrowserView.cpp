/*
 * Fills a list with the job files of one folder and keeps for each row the full path and the
 * summary read from the job. LoadFolder searches the disk once per wanted kind, AddFile turns each
 * match into a row, and the rows are sorted at the end through CompareItems. SetPatterns has to
 * come before LoadFolder, because the stored patterns decide which kinds are searched. A file
 * whose summary cannot be read still gets a row, under its file name.
 */
#include "job/browser/JobBrowserView.h"

#include <windows.h>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "job/browser/JobKinds.h"
#include "job/document/ManualNestJob.h"
#include "persist/FileLock.h"

namespace {

// Captions and widths are indexed by the Column values, so both arrays must keep the order of that
// enum.
const int32_t kColumnCaptions[JobBrowserView::ColumnCount] = {1989, 1083, 1205, 1194, 866};
const int32_t kColumnWidths[JobBrowserView::ColumnCount] = {140, 100, 100, 80, 140};

// Zero padding gives each part a fixed width, so the order of the keys is the order in time: 5
// March 2024, 09:07 becomes "202403050907". A year of 0 gives a key starting with "0000", which
// comes before real dates.
VokText JobViewDateKey(const JobInfo& info)
{
    wSystemTime date = info.date;
    VokText key;
    key.Format(u"%04d%02d%02d%02d%02d", int(date.Year()), int(date.Month()), int(date.Day()),
               int(date.Hour()), int(date.Minute()));
    return key;
}

} // namespace

JobBrowserItem::JobBrowserItem(ListView* owner, const VokText& fileName, int32_t image,
                               const VokText& fullPath)
    : ListViewItem(owner, fileName, image, nullptr), path(fullPath), read(false)
{
}

JobBrowserView::JobBrowserView(DialogFrame* dialog, int32_t controlId, int32_t flags)
    : ListView(dialog, controlId), m_flags(flags)
{
    SetFullRowSelect(true);
    for (int32_t i = 0; i < ColumnCount; ++i)
        InsertColumn(i, UiText(kColumnCaptions[i]), LVCFMT_LEFT, kColumnWidths[i]);
    // Sort codes are the column plus one, negative for descending, which leaves 0 free for "no
    // sorting"; LoadFolder decodes them.
    SortBy(ColumnName + 1);
}

JobBrowserView::~JobBrowserView() = default;

void JobBrowserView::SetPatterns(const DynPtrArray<VokText>& patterns,
                                 const DynPtrArray<VokText>& locks)
{
    m_kindPatterns.DeleteAll(true);
    m_kindLockPatterns.DeleteAll(true);
    m_kindPatterns.AssignClones(patterns);
    m_kindLockPatterns.AssignClones(locks);
}

VokText JobBrowserView::ColumnText(const JobInfo& info, int32_t column)
{
    switch (column) {
    case ColumnName: return info.name;
    case ColumnProject: return info.projectPath;
    case ColumnReference: return info.reference;
    case ColumnDate: {
        wSystemTime date = info.date;
        // A year of 0 stands for a job without a date and shows as an empty cell.
        return date.Year() == 0 ? VokText() : date.DateText(false, false);
    }
    case ColumnCustomer: return info.customerAddress.GetText(AddressBookInfo::FieldName);
    default: return VokText();
    }
}

void JobBrowserView::AddFile(const VokText& folder, const char16_t* fileName)
{
    VokText path = folder;
    path += fileName;
    const JobBrowserKind* kind = JobBrowserKindOfPath(path.CStr());
    JobBrowserItem* item = new JobBrowserItem(this, VokText(fileName), kind ? kind->image : -1, path);
    // Only the job's information is read; its items stay on disk.
    ManualNestJob job;
    // The result is kept in the item, because both the cells and CompareItems must know whether
    // info holds anything.
    item->read = job.ReadSummary(path.CStr(), 0xFFFFFFFFu, m_flags);
    if (item->read)
        item->info = job.info;
    const int32_t row = InsertItem(item, -1);
    if (row < 0)
        return;
    for (int32_t c = 0; c < ColumnCount; ++c) {
        VokText text = item->read ? ColumnText(item->info, c) : VokText();
        // A job without a name of its own, or one that could not be read, is shown by its file
        // name.
        if (c == ColumnName && text.IsEmpty())
            text = fileName;
        SetItemText(row, c, text.CStr());
    }
    // Comes after the insertion, since UpdateImage fetches the item by its row.
    UpdateImage(row);
}

int32_t JobBrowserView::LoadFolder(const char16_t* folder, int32_t filterIndex)
{
    DeleteAllItems(false);
    m_folder = folder ? folder : u"";
    if (!m_folder.IsEmpty())
        m_folder.EnsureLast(u'/', false);
    const int32_t kinds = m_kindPatterns.Count();
    for (int32_t k = 0; k < kinds; ++k) {
        // With three kinds, 0 to 2 pick a single kind, while 3 or -1 skips this test and lists
        // them all.
        if (filterIndex >= 0 && filterIndex < kinds && k != filterIndex)
            continue;
        VokText pattern = m_folder;
        pattern += *m_kindPatterns.At(k);
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(reinterpret_cast<const WCHAR*>(pattern.CStr()), &found);
        // Also the outcome when the folder has no file of this kind, so the search goes on with
        // the next one.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            // A folder may carry a job extension in its name too, and it is no job.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            const char16_t* name = reinterpret_cast<const char16_t*>(found.cFileName);
            // "*.KVJ" also finds "x.KVJX" on some systems: the extension decides.
            const JobBrowserKind* kind = JobBrowserKindOfPath(name);
            if (!kind || !VokText(name).WildcardMatch(m_kindPatterns.At(k)->CStr(), true))
                continue;
            AddFile(m_folder, name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    // Code 4 means column 3 ascending and -4 means column 3 descending, as -(-4) - 1 is 3. Code 0
    // falls back to 1, the name column ascending.
    const int32_t key = GetSortKey() == 0 ? 1 : GetSortKey();
    Sort(key < 0 ? -key - 1 : key - 1, key < 0, true);
    return GetItemCount();
}

void JobBrowserView::UpdateImage(int32_t row)
{
    JobBrowserItem* item = static_cast<JobBrowserItem*>(GetItem(row));
    if (!item)
        return;
    const JobBrowserKind* kind = JobBrowserKindOfPath(item->path.CStr());
    int32_t image = kind ? kind->image : -1;
    // The locked image of a kind lies five places after its plain one. A kind with an empty lock
    // extension, such as .JOT, has no lock file to look for and keeps the plain image.
    if (kind && *kind->lockExtension &&
        FileExists(LockFileName(item->path.CStr(), kind->lockExtension).CStr()))
        image += 5;
    item->image = image;
}

VokText JobBrowserView::RowPath(int32_t row)
{
    JobBrowserItem* item = static_cast<JobBrowserItem*>(GetItem(row));
    return item ? item->path : VokText();
}

VokText JobBrowserView::SelectedPath(int32_t n)
{
    // n counts within the selected rows and is no row number of the list; out of range gives an
    // empty path.
    if (n < 0 || n >= GetSelectedCount())
        return VokText();
    return RowPath(GetSelectedIndex(n));
}

bool JobBrowserView::SelectByPath(const char16_t* path)
{
    // Case is ignored but slashes are compared as written, so the path must use the same slashes
    // as the folder given to LoadFolder.
    for (int32_t row = 0; row < GetItemCount(); ++row)
        if (VokText::EqualsNoCase(path ? path : u"", RowPath(row))) {
            SelectOnly(row, true);
            return true;
        }
    return false;
}

int32_t JobBrowserView::CompareItems(ListViewItem* first, ListViewItem* second, int32_t column)
{
    JobBrowserItem* a = static_cast<JobBrowserItem*>(first);
    JobBrowserItem* b = static_cast<JobBrowserItem*>(second);
    // Compares the keys instead of the cell texts, whose order need not follow time.
    if (column == ColumnDate)
        return VokText(JobViewDateKey(a->info)).CompareNatural(JobViewDateKey(b->info), true, false);
    VokText ta = a->read ? ColumnText(a->info, column) : VokText();
    VokText tb = b->read ? ColumnText(b->info, column) : VokText();
    if (column == ColumnName) {
        // The same fallback as in AddFile, so that the order agrees with the names shown.
        if (ta.IsEmpty()) ta = a->text;
        if (tb.IsEmpty()) tb = b->text;
    }
    const int32_t result = ta.CompareNatural(tb, true, false);
    // Rows with equal cells, for instance several jobs of one customer, are ordered by file name.
    return result != 0 ? result : a->text.CompareNatural(b->text, true, false);
}
