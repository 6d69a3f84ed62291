// VokFont: copying, the stored and text forms and the font it makes.
#include "gui/dialogs/VokFont.h"

#include "core/IntRect.h"
#include "gui/draw/Display.h"
#include "gui/draw/wFont.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The leading integer of an item; characters before the first digit or sign
// are skipped. 0 when there is none.
int32_t LeadingInteger(const VokText& item)
{
    const char16_t* p = item.CStr();
    // Everything up to the first digit or sign is passed over, so " 70" gives 70. A sign stops the
    // skip even when no digit follows it, and "-x5" therefore gives 0.
    while (*p && !(*p >= u'0' && *p <= u'9') && *p != u'-' && *p != u'+')
        ++p;
    bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+')
        ++p;
    int64_t value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // The test comes before the multiplication, so value can pass the 32-bit limit by at most
        // one digit and never overflows its 64 bits. Further digits are read but no longer
        // counted.
        if (value < 0x7FFFFFFF)
            value = value * 10 + (*p - u'0');
        ++p;
    }
    // Values too large are held at 2147483647, and negative ones at -2147483647.
    if (value > 0x7FFFFFFF)
        value = 0x7FFFFFFF;
    return int32_t(negative ? -value : value);
}

VokText TakeItem(VokText& text)
{
    VokText item;
    text.TakeUntil(item, u',', 0, true);
    return item;
}

} // namespace

VokFont::VokFont(const VokFont* source)
    : charset(ANSI_CHARSET), pitch(FIXED_PITCH), face(u"Courier New"), width(70), height(140),
      bold(0), italic(0)
{
    // With a null source the defaults of the initialiser list stay. Create and the text
    // constructor rely on this.
    if (source)
        CopyFrom(*source);
}

VokFont::VokFont(const char16_t* faceName, SIZE size, int32_t pitchValue, int32_t charsetValue,
                 int32_t boldValue, int32_t italicValue)
    : charset(charsetValue), pitch(pitchValue), face(faceName ? faceName : u""),
      width(size.cx), height(size.cy), bold(boldValue), italic(italicValue)
{
}

// The items are taken in the order Describe writes them, each call going on from the text the
// previous one left. A change to one of the two methods needs the same change in the other.
VokFont::VokFont(VokText& description) : VokFont(nullptr)
{
    face = TakeItem(description);
    width = LeadingInteger(TakeItem(description));
    height = LeadingInteger(TakeItem(description));
    // The height is settled before the width, because a missing width is derived from it: "Arial,
    // 0, 120" gives a width of 120 * 5 / 10 = 60.
    if (height <= 0)
        height = 140;
    if (width <= 0)
        width = height * 5 / 10;
    // Only the named word switches each of these settings. Any other word gives ANSI, variable
    // pitch, not bold and not italic, whatever the defaults were.
    charset = TakeItem(description).EqualsNoCase(u"OEM") ? OEM_CHARSET : ANSI_CHARSET;
    pitch = TakeItem(description).EqualsNoCase(u"FIXED") ? FIXED_PITCH : VARIABLE_PITCH;
    bold = TakeItem(description).EqualsNoCase(u"BOLD") ? 1 : 0;
    italic = TakeItem(description).EqualsNoCase(u"ITALIC") ? 1 : 0;
}

Storable* VokFont::Create()
{
    return new VokFont(nullptr);
}

void VokFont::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check lets callers register repeatedly without a second entry.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &VokFont::Create, ClassIdValue, u"VokFont");
}

void VokFont::Serialise(StoreArchive& archive)
{
    archive.TransferText(face);
    // Width and height travel as one block of two integers and are taken over only after a
    // successful read. The order of the transfers is the stored format, so moving one makes fonts
    // already stored unreadable.
    int32_t size[2] = {width, height};
    if (archive.TransferBytes(size, sizeof(size)) && archive.IsReading()) {
        width = size[0];
        height = size[1];
    }
    archive.TransferInt32(charset);
    archive.TransferInt32(pitch);
    archive.TransferInt32(bold);
    archive.TransferInt32(italic);
    archive.EndObject();
}

void VokFont::CopyFrom(const VokFont& other)
{
    face = other.face;
    width = other.width;
    height = other.height;
    charset = other.charset;
    pitch = other.pitch;
    bold = other.bold;
    italic = other.italic;
}

bool VokFont::Equals(const VokFont& other) const
{
    return face == other.face && width == other.width && height == other.height &&
           charset == other.charset && pitch == other.pitch && bold == other.bold &&
           italic == other.italic;
}

VokText VokFont::Describe() const
{
    VokText text;
    // The default font gives "Courier New, 70, 140, ANSI, FIXED, NORMAL, NORMAL".
    text.Format(u"%s, %i, %i, ", face.CStr(), width, height);
    text.Append(VokText(charset == OEM_CHARSET ? u"OEM" : u"ANSI"));
    text.Append(VokText(pitch == FIXED_PITCH ? u", FIXED" : u", VARIABLE"));
    text.Append(VokText(bold ? u", BOLD" : u", NORMAL"));
    text.Append(VokText(italic ? u", ITALIC" : u", NORMAL"));
    return text;
}

wFont* VokFont::CreateFont(Display* display, double scale, int32_t outPrecision,
                           bool useDisplay) const
{
    int32_t weight = bold ? int32_t(FW_BOLD) : int32_t(FW_NORMAL);
    uint32_t flags = italic ? uint32_t(FontItalic) : 0u;
    SIZE size = {0, 0};
    if (display && useDisplay) {
        // A display without a DC is opened just for this calculation and closed again below; one
        // already painting is left open.
        bool scoped = !display->GetDC();
        if (scoped)
            display->BeginPaint();
        // Sizes are tenths of a point and an inch has 72 points, hence 720. At 96 dpi a height of
        // 140 gives 18.67, cut to 18 pixels.
        double x = width * double(display->GetDpiX()) / 720.0;
        double y = height * double(display->GetDpiY()) / 720.0;
        if (scale != 0 && scale != 1) {
            x /= scale;
            y /= scale;
        }
        // The origin is converted along with the size and subtracted, so an offset in the mapping
        // mode does not get into the font size.
        IntPoint points[2] = {IntPoint(int32_t(x), int32_t(y)), IntPoint(0, 0)};
        display->DPtoLP(points, 2);
        size.cx = points[0].x - points[1].x;
        size.cy = points[0].y - points[1].y;
        if (scoped)
            display->EndPaint();
    } else {
        size = FontSizeForDevice(width, height, display);
    }
    return new wFont(face.CStr(), size, weight, 0, pitch, flags, 0, 0, charset, outPrecision, 0,
                     0);
}
