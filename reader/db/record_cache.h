// Decoded text records of the open Bible, kept so that moving about the text
// decodes each record once. The entries belong to one file, recognised by its
// path and its stamp (size, modification time, inode): a file that changed or
// disappeared drops them all, and its records are read from the disk again.
#pragma once

class ReadingStateSlot;

#include <cstddef>

// Copies record `record` of the file at `path` into text (16380 bytes, zeros
// after the record's text) when it is kept and the file is unchanged.
bool RecordCacheLoad(const char* path, int record, char* text);
// Keeps a decoded record (text holds 16380 bytes).
void RecordCacheStore(const char* path, int record, const char* text);
void ResetRecordCache();

// Marks the start of one reader operation (a go-to, a scroll): the file's stamp
// is checked once per operation rather than at every record.
void BeginTextOperation();

// Exchanges the kept records (one file's) with the slot's.
void SwapRecordCacheReadingState(ReadingStateSlot& slot);
