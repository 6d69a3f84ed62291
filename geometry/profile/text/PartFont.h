// PartFont: the database's stroke font in which flat parts carry their texts
// as cut outlines. No font file is read yet: the font is never loaded and
// no text Part is made.
#ifndef VOK_GEOMETRY_PROFILEOPS_PARTFONT_H
#define VOK_GEOMETRY_PROFILEOPS_PARTFONT_H

#include <cstdint>

class Part;
class VokText;
struct InsertInfo;

class PartFont
{
public:
    static bool IsLoaded();
    // A new Part holding the outlines of the text's characters placed by
    // the insert; null when the font is not loaded.
    static Part* MakeTextPart(const VokText& text, int32_t fontNumber, const InsertInfo& placement,
                              int32_t flag, int32_t reserved);
};

#endif
