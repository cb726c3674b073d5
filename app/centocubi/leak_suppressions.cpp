// Built into the game only under the sanitizers. When the display cannot be
// reached, the system's windowing library gives up after its message-bus
// client has allocated a buffer it never frees: that leak is the system
// library's, not the game's, and would fail every sanitized run without a display.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
