// Runtime options of the sanitizer builds, compiled into every test program so that a plain
// ctest run in build/asan or build/tsan (and the test discovery at build time) checks the same
// way as ./build.sh does. Options given in the environment still take precedence.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C"
{
 #if defined(__SANITIZE_ADDRESS__)
// Use-after-return and initialisation-order checks catch faults the defaults let pass.
const char* __asan_default_options()
{
    return "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1";
}

const char* __lsan_default_options()
{
    return "suppressions=" TESSARINE_SANITIZER_SUPPRESSIONS_DIR "/lsan.supp:print_suppressions=0";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
 #endif

 #if defined(__SANITIZE_THREAD__)
const char* __tsan_default_options()
{
    return "suppressions=" TESSARINE_SANITIZER_SUPPRESSIONS_DIR "/tsan.supp:print_suppressions=0:halt_on_error=1:second_deadlock_stack=1";
}
 #endif
}

#endif
