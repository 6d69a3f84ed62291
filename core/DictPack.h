// Reading of dictionary-packed data blocks: an old compact form of stored
// object streams (zero runs and common byte sequences replaced by short codes).
#ifndef VOK_CORE_DICTPACK_H
#define VOK_CORE_DICTPACK_H

#include <cstdint>

// Unpacks a block of size bytes (header included). On success returns a new
// program-heap block (free it with VokHeap::Free) and sets size to the
// unpacked length. Returns null and leaves size unchanged for a null block and
// for a damaged one (short header, negative length, or a length the data
// cannot supply).
uint8_t* UnpackBlock(const void* block, int32_t& size);

#endif
