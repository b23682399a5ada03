#pragma once
#include <stdio.h>
#include <stdlib.h>

// FUZZ_CHECK for the file readers' targets, which link none of the frame.
#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : (fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition), abort()))
