// fontconfig keeps what it allocates while parsing its configuration for the life of the
// process; the leak checker of sanitizer builds is told to ignore it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
