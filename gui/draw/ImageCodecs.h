// PNG and JPEG coding in memory through the system's libpng and libjpeg.
// Pixels are rows of blue, green and red bytes, top row first, unpadded.
// Sizes read from the data are checked before anything is allocated.
#ifndef VOK_GUI_IMAGECODECS_H
#define VOK_GUI_IMAGECODECS_H

#include <cstdint>

class ByteBuffer;

// Largest picture the codecs take: sides up to 32767, pixels up to 64 Mi.
const int32_t ImageCodecMaxSide = 32767;
const uint64_t ImageCodecMaxPixels = uint64_t(64) << 20;

// Transparent parts are laid over the background (0xRRGGBB).
bool DecodePngImage(const uint8_t* data, uint64_t size, uint32_t background, ByteBuffer& pixels,
                    int32_t& width, int32_t& height);
// A file that ends early fails.
bool DecodeJpegImage(const uint8_t* data, uint64_t size, ByteBuffer& pixels, int32_t& width,
                     int32_t& height);
// With a colour map (blue, green, red triples) the picture is written as
// one index byte per pixel; otherwise from the pixels.
bool EncodePngImage(const uint8_t* pixels, const uint8_t* indexes, const uint8_t* colourMap,
                    int32_t colours, int32_t width, int32_t height, ByteBuffer& out);
// quality 1 to 100.
bool EncodeJpegImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t quality,
                     ByteBuffer& out);

#endif
