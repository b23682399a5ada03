// Messages closed by a zero byte.
