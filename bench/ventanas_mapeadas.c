/* Starts a command in a process group of its own and prints the
 * milliseconds from the start until N windows of W x H pixels are viewable
 * on the X display (after those of an earlier run are gone); then kills
 * the group. Prints "timeout" and exits 1 when
 * that does not happen within LIMITE_MS. With -m first, also prints the
 * command's peak resident memory up to then (VmHWM, KiB), half a second
 * after the windows showed, so that what mapping them costs is counted.
 *   ventanas_mapeadas [-m] W H N LIMITE_MS command [args...]
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int ignorar(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }  /* windows come and go */

static int contar(Display *d, Window w, int ancho, int alto) {
    Window raiz, padre, *hijos = NULL;
    unsigned n = 0;
    int total = 0;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == ancho && a.height == alto)
        total++;
    if (!XQueryTree(d, w, &raiz, &padre, &hijos, &n)) return total;
    for (unsigned i = 0; i < n; i++) total += contar(d, hijos[i], ancho, alto);
    if (hijos) XFree(hijos);
    return total;
}

static double ms_desde(const struct timespec *t0) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (t.tv_sec - t0->tv_sec) * 1e3 + (t.tv_nsec - t0->tv_nsec) / 1e6;
}

/* Peak resident memory of a process in KiB, or -1. */
static long pico_kib(pid_t pid) {
    char ruta[64], linea[256];
    long kib = -1;
    snprintf(ruta, sizeof ruta, "/proc/%d/status", (int)pid);
    FILE *f = fopen(ruta, "r");
    if (!f) return -1;
    while (fgets(linea, sizeof linea, f))
        if (sscanf(linea, "VmHWM: %ld", &kib) == 1) break;
    fclose(f);
    return kib;
}

int main(int argc, char **argv) {
    const int memoria = argc > 1 && strcmp(argv[1], "-m") == 0;
    if (memoria) { argc--; argv++; }
    if (argc < 6) {
        fprintf(stderr, "usage: %s W H N LIMITE_MS command [args...]\n", argv[0]);
        return 2;
    }
    const int ancho = atoi(argv[1]), alto = atoi(argv[2]), n = atoi(argv[3]), limite = atoi(argv[4]);
    Display *d = XOpenDisplay(NULL);
    if (!d) { fprintf(stderr, "no display\n"); return 2; }
    XSetErrorHandler(ignorar);
    /* The windows of a run just killed can outlive it for a moment. */
    for (int i = 0; i < 5000 && contar(d, DefaultRootWindow(d), ancho, alto) > 0; i++)
        nanosleep(&(struct timespec){.tv_nsec = 2000000}, NULL);

    struct timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t hijo = fork();
    if (hijo == 0) {
        setpgid(0, 0);
        execvp(argv[5], argv + 5);
        _exit(127);
    }
    setpgid(hijo, hijo);
    int r = 1;
    while (ms_desde(&t0) < limite) {
        if (contar(d, DefaultRootWindow(d), ancho, alto) >= n) {
            const double ms = ms_desde(&t0);
            if (memoria) {
                nanosleep(&(struct timespec){.tv_nsec = 500000000}, NULL);
                printf("%.0f %ld\n", ms, pico_kib(hijo));
            } else {
                printf("%.0f\n", ms);
            }
            r = 0;
            break;
        }
        nanosleep(&(struct timespec){.tv_nsec = 2000000}, NULL);
    }
    if (r) printf("timeout\n");
    kill(-hijo, SIGKILL);
    waitpid(hijo, NULL, 0);
    XCloseDisplay(d);
    return r;
}
