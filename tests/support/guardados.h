// Counts the saves of the settings file in a folder, through inotify.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace prueba {

// A rewrite in place ends with a close after writing, a replacement (what
// the program does) with a rename.
class Guardados {
public:
    explicit Guardados(const std::filesystem::path& carpeta) : fd_(::inotify_init1(IN_NONBLOCK)) {
        ::inotify_add_watch(fd_, carpeta.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~Guardados() { ::close(fd_); }
    Guardados(const Guardados&) = delete;
    Guardados& operator=(const Guardados&) = delete;
    int contar() {
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len && std::strcmp(e->name, "morvane_config.json") == 0) ++cuenta_;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return cuenta_;
    }

private:
    int fd_;
    int cuenta_ = 0;
};

}  // namespace prueba
