// Built into every test of the sanitized build (PLENX_SANITIZE): options the
// sanitizer runtime reads before ASAN_OPTIONS, which can still override them.
//
// intercept_tls_get_addr=0: LeakSanitizer then no longer keeps its own record
// of the thread-local blocks that glibc allocates for libraries loaded with
// dlopen. Here that is only the driver stack: llvmpipe loads libLLVM, and
// libLLVM's block is made on the first shader compile. The runtime of GCC 12
// guesses a block's bounds from the 16 bytes before it whenever the block
// starts 16 bytes into a page, as glibc's own header once did. Under
// AddressSanitizer those bytes are the allocator's chunk header, and the
// guess becomes a range from a small number up to tens of gigabytes; the leak
// scan at exit reads it and dies with "Tracer caught signal 11" after every
// case has passed. Where the block lands varies from run to run, so some runs
// fail.
//
// Nothing of ours is lost to the scan: libplenx and the tests are linked, not
// loaded with dlopen, so their thread-locals sit in each thread's static TLS,
// which is still scanned. The blocks of loaded libraries stay roots too: they
// are allocated by the dynamic linker, and LeakSanitizer counts everything the
// dynamic linker allocates as reachable (use_ld_allocations, on by default).

#include <sanitizer/asan_interface.h>

// Exported from the executable, whatever visibility its own code is built
// with, so that the shared runtime finds it.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
