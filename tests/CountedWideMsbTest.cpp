// Strings after a two-byte big-endian count.
