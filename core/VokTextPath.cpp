/*
 * Takes file path texts apart and checks names: the extension and the folder are cut out and
 * returned, while characters from fixed sets are reported or overwritten.
 */
#include "core/VokText.h"

namespace {

bool TextPathIsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

bool TextPathHolds(const char16_t* set, char16_t c)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

} // namespace

// The extension keeps its dot, so report.txt gives .txt and leaves report.
VokText VokText::TakeExtension()
{
    int32_t dot = FindCharBack(u'.');
    if (dot == 0)
        return VokText();
    for (int32_t pos = dot + 1; pos <= m_length; ++pos)
        if (TextPathIsSeparator(m_buffer[pos - 1]))
            return VokText(); // the dot belongs to a folder name
    return Cut(dot, m_length);
}

VokText VokText::TakeFolder(bool trim)
{
    if (trim)
        Trim(0, 0);
    if (m_length >= 3 && m_buffer[2] == u':')
        Cut(1, 2);
    // With one kind of separator left, a single backward search finds the end of the folder.
    ReplaceChar(u'\\', u'/');
    VokText folder;
    int32_t slash = FindCharBack(u'/');
    if (slash > 0)
        folder = Cut(1, slash);
    return folder;
}

bool VokText::FindForbiddenChars(VokText& set) const
{
    static const char16_t forbidden[] = u"\"><%,;|\\/?:*";
    bool clean = true;
    for (int32_t i = 0; i < m_length; ++i) {
        char16_t c = m_buffer[i];
        if (!TextPathHolds(forbidden, c))
            continue;
        clean = false;
        // set may already hold characters, so one set can gather them from several texts without
        // repeats.
        if (set.FindChar(c) == 0)
            set.AppendChar(c);
    }
    return clean;
}

bool VokText::ReplaceBadNameChars()
{
    static const char16_t bad[] = u"\"'*,/:;<=>?\\`|";
    for (int32_t i = 0; i < m_length; ++i)
        if (TextPathHolds(bad, m_buffer[i]))
            m_buffer[i] = u'#';
    return true;
}
