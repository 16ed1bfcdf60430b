// What the program has learnt of its settings files while it runs, by path:
// which ones a load found but could not use (the first save that replaces
// one keeps it aside first, so a hand-edited file with a typo is never
// lost), and which have had the leftovers of earlier saves removed. Made at
// start-up and handed to the load and to the writer, whose thread reads it
// too; kept by path, so that every save to a path sees what its load found.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>

namespace morvane {

class ArchivosVistos {
public:
    bool descartado(const std::filesystem::path& ruta) const;
    void marcar_descartado(const std::filesystem::path& ruta, bool si);
    // True the first time it is asked for `ruta` alone: the one save that
    // removes the leftovers beside it.
    bool primera_escritura(const std::filesystem::path& ruta);

private:
    mutable std::mutex m_;
    std::set<std::filesystem::path> descartados_;
    std::set<std::filesystem::path> escritos_;
};

}  // namespace morvane
