// CommonFileDlg, FileOpenForm and FileSaveAsForm: the dialog record, the
// filter string, the chosen names and the name adjustments by filter.
#include "gui/dialogs/CommonFileDlg.h"

#include <cstring>

#include "app/Application.h"
#include "core/VokPath.h"
#include "gui/window/Window.h"

namespace {

// Fills an OPENFILENAMEW record, runs the Windows file dialog on it and turns the returned buffer
// into a list of full names. Prepare must come first, since it allocates the buffers the record
// points to; Run then shows the dialog and calls CollectNames. The record holds pointers into the
// dialog object, so that object must live as long as the record is used. AdjustName is separate:
// callers apply it to a name, and it uses the patterns from Prepare and the filter the user ended
// on.
char16_t* NewZeroedBuffer(uint32_t count)
{
    char16_t* buffer = new char16_t[count];
    memset(buffer, 0, count * sizeof(char16_t));
    return buffer;
}

// Copies at most capacity - 1 characters and the terminator.
void CopyBounded(char16_t* target, uint32_t capacity, const VokText& text)
{
    // The capacity must be at least 1, since the terminator is written in any case.
    uint32_t n = uint32_t(text.Length());
    if (n >= capacity)
        n = capacity - 1;
    memcpy(target, text.CStr(), n * sizeof(char16_t));
    target[n] = 0;
}

// Length of the string at p, not reading at or past end.
uint32_t BoundedLength(const char16_t* p, const char16_t* end)
{
    uint32_t n = 0;
    while (p + n < end && p[n] != 0)
        ++n;
    return n;
}

// Compares exact characters, so .TXT and .txt count as different extensions in
// FileSaveAsForm::AdjustName.
bool SameWithCase(const VokText& a, const VokText& b)
{
    return a.Length() == b.Length() &&
           memcmp(a.CStr(), b.CStr(), size_t(a.Length()) * sizeof(char16_t)) == 0;
}

} // namespace

CommonFileDlg::CommonFileDlg()
    : result(0), m_fileBuffer(nullptr), m_folderBuffer(nullptr), m_filter(nullptr),
      m_chosenFilter(0)
{
}

CommonFileDlg::~CommonFileDlg()
{
    FreeBuffers();
}

void CommonFileDlg::FreeBuffers()
{
    delete[] m_fileBuffer;
    delete[] m_folderBuffer;
    delete[] m_filter;
    // The pointers are reset because Prepare also calls this, and the destructor would otherwise
    // delete the same buffers again.
    m_fileBuffer = nullptr;
    m_folderBuffer = nullptr;
    m_filter = nullptr;
}

VokText CommonFileDlg::AdjustName(const VokText& name)
{
    return name;
}

