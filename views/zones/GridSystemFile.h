// Grid-system files (.cil): a ceiling grid system and its module size kept
// apart from any zone, to be loaded into another zone's definition.
#ifndef VOK_VIEWS_ZONES_GRIDSYSTEMFILE_H
#define VOK_VIEWS_ZONES_GRIDSYSTEMFILE_H

class ZoneDefinition;

// Writes the module size and the grid system (mappings, tile gap, trim
// style); false when the stream reported an error (the old file stays).
bool WriteGridSystemFile(const char16_t* path, const ZoneDefinition& definition);
// Takes the module size and merges the grid system into the definition;
// false, the definition as it was, when the file cannot be read whole. The
// stream reports its errors to the user unless quiet.
bool ReadGridSystemFile(const char16_t* path, ZoneDefinition& definition, bool quiet);

#endif
