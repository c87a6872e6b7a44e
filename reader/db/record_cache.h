// Decoded text records of the open Bible, kept so that moving about the text
// decodes each record once. The entries belong to one file, recognised by its
// path and its stamp (size, modification time, inode): a file that changed or
// disappeared drops them all, and its records are read from the disk again.
//
// A reader about to go through many records in order (a search through the
// text) starts a read-ahead: a second thread decodes the records that come
// next while the reader works on the one it has, and the reader decodes too
// when it gets ahead or would wait, so that both processor cores share the
// decoding. What the read-ahead decoded is taken from here as if it had been
// kept.
#pragma once

class ReadingStateSlot;

#include <cstddef>
#include <cstdint>

struct TextDbHeader;

// Copies record `record` of the file at `path` into text (16380 bytes, zeros
// after the record's text) when it is kept (or decoded ahead) and the file is
// unchanged.
bool RecordCacheLoad(const char* path, int record, char* text);
// Keeps a decoded record (text holds 16380 bytes).
void RecordCacheStore(const char* path, int record, const char* text);
void ResetRecordCache();

// Marks the start of one reader operation (a go-to, a scroll): the file's stamp
// is checked once per operation rather than at every record.
void BeginTextOperation();

// Exchanges the kept records (one file's) with the slot's.
void SwapRecordCacheReadingState(ReadingStateSlot& slot);
// Starts decoding records first..last of the open Bible at path (compression
// 2 or 4, the header's character map) on a second thread, unless a
// read-ahead of this file already holds or decodes first. The file is read
// whole, once; a record it cannot give (a damaged entry, a failed decode) is
// left to the reader's own read, which reports it.
void StartRecordReadAhead(const char* path, int compression, const TextDbHeader& header, int first, int last);
// Record decoding shared by the reader and the read-ahead: text gets 16380
// bytes, the record's text then zeros. False when the record does not decode.
// *textEnd, when asked, gets a length past which text holds only zeros.
bool DecodeTextRecord(int compression, const TextDbHeader& header, const uint8_t* raw, size_t length, char* text,
                      size_t* textEnd = nullptr);
