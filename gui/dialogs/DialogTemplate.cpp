// Dialog templates assembled in memory.

#include "gui/dialogs/DialogTemplate.h"

#include <windows.h>
#include <cstring>

#include "core/VokHeap.h"

namespace {

// Offset (in words) of the item count in a DLGTEMPLATE header.
const int32_t kDialogTemplateCountWord = 4;
// Upper bound of a template, far beyond any dialog of the program.
const int32_t kDialogTemplateMaxWords = 1 << 20;

} // namespace

// The failed flag starts at 1, so items are refused and Get returns null until Begin has run.
DialogTemplate::DialogTemplate()
    : m_words(nullptr), m_count(0), m_capacity(0), m_items(0), m_failed(1)
{
}

DialogTemplate::~DialogTemplate()
{
    if (m_words)
        VokHeap::Instance()->Free(m_words);
}

void DialogTemplate::Begin(uint32_t style, uint32_t exStyle, int16_t cx, int16_t cy,
                           const char16_t* caption, uint16_t pointSize, const char16_t* face)
{
    // Only the counters and the flag are reset. The buffer is kept for reuse, so a pointer
    // obtained earlier from Get must not be used once a new template is begun.
    m_count = 0;
    m_items = 0;
    m_failed = 0;
    DWord(style | DS_SETFONT);
    DWord(exStyle);
    Word(0);            // item count, kept up to date by Item
    Word(0);
    Word(0);
    Word(uint16_t(cx));
    Word(uint16_t(cy));
    Word(0);            // no menu
    Word(0);            // the system dialog class
    Text(caption);
    Word(pointSize);
    Text(face ? face : u"MS Shell Dlg");
}

bool DialogTemplate::BeginItem(uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy,
                               uint16_t id)
{
    // A refused item marks the whole template failed, and it stays so until the next Begin.
    if (m_failed || m_items >= 0xFFFF) {
        m_failed = 1;
        return false;
    }
    // Windows expects each item of a dialog template on a DWORD boundary, and the variable-length
    // texts before it can end on an odd word.
    Align();
    DWord(style | WS_CHILD | WS_VISIBLE);
    DWord(0);
    Word(uint16_t(x));
    Word(uint16_t(y));
    Word(uint16_t(cx));
    Word(uint16_t(cy));
    Word(id);
    return true;
}

bool DialogTemplate::Item(uint16_t classAtom, uint32_t style, int16_t x, int16_t y,
                          int16_t cx, int16_t cy, uint16_t id, const char16_t* text)
{
    if (!BeginItem(style, x, y, cx, cy, id))
        return false;
    Word(0xFFFF);
    Word(classAtom);
    Text(text);
    Word(0);            // no creation data
    // Word drops its input once the flag is set, so this one test covers every write of the item.
    // The count is raised only after a complete item.
    if (m_failed)
        return false;
    m_words[kDialogTemplateCountWord] = uint16_t(++m_items);
    return true;
}

bool DialogTemplate::Item(const char16_t* className, uint32_t style, int16_t x, int16_t y,
                          int16_t cx, int16_t cy, uint16_t id, const char16_t* text)
{
    if (!className || !*className) {
        m_failed = 1;
        return false;
    }
    if (!BeginItem(style, x, y, cx, cy, id))
        return false;
    Text(className);
    Text(text);
    Word(0);
    if (m_failed)
        return false;
    m_words[kDialogTemplateCountWord] = uint16_t(++m_items);
    return true;
}

const void* DialogTemplate::Get() const
{
    if (m_failed || !m_words)
        return nullptr;
    return m_words;
}

void DialogTemplate::Align()
{
    // With 27 words written, one zero word brings the count to 28.
    if (m_count % 2)
        Word(0);
}

void DialogTemplate::Word(uint16_t w)
{
    if (m_failed)
        return;
    if (m_count >= m_capacity) {
        // Capacity runs 256, 512, 1024 and so on up to the limit, in words; the allocation takes
        // twice that in bytes. On failure the members keep their old values.
        int32_t capacity = m_capacity ? m_capacity * 2 : 256;
        if (capacity > kDialogTemplateMaxWords) {
            m_failed = 1;
            return;
        }
        void* block = VokHeap::Instance()->Realloc(m_words, uint64_t(capacity) * 2);
        if (!block) {
            m_failed = 1;
            return;
        }
        m_words = static_cast<uint16_t*>(block);
        m_capacity = capacity;
    }
    m_words[m_count++] = w;
}

void DialogTemplate::DWord(uint32_t d)
{
    // Low word first, as a little-endian DWORD lies in memory: 0x50010000 becomes 0x0000, 0x5001.
    Word(uint16_t(d & 0xFFFF));
    Word(uint16_t(d >> 16));
}

void DialogTemplate::Text(const char16_t* s)
{
    // A null text is written like an empty one, as the terminator alone.
    for (; s && *s; ++s)
        Word(uint16_t(*s));
    Word(0);
}
