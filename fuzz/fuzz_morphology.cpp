// Fuzz target: the input as a word tag of a parsed Greek text ("V-3SPAI,lego"),
// decoded directly and through the tag list. The first byte picks the line
// width (signed) and the tag index; the rest is copied into a buffer of exactly
// its length and a terminator, so a read past the terminator is seen.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "reader/lang/morphology.h"
#include "reader/lang/tagged_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  int width = static_cast<int8_t>(data[0]);
  char* text = static_cast<char*>(std::malloc(size));
  std::memcpy(text, data + 1, size - 1);
  text[size - 1] = 0;

  MorphDescribeText(text);
  MorphLexicalFormText(text);
  MorphCodeBracketedText(text);
  MorphDescriptionLine1Text(text, width);
  MorphDescriptionLine2Text(text, width);
  MorphDescriptionLine1Text(text, 45);
  MorphDescriptionLine2Text(text, 45);

  TagListClear();
  TagListAdd(text, -1, 1);
  int index = data[0] & 1 ? 0 : width;
  MorphDescribe(index);
  MorphLexicalForm(index);
  MorphCodeBracketed(index);
  MorphDescriptionLine1(index, width);
  MorphDescriptionLine2(index, width);

  std::free(text);
  return 0;
}
