// Leaks of third-party libraries that the leak checker of sanitizer builds is told to ignore;
// every test program is linked with this file.
//
// - fontconfig keeps what it allocates while parsing its configuration for the life of the
//   process.
// - SDL's WAV reader loses a small block when it gives up on a damaged file, which the audio
//   tests load on purpose. SDL is built without frame pointers, so the leak is seen through
//   Mix_LoadWAV only where the slow unwinder is on (the audio tests turn it on).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:Mix_LoadWAV\n";
}
