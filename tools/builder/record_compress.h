// The two record compressions of a text database: PalmDoc (LZ77 with literal
// runs, space pairs and back references of up to 2047 bytes) and a zlib stream
// made with a 16-kilobyte window, which is what the reader inflates with.
#pragma once

#include <string>
#include <string_view>

// Standard PalmDoc compression of one record. Each record is compressed on its
// own: no back reference reaches outside it.
std::string PalmDocCompress(std::string_view text);

// A zlib stream (with its header) of the text, window bits 14, memory level 8.
// False only when zlib fails.
bool ZlibCompressRecord(std::string_view text, std::string* out);
