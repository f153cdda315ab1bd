// Built into the program only when it runs under LeakSanitizer: allocations that system
// libraries keep until the process ends and free never, which the sanitizer would report as
// leaks of ours at every exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}
