/* A slow disk for tests: a FUSE file system that passes every call through
 * to a folder and makes chosen calls wait first, as a cheap USB stick takes
 * its time to flush and to rename.
 *
 *   disco_lento [--fsync=MS] [--rename=MS] [--write=MS] [--flush=MS]
 *               [--release=MS] [--ajustes=FILE] [FUSE options] FOLDER MOUNTPOINT
 *
 * Each delay may also come from the environment (DISCO_LENTO_FSYNC and so
 * on); the command line wins. With --ajustes, FILE (outside the mount) is
 * read again before every call that may wait, so a test can change the
 * delays while the disk is mounted: lines "CALL MS", such as "fsync 600"; a
 * call it does not name keeps the delay given at start, and a missing file
 * changes nothing.
 *
 * It always runs in the foreground and unmounts whenever it ends, even when
 * killed (auto_unmount leaves fusermount3 watching); as root it mounts with
 * allow_other, so programs of any user, Wine's included, see the files. */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

enum llamada { FSYNC, RENAME, WRITE, FLUSH, RELEASE, LLAMADAS };
static const char* const NOMBRES[LLAMADAS] = {"fsync", "rename", "write", "flush", "release"};

struct opciones {
    unsigned retraso[LLAMADAS];
    const char* ajustes;
};
static struct opciones opc;
/* The folder that is passed through, opened once: every path of a call is
 * taken relative to it. */
static int raiz = -1;

static const struct fuse_opt ESPEC[] = {
    {"--fsync=%u", offsetof(struct opciones, retraso[FSYNC]), 0},
    {"--rename=%u", offsetof(struct opciones, retraso[RENAME]), 0},
    {"--write=%u", offsetof(struct opciones, retraso[WRITE]), 0},
    {"--flush=%u", offsetof(struct opciones, retraso[FLUSH]), 0},
    {"--release=%u", offsetof(struct opciones, retraso[RELEASE]), 0},
    {"--ajustes=%s", offsetof(struct opciones, ajustes), 0},
    FUSE_OPT_END};

static unsigned retraso_de(enum llamada c) {
    unsigned ms = opc.retraso[c];
    if (!opc.ajustes) return ms;
    FILE* f = fopen(opc.ajustes, "r");
    if (!f) return ms;
    char nombre[32];
    unsigned valor;
    while (fscanf(f, "%31s %u", nombre, &valor) == 2)
        if (strcmp(nombre, NOMBRES[c]) == 0) ms = valor;
    fclose(f);
    return ms;
}

static void esperar(enum llamada c) {
    unsigned ms = retraso_de(c);
    if (ms == 0) return;
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

/* "/a/b" as a path relative to the folder; "/" is the folder itself. */
static const char* rel(const char* ruta) { return ruta[1] ? ruta + 1 : "."; }

static int fallo(int r) { return r < 0 ? -errno : r; }

static void* iniciar(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    (void)conn;
    /* No cache of names or attributes: a file changed in the folder behind
     * the mount's back is seen at once. */
    cfg->use_ino = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    return NULL;
}

static int d_getattr(const char* ruta, struct stat* st, struct fuse_file_info* fi) {
    if (fi) return fallo(fstat((int)fi->fh, st));
    return fallo(fstatat(raiz, rel(ruta), st, AT_SYMLINK_NOFOLLOW));
}

static int d_access(const char* ruta, int modo) { return fallo(faccessat(raiz, rel(ruta), modo, 0)); }

static int d_readlink(const char* ruta, char* buf, size_t n) {
    ssize_t r = readlinkat(raiz, rel(ruta), buf, n - 1);
    if (r < 0) return -errno;
    buf[r] = '\0';
    return 0;
}

static int d_readdir(const char* ruta, void* buf, fuse_fill_dir_t llenar, off_t desde,
                     struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)desde;
    (void)fi;
    (void)flags;
    int fd = openat(raiz, rel(ruta), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -errno;
    DIR* d = fdopendir(fd);
    if (!d) {
        int e = errno;
        close(fd);
        return -e;
    }
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        struct stat st = {0};
        st.st_ino = e->d_ino;
        st.st_mode = (mode_t)DTTOIF(e->d_type);
        if (llenar(buf, e->d_name, &st, 0, 0)) break;
    }
    closedir(d);
    return 0;
}

static int d_mknod(const char* ruta, mode_t modo, dev_t dev) {
    return fallo(mknodat(raiz, rel(ruta), modo, dev));
}
static int d_mkdir(const char* ruta, mode_t modo) { return fallo(mkdirat(raiz, rel(ruta), modo)); }
static int d_unlink(const char* ruta) { return fallo(unlinkat(raiz, rel(ruta), 0)); }
static int d_rmdir(const char* ruta) { return fallo(unlinkat(raiz, rel(ruta), AT_REMOVEDIR)); }
static int d_symlink(const char* destino, const char* ruta) {
    return fallo(symlinkat(destino, raiz, rel(ruta)));
}
static int d_link(const char* de, const char* a) { return fallo(linkat(raiz, rel(de), raiz, rel(a), 0)); }

static int d_rename(const char* de, const char* a, unsigned int flags) {
    esperar(RENAME);
    if (flags) return fallo(renameat2(raiz, rel(de), raiz, rel(a), flags));
    return fallo(renameat(raiz, rel(de), raiz, rel(a)));
}

