// What the system libraries under Qt allocate once and keep for the life of
// the process is not the program's: the font library's caches and, on an X
// server, the session bus connection. The leak checker of the sanitizer build
// is told so, in every program that opens windows.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
