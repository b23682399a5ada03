#pragma once
#include <stdint.h>

// The most payload bytes a counted string is written with: 255 characters, what
// one count byte can say. Longer payloads are cut, silently.
const uint32_t MaxEncodedBytes = 510;