// Can be called again on the same object: the old buffers, patterns and names are dropped first.
// The title is not copied, so the caller's text must stay valid until the dialog has run.
void CommonFileDlg::Prepare(OPENFILENAMEW& record, Window* parent, const char16_t* title,
                            const char16_t* initialPath, const char16_t* const* filters,
                            int32_t filterIndex, bool multiple)
{
    FreeBuffers();
    m_patterns.RemoveAll();
    m_names.RemoveAll();
    result = 0;
    m_chosenFilter = filterIndex;

    memset(&record, 0, sizeof(record));
    record.lStructSize = sizeof(OPENFILENAMEW);
    record.hwndOwner = parent ? parent->Handle() : nullptr;

    // Multiple selection returns the folder and all names in one buffer, which therefore has to be
    // much larger.
    uint32_t fileSize = multiple ? MultiNameBufferSize : NameBufferSize;
    m_fileBuffer = NewZeroedBuffer(fileSize);
    m_folderBuffer = NewZeroedBuffer(FolderBufferSize);
    record.lpstrFile = reinterpret_cast<WCHAR*>(m_fileBuffer);
    record.nMaxFile = fileSize;

    // Every string followed by a zero, the whole ended by a second one.
    static const char16_t* const allFiles[] = {u"All Files (*.*)", u"*.*", nullptr};
    const char16_t* const* list = filters ? filters : allFiles;
    // Starts at 1 for the closing zero. For the default list that makes 1 + 16 + 4 = 21
    // characters.
    uint32_t total = 1;
    for (int32_t i = 0; list[i]; ++i)
        total += uint32_t(VokStrLen(list[i])) + 1;
    m_filter = NewZeroedBuffer(total);
    char16_t* p = m_filter;
    for (int32_t i = 0; list[i]; ++i) {
        uint32_t n = uint32_t(VokStrLen(list[i]));
        memcpy(p, list[i], n * sizeof(char16_t));
        // The buffer is already zeroed, so stepping one past the text leaves its terminator in
        // place.
        p += n + 1;
        // Odd positions hold the patterns, so pattern k belongs to the filter with the one-based
        // index k + 1. The built-in list adds none, which makes AdjustName leave names unchanged.
        if (filters && i % 2 == 1)
            m_patterns.InsertAt(VokText(list[i]), -1);
    }
    record.lpstrFilter = reinterpret_cast<const WCHAR*>(m_filter);
    record.nFilterIndex = filters ? DWORD(filterIndex) : 0;

    VokText path(initialPath ? initialPath : u"");
    CopyBounded(m_fileBuffer, fileSize, FileNameOf(path.CStr(), false));
    VokText folder = FolderOf(path.CStr(), false);
    // The initial folder is set only if it exists; its slashes are turned into the backslashes
    // Windows expects.
    if (!folder.IsEmpty() && FileExists(folder.CStr())) {
        folder.ReplaceChar(u'/', u'\\');
        CopyBounded(m_folderBuffer, FolderBufferSize, folder);
        record.lpstrInitialDir = reinterpret_cast<const WCHAR*>(m_folderBuffer);
    }

    record.lpstrTitle = reinterpret_cast<const WCHAR*>(title);
    record.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (multiple)
        record.Flags |= OFN_EXPLORER | OFN_ALLOWMULTISELECT;
}

int32_t CommonFileDlg::CollectNames(const OPENFILENAMEW& record)
{
    m_chosenFilter = int32_t(record.nFilterIndex);
    m_names.RemoveAll();
    const char16_t* buffer = reinterpret_cast<const char16_t*>(record.lpstrFile);
    if (!buffer || record.nMaxFile == 0)
        return 0;
    // Nothing is read past the buffer, whatever the dialog left in it.
    const char16_t* end = buffer + record.nMaxFile;
    uint32_t first = BoundedLength(buffer, end);
    // An empty buffer or a first string without a terminator inside the buffer yields no names.
    if (first == 0 || buffer + first >= end)
        return 0;
    VokText head;
    for (uint32_t i = 0; i < first; ++i)
        head.AppendChar(buffer[i]);
    if (!(record.Flags & OFN_ALLOWMULTISELECT)) {
        m_names.InsertAt(head, -1);
        return m_names.Count();
    }
    const char16_t* p = buffer + first + 1;
    // One file picked in a multiple-selection dialog comes back as a single full path, with no
    // second string after it.
    if (p >= end || *p == 0) {
        m_names.InsertAt(head, -1);
        return m_names.Count();
    }
    VokText folder = head;
    if (folder.LastChar() != u'\\')
        folder.AppendChar(u'\\');
    while (p < end && *p != 0) {
        uint32_t n = BoundedLength(p, end);
        if (p + n >= end)
            break;      // an unterminated last name is not taken
        VokText name = folder;
        for (uint32_t i = 0; i < n; ++i)
            name.AppendChar(p[i]);
        m_names.InsertAt(name, -1);
        p += n + 1;
    }
    return m_names.Count();
}

VokText CommonFileDlg::GetFileName()
{
    return m_names.Count() > 0 ? m_names.At(0) : VokText();
}

void CommonFileDlg::Run(OPENFILENAMEW& record, bool save)
{
    Application* app = *Application::Instance();
    // Suspending and resuming are paired around the call, whether the user confirms or cancels.
    if (app)
        app->SuspendHotKeys(nullptr);
    BOOL chosen = save ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
    if (chosen)
        result = CollectNames(record) > 0 ? 1 : 0;
    else
        result = 0;
    if (app)
        app->ResumeHotKeys(nullptr);
}

