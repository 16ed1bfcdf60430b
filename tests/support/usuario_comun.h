// Checks of permissions, which bind root only through a lost privilege: the
// check runs in a child that gives root's privileges up first, in a folder
// handed over to the user it becomes.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace prueba {

// The user a child of root becomes: nobody.
inline constexpr uid_t USUARIO_COMUN = 65534;

// Hands the folder and what is in it to that user when the test runs as
// root (the test's own folders are root's and 0700, closed to anyone else).
inline void ceder_al_usuario_comun(const std::filesystem::path& carpeta) {
    if (::geteuid() != 0) return;
    std::error_code ec;
    (void)::chown(carpeta.c_str(), USUARIO_COMUN, USUARIO_COMUN);
    for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta, ec))
        (void)::lchown(e.path().c_str(), USUARIO_COMUN, USUARIO_COMUN);
}

// Runs f in a child, as that user when the test runs as root. Returns 0 when
// f held, 1 when it did not, 99 when the privileges could not be given up.
template <class F>
int como_usuario_comun(F&& f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(USUARIO_COMUN) != 0 ||
                                 ::setuid(USUARIO_COMUN) != 0))
            ::_exit(99);
        ::_exit(f() ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace prueba
