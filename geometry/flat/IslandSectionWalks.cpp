// Island walks over every Section: database references and corner Sections.
#include "geometry/flat/Island.h"

#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"

// A failed conversion only clears the result; the remaining Sections and the layer are still
// converted, so false does not mean that nothing was changed.
bool Island::RemapReferences(DatabaseConverter& converter)
{
    bool ok = true;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section)
            continue;
        int32_t sectionId = 0;
        if (section->joinKind == Section::EdgeConnector ||
            section->joinKind == Section::NotchConnector)
            sectionId = VokDatabase::SectionConnectors;
        else if (section->joinKind == Section::LongSeam || section->joinKind == Section::CrossSeam)
            sectionId = VokDatabase::SectionSeams;
        // An id of 0 means the Section is neither connector nor seam, and its joinIndex is left
        // alone.
        if (sectionId != 0 && !converter.ConvertEntry(sectionId, section->joinIndex))
            ok = false;
    }
    if (!converter.ConvertLayer(layerIndex))
        ok = false;
    return ok;
}

// More than a query: each corner Section also goes through ReverseRange before its elements are
// added to the sum.
int32_t Island::CountCornerElements()
{
    int32_t n = 0;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section || !section->IsCorner())
            continue;
        section->ReverseRange(0, 2147483647);
        n += section->Count();
    }
    return n;
}