VokText CommonFileDlg::ChosenPattern()
{
    // Windows counts filters from 1, so filter 1 is pattern 0. Index 0 or one past the list gives
    // an empty pattern.
    int32_t position = m_chosenFilter - 1;
    if (position < 0 || position >= m_patterns.Count())
        return VokText();
    return m_patterns.At(position);
}

// ---- FileOpenForm -----------------------------------------------------------

FileOpenForm::FileOpenForm(Window* parent, const char16_t* title, const char16_t* initialPath,
                           const char16_t* const* filters, int32_t filterIndex, bool multiple,
                           bool show)
{
    // With show true the constructor returns only after the user has closed the dialog, and result
    // is then final.
    Prepare(record, parent, title, initialPath, filters, filterIndex, multiple);
    if (show)
        Show();
}

int32_t FileOpenForm::Show()
{
    Run(record, false);
    return result;
}

VokText FileOpenForm::AdjustName(const VokText& name)
{
    if (m_patterns.Count() == 0)
        return name;
    VokText pattern = ChosenPattern();
    if (pattern.IsEmpty())
        return name;
    return FindFileWithExtensions(name.CStr(), pattern.CStr());
}

VokText FileOpenForm::GetFileName(int32_t index)
{
    if (index < 0 || index >= m_names.Count())
        return VokText();
    return m_names.At(index);
}

// ---- FileSaveAsForm ---------------------------------------------------------

FileSaveAsForm::FileSaveAsForm(Window* parent, const char16_t* title,
                               const char16_t* initialPath, const char16_t* const* filters,
                               int32_t filterIndex, bool multiple, bool show)
{
    Prepare(record, parent, title, initialPath, filters, filterIndex, multiple);
    if (show)
        Show();
}

int32_t FileSaveAsForm::Show()
{
    Run(record, true);
    return result;
}

// Looks for the name's extension in all filters. A name with an unknown extension keeps it and
// gets the chosen filter's first usable one added, one whose extension belongs to another filter
// has it replaced, and one that fits the chosen filter stays as it is.
VokText FileSaveAsForm::AdjustName(const VokText& name)
{
    if (m_chosenFilter < 1 || m_patterns.Count() == 0)
        return name;
    VokText own = ExtensionOf(name.CStr());
    VokText defaultExtension;
    bool matched = false;
    bool matchedInChosen = false;
    for (int32_t i = 0; i < m_patterns.Count(); ++i) {
        bool chosen = i == m_chosenFilter - 1;
        VokText rest = m_patterns.At(i);
        // Takes a pattern such as *.txt;*.log apart at the semicolons. Extensions that are empty
        // or contain wildcards cannot be added to a name and are skipped.
        while (!rest.IsEmpty()) {
            VokText wildcard;
            rest.TakeUntil(wildcard, u';', 0, true);
            VokText extension = ExtensionOf(wildcard.CStr());
            if (extension.IsEmpty() || extension.FindChar(u'*') > 0 ||
                extension.FindChar(u'?') > 0)
                continue;
            // Set before the comparison below, so a match in the chosen filter cannot end the loop
            // with the default still empty.
            if (chosen && defaultExtension.IsEmpty())
                defaultExtension = extension;
            if (SameWithCase(extension, own)) {
                matched = true;
                if (chosen)
                    matchedInChosen = true;
                // Leaves only the loop over this pattern; the later filters are still searched,
                // because the chosen one may come after the first match.
                break;
            }
        }
    }
    VokText adjusted = name;
    // A chosen filter such as *.* offers no usable extension, so the name is kept.
    if (defaultExtension.IsEmpty())
        return adjusted;
    if (!matched)
        adjusted.Append(defaultExtension);
    else if (!matchedInChosen)
        ChangeExtension(defaultExtension.CStr(), adjusted);
    return adjusted;
}
