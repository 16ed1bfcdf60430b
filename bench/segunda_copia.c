/* Start-up of two builds of the program taking turns, and how long a second
 * start on the settings of a copy that runs takes to end. All in this one
 * process, on the X display of DISPLAY:
 *   segunda_copia ANTES DESPUES RUNS
 * ANTES and DESPUES are folders, each holding a program `morvane` (and no
 * settings file: the defaults). For each run, each program in turn is
 * started and timed until both of its 150x40 windows are viewable, then
 * killed. Then, RUNS times, DESPUES is started, and once its windows show,
 * started again from the same folder: that second start is timed until it
 * ends, its exit status checked and that it added no window.
 * Prints the medians and every run, in milliseconds. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define ANCHO 150
#define ALTO 40
#define LIMITE_MS 30000.0

static int ignorar(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; } /* windows come and go */

static int contar(Display *d, Window w) {
    Window raiz, padre, *hijos = NULL;
    unsigned n = 0;
    int total = 0;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == ANCHO && a.height == ALTO) total++;
    if (!XQueryTree(d, w, &raiz, &padre, &hijos, &n)) return total;
    for (unsigned i = 0; i < n; i++) total += contar(d, hijos[i]);
    if (hijos) XFree(hijos);
    return total;
}

static double ahora_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void dormir_ms(long ms) { nanosleep(&(struct timespec){.tv_sec = ms / 1000, .tv_nsec = (ms % 1000) * 1000000L}, NULL); }

static pid_t lanzar(const char *carpeta) {
    const pid_t hijo = fork();
    if (hijo == 0) {
        setpgid(0, 0);
        if (chdir(carpeta) != 0) _exit(126);
        execl("./morvane", "./morvane", (char *)NULL);
        _exit(127);
    }
    setpgid(hijo, hijo);
    return hijo;
}

static void acabar(Display *d, pid_t p) {
    kill(-p, SIGKILL);
    waitpid(p, NULL, 0);
    for (int i = 0; i < 5000 && contar(d, DefaultRootWindow(d)) > 0; i++) dormir_ms(2);
}

/* Milliseconds until n windows show, or -1. */
static double hasta_ventanas(Display *d, double t0, int n) {
    while (ahora_ms() - t0 < LIMITE_MS) {
        if (contar(d, DefaultRootWindow(d)) >= n) return ahora_ms() - t0;
        dormir_ms(1);
    }
    return -1;
}

static int comparar(const void *a, const void *b) {
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double mediana(const double *v, int n) {
    double *c = malloc(n * sizeof *c);
    memcpy(c, v, n * sizeof *c);
    qsort(c, n, sizeof *c, comparar);
    const double m = c[(n - 1) / 2];
    free(c);
    return m;
}

static void fila(const char *nombre, const double *v, int n) {
    printf("%-40s %8.1f   ", nombre, mediana(v, n));
    for (int i = 0; i < n; i++) printf(" %.1f", v[i]);
    printf("\n");
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s ANTES DESPUES RUNS\n", argv[0]);
        return 2;
    }
    const char *carpetas[2] = {argv[1], argv[2]};
    const int n = atoi(argv[3]);
    Display *d = XOpenDisplay(NULL);
    if (!d || n < 1) return 2;
    XSetErrorHandler(ignorar);
    double *arranque[2] = {calloc(n, sizeof(double)), calloc(n, sizeof(double))};
    double *segunda = calloc(n, sizeof(double));

    for (int k = 0; k < 2; k++) acabar(d, lanzar(carpetas[k])); /* files into the page cache */
    for (int i = 0; i < n; i++) {
        for (int k = 0; k < 2; k++) {
            const double t0 = ahora_ms();
            const pid_t p = lanzar(carpetas[k]);
            arranque[k][i] = hasta_ventanas(d, t0, 2);
            acabar(d, p);
        }
    }
    int fallos = 0;
    for (int i = 0; i < n; i++) {
        const pid_t primera = lanzar(carpetas[1]);
        if (hasta_ventanas(d, ahora_ms(), 2) < 0) fallos++;
        dormir_ms(300);
        /* Each cover counts with its inner windows of the same size. */
        const int vistas = contar(d, DefaultRootWindow(d));
        const double t0 = ahora_ms();
        const pid_t p = lanzar(carpetas[1]);
        int estado = 0;
        waitpid(p, &estado, 0);
        segunda[i] = ahora_ms() - t0;
        dormir_ms(300);
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || contar(d, DefaultRootWindow(d)) != vistas) fallos++;
        acabar(d, primera);
    }
    printf("%-40s %8s    runs\n", "", "median");
    fila("start to both windows, before (ms)", arranque[0], n);
    fila("start to both windows, after (ms)", arranque[1], n);
    fila("second start to its end, after (ms)", segunda, n);
    if (fallos) printf("%d runs went wrong (no windows, a status other than 0, or windows added)\n", fallos);
    XCloseDisplay(d);
    return fallos ? 1 : 0;
}
