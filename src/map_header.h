// The file operations of the map header patch: binary open, the positioned
// read and write, the entry made from an integer, and close all.
#ifndef VERSW_MAP_HEADER_H
#define VERSW_MAP_HEADER_H

#include <stdint.h>

#include "byte_string.h"
#include "runtime/failure.h"

namespace versw {

constexpr uint16_t entry_length = 4;

// The 4-byte buffer through which the version entry passes.
struct FieldBuffer {
    uint8_t bytes[entry_length];
};

// The 4-byte image of a 32-bit integer, least significant byte first.
struct LongBytes {
    uint8_t bytes[4];
};

// Every failure below raises its error number and does not return.
void binary_open(Text name, uint16_t file_number);
void positioned_read(uint16_t file_number, int32_t position, uint8_t* buffer, uint16_t length);
void positioned_write(uint16_t file_number, int32_t position, const uint8_t* buffer,
                      uint16_t length);
void close_all();

void set_entry_from_integer(int32_t value, FieldBuffer* field);
LongBytes long_to_bytes(int32_t value);
// Copies what fits and pads the rest with blanks.
void fixed_length_assign(const uint8_t* source, uint16_t source_length, uint8_t* destination,
                         uint16_t destination_length);

// The end sequence's close of every file still open.
void close_open_files();
// No file is open; used by the start sequence.
void reset_open_files();
bool is_file_open(uint16_t file_number);

}  // namespace versw

#endif
