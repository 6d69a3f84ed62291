/*
 * Lists the fonts of a device context as FontEntry objects, each holding its own copies of what
 * the enumeration callback received. The context comes from the given Display, or from the screen
 * when that yields none. The enumeration calls add to the caller's list and return how many
 * entries were added.
 */
#include "gui/controls/DeviceFonts.h"

#include <new>

#include "gui/draw/Display.h"

FontEntry::FontEntry(int32_t fontType, const LOGFONTW* description, const TEXTMETRICW* metrics)
    : m_fontType(fontType), m_metrics(nullptr), m_description(nullptr)
{
    if (metrics)
        m_metrics = new (std::nothrow) TEXTMETRICW(*metrics);
    // Zeroed when no description is given, so the getters never read unset memory; a failed
    // allocation leaves null, which they check.
    m_description = new (std::nothrow) LOGFONTW;
    if (m_description) {
        if (description)
            *m_description = *description;
        else
            ZeroMemory(m_description, sizeof(LOGFONTW));
    }
}

FontEntry::~FontEntry()
{
    delete m_metrics;
    delete m_description;
}

VokText FontEntry::GetFaceName() const
{
    if (!m_description)
        return VokText();
    WCHAR face[LF_FACESIZE];
    CopyMemory(face, m_description->lfFaceName, sizeof(face));
    face[LF_FACESIZE - 1] = 0;
    return VokText(reinterpret_cast<const char16_t*>(face));
}

// Entries without metrics, such as the TrueType ones made by the enumeration, report the width and
// height of their description.
SIZE FontEntry::GetSize() const
{
    if (m_metrics)
        return SIZE{m_metrics->tmAveCharWidth, m_metrics->tmHeight};
    if (m_description)
        return SIZE{m_description->lfWidth, m_description->lfHeight};
    return SIZE{0, 0};
}

DeviceFonts::DeviceFonts(Display* display) : m_dc(nullptr), m_ownsDc(0), m_display(display)
{
    if (m_display) {
        m_display->BeginPaint();
        m_dc = m_display->GetDC();
    }
    if (!m_dc) {
        m_dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
        m_ownsDc = m_dc ? 1 : 0;
    }
}

DeviceFonts::~DeviceFonts()
{
    if (m_display)
        m_display->EndPaint();
    // A context borrowed from the display is not deleted; only the one made by CreateDCW is.
    if (m_ownsDc && m_dc)
        DeleteDC(m_dc);
}

namespace {

int CALLBACK DeviceFontsEnumProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type,
                                 LPARAM lParam)
{
    DynPtrArray<FontEntry>* list = reinterpret_cast<DynPtrArray<FontEntry>*>(lParam);
    // Metrics are dropped for TrueType fonts, for which Windows passes a different structure.
    const bool trueType = (type & TRUETYPE_FONTTYPE) != 0;
    if (FontEntry* entry = new (std::nothrow)
            FontEntry(static_cast<int32_t>(type), font, trueType ? nullptr : metrics))
        list->InsertAt(entry, -1);
    // Non-zero keeps the enumeration going, even after an entry could not be allocated.
    return 1;
}

} // namespace

int32_t DeviceFonts::EnumFonts(DynPtrArray<FontEntry>& list, const LOGFONTW& description)
{
    if (!m_dc)
        return 0;
    const int32_t before = list.Count();
    // A null face makes Windows report one font per family; a name lists the fonts of that family.
    const WCHAR* face = description.lfFaceName[0] ? description.lfFaceName : nullptr;
    EnumFontFamiliesW(m_dc, face, reinterpret_cast<FONTENUMPROCW>(DeviceFontsEnumProc),
                      reinterpret_cast<LPARAM>(&list));
    return list.Count() - before;
}

int32_t DeviceFonts::EnumFace(DynPtrArray<FontEntry>& list, const char16_t* face)
{
    LOGFONTW description;
    ZeroMemory(&description, sizeof(description));
    description.lfCharSet = DEFAULT_CHARSET;
    if (face) {
        int32_t i = 0;
        // Stops at 31 characters, leaving room for the terminator in the 32-character field.
        for (; i < LF_FACESIZE - 1 && face[i]; ++i)
            description.lfFaceName[i] = static_cast<WCHAR>(face[i]);
        description.lfFaceName[i] = 0;
    }
    return EnumFonts(list, description);
}

// Works in two passes: one entry per family first, then every font of each family that is not
// TrueType.
int32_t DeviceFonts::EnumAllFonts(DynPtrArray<FontEntry>& list)
{
    DynPtrArray<FontEntry> families(true);
    EnumFace(families, nullptr);
    const int32_t before = list.Count();
    for (int32_t i = 0; i < families.Count(); ++i) {
        FontEntry*& family = families.At(i);
        if (!family)
            continue;
        if (family->FontType() & TRUETYPE_FONTTYPE) {
            list.InsertAt(family, -1);
            // The entry now belongs to the caller's list; clearing the slot keeps the temporary
            // array from holding it too.
            family = nullptr;
        } else {
            EnumFace(list, family->GetFaceName().CStr());
        }
    }
    return list.Count() - before;
}
