// Helpers that prepare the target reference (readerState.CurrRef and its
// flags) before a go-to, and keep the shown position in step with the text.
#pragma once

void ResetTargetFlags();
bool SetTargetFromText(const char* text);
void NormalizeTarget();
void ShownFromLabel(const char* label);

void ResetTargetHelpers();
