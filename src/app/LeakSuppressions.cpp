// Built into the program only when it runs under LeakSanitizer: allocations that system
// libraries keep until the process ends and free never, which the sanitizer would report as
// leaks of ours at every exit. Each names the library's own frame, and says why.
extern "C" const char* __lsan_default_suppressions()
{
    // D-Bus and fontconfig keep their caches and connections for the life of the process.
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n"
           // Qt 6.8's xcb platform asks the desktop portal for its Screenshot version at start-up
           // through a QDBusPendingCallWatcher that deletes itself only when the answer comes.
           // Without a session bus no answer ever comes, and the watcher stays (344 bytes with
           // its private data and its connection, which the sanitizer then finds through it).
           "leak:QGenericUnixServices::QGenericUnixServices\n"
           // PipeWire 1.4 (Debian 13; 0.3 makes the mix later and has none to lose) frees a
           // stream's port mix (152 bytes and its 1,536-byte buffer list) only once the server
           // has sent the stream its transport: a stream ended before that (a share given up, or
           // Lupix ended during its first frames) leaves them, through no pointer of ours.
           // PipeWire's own sources mend it ("client-node: clear mix when clearing the node")
           // after every release so far.
           "leak:pw_core_export\n";
}
