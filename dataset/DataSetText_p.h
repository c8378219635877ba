// Appending strings and literals to the text buffers of the DATASET writers.
#ifndef ZTXML_DATASET_DATASETTEXT_P_H
#define ZTXML_DATASET_DATASETTEXT_P_H

#include <cstring>

#include "../foundation/DataBuffer.h"
#include "../foundation/RWEString.h"

inline void appendText(DataBuffer& out, const RWEString& text) {
  out.append(text.data(), text.length());
}

inline void appendText(DataBuffer& out, const char* text) { out.append(text, std::strlen(text)); }

#endif  // ZTXML_DATASET_DATASETTEXT_P_H
