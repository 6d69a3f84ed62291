/*
 * Gathers the figures of a database scan: running totals of filled and empty slots, a text for
 * sections with gaps, and an index of sources. The sources, their section lists and their ticks
 * share one index, so they have to grow and be emptied together.
 */
#include "database/UsageReport.h"

#include <new>

UsageReport::~UsageReport()
{
    Reset();
}

void UsageReport::Reset()
{
    entries = 0;
    gaps = 0;
    sources.Clear();
    sourceSections.Clear();
    ticks.RemoveAll();
    gapTexts.Clear();
}

VokText UsageReport::PercentText(double percent)
{
    VokText text;
    text.SetReal(percent, 0, 1);
    return text;
}

double UsageReport::GapPercent() const
{
    // Weighted by slots over all sections added so far, not an average of the section percentages.
    const int32_t slots = entries + gaps;
    return slots > 0 ? double(gaps) * 100.0 / double(slots) : 0.0;
}

int32_t UsageReport::AddSection(const char16_t* sectionTitle, int32_t sectionEntries,
                                int32_t sectionGaps)
{
    entries += sectionEntries;
    gaps += sectionGaps;
    const int32_t slots = sectionEntries + sectionGaps;
    if (slots > 0) {
        // With 7 entries and 1 gap this is 12.5, giving the title followed by " 12.5%".
        const double percent = double(sectionGaps) * 100.0 / double(slots);
        if (percent != 0.0) {
            VokText* text = new (std::nothrow) VokText(sectionTitle ? sectionTitle : u"");
            // If the allocation fails only the text is lost; the totals above already include the
            // section.
            if (text) {
                *text += u' ';
                *text += PercentText(percent);
                *text += u'%';
                gapTexts.InsertAt(text, -1);
            }
        }
    }
    return gapTexts.Count();
}

bool UsageReport::AddSource(const char16_t* source, int32_t tick, const char16_t* sectionTitle)
{
    // A null source is filed under the empty name. A known source keeps the tick it was first
    // added with.
    const VokText key(source ? source : u"");
    for (int32_t i = 0; i < sources.Count(); ++i) {
        if (!sources.At(i)->EqualsExact(key))
            continue;
        if (!sectionTitle || !*sectionTitle)
            return false;
        VokText& list = *sourceSections.At(i);
        if (list.Find(sectionTitle) > 0)
            return false;
        if (!list.IsEmpty())
            list += u", ";
        list += sectionTitle;
        return true;
    }
    VokText* name = new (std::nothrow) VokText(key);
    VokText* list = new (std::nothrow) VokText(sectionTitle ? sectionTitle : u"");
    // Both texts must exist before either list grows, or the shared index would slip.
    if (!name || !list) {
        delete name;
        delete list;
        return false;
    }
    sources.InsertAt(name, -1);
    sourceSections.InsertAt(list, -1);
    ticks.InsertAt(tick, -1);
    return true;
}
