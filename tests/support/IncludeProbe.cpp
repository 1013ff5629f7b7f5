// Compiled with one library's include folders only, to see which headers it can reach.
#include PROBE_HEADER
