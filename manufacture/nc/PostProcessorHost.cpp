/*
 * Brings a post-processor module into use and lets it go again. Load drops whatever was held
 * before, turns the configured name into a module file name, accepts only an existing full path,
 * and checks the module's identity and version before it fills the passer and calls Create. A
 * non-empty m_message marks a refusal, and the text queries go through the handle kept in
 * m_library.
 */
#include "manufacture/nc/PostProcessorHost.h"

#include <windows.h>

#include "core/AnsiText.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "manufacture/nc/DataPasser.h"

namespace {

// A Winelib module is the file itself or the file with ".so" appended.
bool PphModuleFileExists(const VokText& path)
{
    if (GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.CStr())) != INVALID_FILE_ATTRIBUTES)
        return true;
    VokText withSo(path);
    withSo.AppendStr(u".so");
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(withSo.CStr())) != INVALID_FILE_ATTRIBUTES;
}

// The length is tested before p[2] is read. C:post.dll is refused because its third character is
// no separator: such a name depends on the drive's current folder.
bool PphIsFullPath(const VokText& path)
{
    const char16_t* p = path.CStr();
    if (path.Length() >= 3 && p[1] == u':' && (p[2] == u'\\' || p[2] == u'/'))
        return true;
    return path.Length() >= 2 && (p[0] == u'/' || (p[0] == u'\\' && p[1] == u'\\'));
}

VokText PphTextOf(intptr_t answer)
{
    const char* text = reinterpret_cast<const char*>(answer);
    return text ? AnsiText(text).ToWide() : VokText(u"");
}

} // namespace

PostProcessorHost::PostProcessorHost() : m_library(nullptr), m_created(0), m_passer(nullptr) {}

PostProcessorHost::PostProcessorHost(const char16_t* path, const char16_t* passerText, bool showMessages)
    : m_library(nullptr), m_created(0), m_passer(nullptr)
{
    Load(path, passerText, showMessages, nullptr);
}

PostProcessorHost::~PostProcessorHost() { Unload(); }

VokText PostProcessorHost::ModuleFileName(const char16_t* path)
{
    VokText full(path ? path : u"");
    const char16_t* p = full.CStr();
    int32_t n = full.Length();
    int32_t nameStart = 0;
    for (int32_t i = 0; i < n; ++i)
        if (p[i] == u'\\' || p[i] == u'/')
            nameStart = i;
    int32_t dot = n;
    // The search stops at the last separator, so a dot in a folder name is not taken for the
    // extension: /a.b/post has none and becomes /a.b/post64, while C:\m\post.dll has its dot at 9
    // and becomes C:\m\post64.dll.
    for (int32_t i = n - 1; i > nameStart; --i)
        if (p[i] == u'.') {
            dot = i;
            break;
        }
    bool has64 = dot >= 2 && p[dot - 2] == u'6' && p[dot - 1] == u'4';
    if (has64)
        return full;
    VokText out = full.Mid(1, dot);
    out.AppendStr(u"64");
    out.AppendStr(p + dot);
    return out;
}

void PostProcessorHost::ReleasePasser()
{
    if (!m_passer)
        return;
    m_passer->Release();
    delete m_passer;
    m_passer = nullptr;
}

bool PostProcessorHost::Load(const char16_t* path, const char16_t* passerText, bool showMessages,
                             DataPasser* passer)
{
    Unload();
    m_name = VokText(u"");
    m_message = VokText(u"");
    if (!path) {
        // The passer belongs to the host from the moment of the call, so an early return has to
        // delete it and the caller must not.
        delete passer;
        return false;
    }
    VokText file = ModuleFileName(path);
    // Only a full path into the machine's folder is loaded: a bare or
    // relative name would let the system look in the current folder or the PATH.
    if (!PphIsFullPath(file) || !PphModuleFileExists(file)) {
        m_message.Format(u"%s\n\n  [%s]", UiText(942), file.CStr());
    } else {
        m_library = new LibraryHandle(file.CStr());
        if (!m_library->Call("IsVokPostProcessor", 0, true)) {
            m_message.Format(u"%s\n\n  [%s]", UiText(941), file.CStr());
        } else {
            int32_t version = static_cast<int32_t>(m_library->Call("FileVersion", 0, true));
            if (version != kPostProcessorVersion) {
                m_message.Format(u"%s\n%s: %s %i\n%s: %s %i", UiText(249), UiText(1176), UiText(717),
                                 kPostProcessorVersion, file.CStr(), UiText(717), version);
            }
        }
    }
    // Each refusal formats literal characters around its texts, so the message is not empty after
    // one. The handle may stay open here, with m_created at 0, until the next Unload.
    if (!m_message.IsEmpty()) {
        delete passer;
        if (showMessages)
            UiMessageBox(m_message.CStr(), UiText(290), MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return false;
    }
    m_passer = passer ? passer : new DataPasser();
    if (passerText) {
        AnsiText narrow(passerText);
        size_t bytes = static_cast<size_t>(narrow.Length()) + 1;
        m_passer->Text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, bytes));
        if (m_passer->Text)
            memcpy(m_passer->Text, narrow.CStr(), bytes);
    }
    m_created = static_cast<int32_t>(m_library->Call("Create", reinterpret_cast<intptr_t>(m_passer), !showMessages));
    // Any nonzero answer keeps the passer, and Unload will call Destroy for it, but only 1 counts
    // as loaded. An answer of 0 gives the passer up at once.
    if (m_created != 0)
        m_name = file;
    else
        ReleasePasser();
    return m_created == 1;
}

void PostProcessorHost::Unload()
{
    // Destroy goes through the handle, so it must come before the delete. The passer's address was
    // given to Create, so the passer is released after both.
    if (m_created != 0 && m_library)
        m_library->Call("Destroy", 0, false);
    delete m_library;
    m_library = nullptr;
    m_created = 0;
    ReleasePasser();
}

VokText PostProcessorHost::Name() const { return m_name.IsEmpty() ? VokText(UiText(303)) : m_name; }

VokText PostProcessorHost::Description()
{
    return m_library ? PphTextOf(m_library->Call("IsVokPostProcessor", 0, true)) : VokText(u"");
}

VokText PostProcessorHost::Extension()
{
    return m_library ? PphTextOf(m_library->Call("Extension", 0, false)) : VokText(u"");
}

VokText PostProcessorHost::Prefix()
{
    return m_library ? PphTextOf(m_library->Call("Prefix", 0, false)) : VokText(u"");
}