static int d_chmod(const char* ruta, mode_t modo, struct fuse_file_info* fi) {
    if (fi) return fallo(fchmod((int)fi->fh, modo));
    return fallo(fchmodat(raiz, rel(ruta), modo, 0));
}
static int d_chown(const char* ruta, uid_t u, gid_t g, struct fuse_file_info* fi) {
    if (fi) return fallo(fchown((int)fi->fh, u, g));
    return fallo(fchownat(raiz, rel(ruta), u, g, AT_SYMLINK_NOFOLLOW));
}
static int d_truncate(const char* ruta, off_t tam, struct fuse_file_info* fi) {
    if (fi) return fallo(ftruncate((int)fi->fh, tam));
    int fd = openat(raiz, rel(ruta), O_WRONLY);
    if (fd < 0) return -errno;
    int r = fallo(ftruncate(fd, tam));
    close(fd);
    return r;
}
static int d_utimens(const char* ruta, const struct timespec tv[2], struct fuse_file_info* fi) {
    if (fi) return fallo(futimens((int)fi->fh, tv));
    return fallo(utimensat(raiz, rel(ruta), tv, AT_SYMLINK_NOFOLLOW));
}

static int d_create(const char* ruta, mode_t modo, struct fuse_file_info* fi) {
    int fd = openat(raiz, rel(ruta), fi->flags, modo);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}
static int d_open(const char* ruta, struct fuse_file_info* fi) {
    int fd = openat(raiz, rel(ruta), fi->flags & ~O_CREAT);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}
static int d_read(const char* ruta, char* buf, size_t n, off_t desde, struct fuse_file_info* fi) {
    (void)ruta;
    ssize_t r = pread((int)fi->fh, buf, n, desde);
    return r < 0 ? -errno : (int)r;
}
static int d_write(const char* ruta, const char* buf, size_t n, off_t desde, struct fuse_file_info* fi) {
    (void)ruta;
    esperar(WRITE);
    ssize_t r = pwrite((int)fi->fh, buf, n, desde);
    return r < 0 ? -errno : (int)r;
}
static int d_statfs(const char* ruta, struct statvfs* st) {
    (void)ruta;
    return fallo(fstatvfs(raiz, st));
}
static int d_flush(const char* ruta, struct fuse_file_info* fi) {
    (void)ruta;
    (void)fi;
    esperar(FLUSH);
    return 0;
}
static int d_release(const char* ruta, struct fuse_file_info* fi) {
    (void)ruta;
    esperar(RELEASE);
    close((int)fi->fh);
    return 0;
}
static int d_fsync(const char* ruta, int solo_datos, struct fuse_file_info* fi) {
    (void)ruta;
    esperar(FSYNC);
    return fallo(solo_datos ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

static const struct fuse_operations OPERACIONES = {
    .init = iniciar,
    .getattr = d_getattr,
    .access = d_access,
    .readlink = d_readlink,
    .readdir = d_readdir,
    .mknod = d_mknod,
    .mkdir = d_mkdir,
    .unlink = d_unlink,
    .rmdir = d_rmdir,
    .symlink = d_symlink,
    .link = d_link,
    .rename = d_rename,
    .chmod = d_chmod,
    .chown = d_chown,
    .truncate = d_truncate,
    .utimens = d_utimens,
    .create = d_create,
    .open = d_open,
    .read = d_read,
    .write = d_write,
    .statfs = d_statfs,
    .flush = d_flush,
    .release = d_release,
    .fsync = d_fsync,
};

/* The first argument that is not an option is the folder; the rest go to FUSE. */
static const char* carpeta;
static int separar(void* datos, const char* arg, int clave, struct fuse_args* salida) {
    (void)datos;
    (void)salida;
    if (clave == FUSE_OPT_KEY_NONOPT && !carpeta) {
        carpeta = arg;
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
    for (int c = 0; c < LLAMADAS; c++) {
        char var[32];
        snprintf(var, sizeof var, "DISCO_LENTO_%s", NOMBRES[c]);
        for (char* p = var; *p; p++)
            if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
        const char* v = getenv(var);
        if (v) opc.retraso[c] = (unsigned)strtoul(v, NULL, 10);
    }
    if (fuse_opt_parse(&args, &opc, ESPEC, separar) != 0) return 2;
    if (!carpeta) {
        fprintf(stderr, "disco_lento: FOLDER MOUNTPOINT, please\n");
        return 2;
    }
    raiz = open(carpeta, O_RDONLY | O_DIRECTORY);
    if (raiz < 0) {
        perror(carpeta);
        return 2;
    }
    /* An ajustes path relative to where we started would break once FUSE
     * changes directory. */
    static char ajustes[PATH_MAX];
    if (opc.ajustes && opc.ajustes[0] != '/') {
        if (!getcwd(ajustes, sizeof ajustes - 1) ||
            strlen(ajustes) + 1 + strlen(opc.ajustes) >= sizeof ajustes) return 2;
        strcat(ajustes, "/");
        strcat(ajustes, opc.ajustes);
        opc.ajustes = ajustes;
    }
    fuse_opt_add_arg(&args, "-f");
    fuse_opt_add_arg(&args, "-oauto_unmount,fsname=disco_lento,subtype=disco_lento");
    if (geteuid() == 0) fuse_opt_add_arg(&args, "-oallow_other");
    int r = fuse_main(args.argc, args.argv, &OPERACIONES, NULL);
    fuse_opt_free_args(&args);
    return r;
}
