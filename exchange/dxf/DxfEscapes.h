// The DXF form of characters a drawing's 8-bit texts cannot hold: a
// backslash, "U+" and the character's code in hexadecimal.
#ifndef VOK_EXCHANGE_DXF_DXFESCAPES_H
#define VOK_EXCHANGE_DXF_DXFESCAPES_H

#include "core/VokText.h"

// Every character above 255 becomes "\U+" and its code in upper-case
// hexadecimal without leading zeros.
VokText DxfEncodeEscapes(const VokText& text);
// Every "\U+" followed by one to four hexadecimal digits becomes the
// character of that code; anything else stays as it is.
VokText DxfDecodeEscapes(const VokText& text);

#endif
