// Prints the control sequence table as a libFuzzer dictionary, so that the
// read target meets listed sequences and their near misses far more often than
// byte mutations alone would make them.
#include <stdio.h>

#include "../formats/ControlSequenceTable.h"

int main() {
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    printf("entry_%u=\"", i);
    for (uint32_t k = 0; k < ControlSequenceTable[i].Length; ++k) printf("\\x%02X", ControlSequenceTable[i].Bytes[k]);
    printf("\"\n");
  }
  return 0;
}
