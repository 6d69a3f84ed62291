// EntityFileSource: an entity file opened for the readers: read whole into
// memory when it is small enough, else streamed in blocks; deleted after
// reading when asked.
#ifndef VOK_EXCHANGE_IMPORT_ENTITYFILEREADER_H
#define VOK_EXCHANGE_IMPORT_ENTITYFILEREADER_H

#include <cstdint>

#include "exchange/entity/EntityRecords.h"

class EntityFileSource
{
public:
    EntityFileSource(const char16_t* path, uint64_t memoryLimit);
    ~EntityFileSource();
    EntityFileSource(const EntityFileSource&) = delete;
    EntityFileSource& operator=(const EntityFileSource&) = delete;

    bool IsOpen() const { return m_open; }
    EntityStream& Stream() { return m_stream; }
    uint64_t Size() const { return m_size; }
    // Reads the next record: its header and the record of its kind (a bare
    // record for kinds not wanted). Null at the end of the file.
    Entity_Base* Next(Entity_Base& header, uint32_t wanted);
    // Deletes the file (after closing it).
    void DeleteEntityFile();

private:
    EntityStream m_stream;
    uint8_t* m_block;
    uint64_t m_size;
    bool m_open;
    char16_t m_path[EntityStream::PathCapacity];
};

#endif
