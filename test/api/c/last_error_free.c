/* A C caller of the error functions, compiled as C99: it takes the last
 * error text and releases it with free, as the header tells C callers to. */
#include <plenx.h>

#include <stdlib.h>
#include <string.h>

/* Copies the last error text into `out` (at most `capacity` - 1 characters)
 * and frees the library's copy. Returns the length the library reported, or
 * -1 when it handed out no text. */
int plenx_take_last_error_in_c(char* out, int capacity) {
    char* message = NULL;
    int length = 0;
    pn_get_last_error(&message, &length);
    if (!message) return -1;
    if (capacity > 0) {
        strncpy(out, message, (size_t)capacity - 1);
        out[capacity - 1] = '\0';
    }
    free(message);
    return length;
}

/* With a null length the library always hands out an array, "" when it has
 * no text; it is freed the same way. Returns its string length. */
int plenx_take_last_error_no_length_in_c(void) {
    char* message = NULL;
    int length;
    pn_get_last_error(&message, NULL);
    if (!message) return -1;
    length = (int)strlen(message);
    free(message);
    return length;
}
