// Built into every program of a sanitizer build: a fault stops the program at
// once, and leaks of the system's own libraries are left out (lsan.supp).

extern "C" const char* __asan_default_options() {
    return "detect_stack_use_after_return=1:strict_init_order=1";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" const char* __lsan_default_options() {
    return "suppressions=" FURROW_LSAN_SUPPRESSIONS;
}

// Libraries stay loaded until the end: the GL driver is unloaded when the
// window closes, and the leak report could then no longer tell its
// allocations from ours.
extern "C" int dlclose(void*) {
    return 0;
}
