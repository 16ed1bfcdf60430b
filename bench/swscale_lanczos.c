/* Times libswscale's SWS_LANCZOS on raw RGBA, for comparison with our
 * resampler.  swscale_lanczos IN.raw WIDTH HEIGHT NEW_WIDTH NEW_HEIGHT OUT.raw
 * prints "resample_ms: X" (median of the repeats) and writes the last result. */
#include <libswscale/swscale.h>
#include <libavutil/pixfmt.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double ahora_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int por_valor(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    /* Gives 1, 0 or -1. Returning x - y as an int would cut a gap of 0.3 ms to 0 and call the two
       times equal. */
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc != 7) {
        fprintf(stderr, "usage: %s IN.raw W H NEW_W NEW_H OUT.raw\n", argv[0]);
        return 2;
    }
    int w = atoi(argv[2]), h = atoi(argv[3]), nw = atoi(argv[4]), nh = atoi(argv[5]);
    /* Four bytes per pixel. The cast comes first so that the whole product is computed in size_t,
       not in int. */
    size_t n = (size_t)w * h * 4, nn = (size_t)nw * nh * 4;
    unsigned char* in = malloc(n);
    unsigned char* out = malloc(nn);
    FILE* f = fopen(argv[1], "rb");
    if (!f || fread(in, 1, n, f) != n) return 1;
    fclose(f);

    struct SwsContext* c =
        sws_getContext(w, h, AV_PIX_FMT_RGBA, nw, nh, AV_PIX_FMT_RGBA, SWS_LANCZOS, NULL, NULL, NULL);
    if (!c) return 1;
    const uint8_t* src[4] = {in, NULL, NULL, NULL};
    /* Packed RGBA lies in one plane, so only the first pointer and stride are set. Rows follow
       each other without padding, as in the raw files. */
    int src_paso[4] = {w * 4, 0, 0, 0};
    uint8_t* dst[4] = {out, NULL, NULL, NULL};
    int dst_paso[4] = {nw * 4, 0, 0, 0};

    double tiempos[200];
    int k = 0;
    double inicio = ahora_ms();
    /* At least 5 runs, then more until a second has passed or the array is full: at 400 ms a run
       it stops after 5, at 1 ms after 200. */
    while (k < 5 || (k < 200 && ahora_ms() - inicio < 1000)) {
        double t0 = ahora_ms();
        sws_scale(c, src, src_paso, 0, h, dst, dst_paso);
        tiempos[k++] = ahora_ms() - t0;
    }
    qsort(tiempos, k, sizeof(double), por_valor);
    /* Middle of the sorted times: index 2 for 5 runs, the mean of indexes 2 and 3 for 6. */
    printf("resample_ms: %.3f\n", k % 2 ? tiempos[k / 2] : (tiempos[k / 2 - 1] + tiempos[k / 2]) / 2);
    f = fopen(argv[6], "wb");
    if (!f || fwrite(out, 1, nn, f) != nn) return 1;
    fclose(f);
    sws_freeContext(c);
    return 0;
}
