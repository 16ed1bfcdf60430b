// A pointer for the compositor under test, driven by lines on stdin:
//   m X Y    move to screen point (X, Y)
//   p / s    press / release the left button
//   e MS     wait MS milliseconds
// Each event is one frame, sent at once. Ends at end of input, after a
// round trip, so that everything sent has reached the compositor.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#define BOTON_IZQUIERDO 0x110 /* BTN_LEFT */

// Both are filled in by the registry callback during the first round trip. asiento may stay NULL:
// the protocol lets a virtual pointer be created without a seat.
static struct zwlr_virtual_pointer_manager_v1* gestor;
static struct wl_seat* asiento;
// Size of an output's current mode, used as the extent of absolute motion. Zero means that no mode
// has arrived yet.
static unsigned ancho, alto;

static void salida_geometria(void* d, struct wl_output* o, int32_t x, int32_t y, int32_t pw, int32_t ph,
                             int32_t sub, const char* marca, const char* modelo, int32_t giro) {
    (void)d, (void)o, (void)x, (void)y, (void)pw, (void)ph, (void)sub, (void)marca, (void)modelo, (void)giro;
}
static void salida_modo(void* d, struct wl_output* o, uint32_t banderas, int32_t w, int32_t h, int32_t r) {
    (void)d, (void)o, (void)r;
    // An output may announce several modes; only the one flagged as current describes what is
    // shown.
    if (banderas & WL_OUTPUT_MODE_CURRENT) ancho = (unsigned)w, alto = (unsigned)h;
}
static void nada_o(void* d, struct wl_output* o) { (void)d, (void)o; }
static void escala_o(void* d, struct wl_output* o, int32_t f) { (void)d, (void)o, (void)f; }
// The callbacks that do nothing still have to be there, because libwayland aborts when an event
// arrives for a NULL listener entry.
static const struct wl_output_listener oyente_salida = {
    .geometry = salida_geometria, .mode = salida_modo, .done = nada_o, .scale = escala_o};

static void global(void* d, struct wl_registry* r, uint32_t nombre, const char* interfaz, uint32_t version) {
    (void)d, (void)version;
    if (strcmp(interfaz, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        gestor = wl_registry_bind(r, nombre, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interfaz, wl_seat_interface.name) == 0 && !asiento)
        asiento = wl_registry_bind(r, nombre, &wl_seat_interface, 1);
    else if (strcmp(interfaz, wl_output_interface.name) == 0 && ancho == 0) {
        struct wl_output* o = wl_registry_bind(r, nombre, &wl_output_interface, 1);
        wl_output_add_listener(o, &oyente_salida, NULL);
    }
}
static void global_quitado(void* d, struct wl_registry* r, uint32_t nombre) { (void)d, (void)r, (void)nombre; }
static const struct wl_registry_listener oyente_registro = {.global = global, .global_remove = global_quitado};

static uint32_t ahora_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Milliseconds from an arbitrary start, cut to 32 bits, so the value wraps after about 49.7
    // days.
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(void) {
    struct wl_display* pantalla = wl_display_connect(NULL);
    if (!pantalla) {
        fprintf(stderr, "puntero_virtual: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registro = wl_display_get_registry(pantalla);
    wl_registry_add_listener(registro, &oyente_registro, NULL);
    // The first round trip delivers the globals, and the callback binds them. The output bound
    // there sends its mode only afterwards, so the second is needed before ancho and alto can be
    // checked.
    wl_display_roundtrip(pantalla);
    wl_display_roundtrip(pantalla);
    if (!gestor || ancho == 0) {
        fprintf(stderr, "puntero_virtual: the compositor offers no virtual pointer or no output\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* puntero = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(gestor, asiento);
    char linea[128];
    while (fgets(linea, sizeof linea, stdin)) {
        int x, y, ms;
        if (sscanf(linea, "m %d %d", &x, &y) == 2) {
            // The request takes unsigned coordinates; a negative one would turn into a huge value
            // when cast.
            if (x < 0) x = 0;
            if (y < 0) y = 0;
            // The position is sent relative to the extent: "m 960 540" on a 1920x1080 output means
            // the middle.
            zwlr_virtual_pointer_v1_motion_absolute(puntero, ahora_ms(), (uint32_t)x, (uint32_t)y, ancho, alto);
        } else if (linea[0] == 'p' || linea[0] == 's') {
            zwlr_virtual_pointer_v1_button(puntero, ahora_ms(), BOTON_IZQUIERDO,
                                           linea[0] == 'p' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                           : WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (sscanf(linea, "e %d", &ms) == 1) {
            // 1500 ms splits into 1 s and 500000000 ns, since nanosleep wants tv_nsec below one
            // second. Nothing was sent, so continue passes over the frame.
            struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
            nanosleep(&t, NULL);
            continue;
        } else {
            continue;
        }
        // The frame marks the preceding request as complete. The flush is needed because requests
        // otherwise sit in the client's buffer while fgets or nanosleep blocks.
        zwlr_virtual_pointer_v1_frame(puntero);
        wl_display_flush(pantalla);
    }
    // Returns once the compositor has handled the earlier requests, so the pointer is not
    // destroyed before then.
    wl_display_roundtrip(pantalla);
    zwlr_virtual_pointer_v1_destroy(puntero);
    wl_display_roundtrip(pantalla);
    wl_display_disconnect(pantalla);
    return 0;
}
