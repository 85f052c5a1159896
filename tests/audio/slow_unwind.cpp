// In sanitizer builds the audio tests follow allocations through SDL's own code (built without
// frame pointers) with the slow unwinder, so that the known leak of SDL's WAV reader on a
// damaged file is recognised by its suppression (tests/leak_suppressions.cpp) and nothing else
// is hidden. Other builds never call this.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
