// The 256 colours of the drawing palette by number, shared by the DWG
// library and the program's entity readers.
#ifndef VOK_EXCHANGE_ENTITY_ENTITYPALETTE_H
#define VOK_EXCHANGE_ENTITY_ENTITYPALETTE_H

#include <cstdint>

// 0 gives black; numbers outside 0 to 255 give white.
void EntityPaletteColour(int index, uint8_t& red, uint8_t& green, uint8_t& blue);
// The first of the palette colours 1 to 255 nearest to the colour.
int32_t EntityNearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue);

#endif
