/* Compiled as strict C99 by the build: the public header must stay C. */
#include <plenx.h>

int plenx_header_c99_check(void) {
    pn_err err = PN_SUCCESS;
    pn_window window = NULL;
    (void)window;
    return (int)err + (int)sizeof(pn_chart_type) + (int)PN_CMAP_VIRIDIS;
}
