// What a cover needs of the saves: a way to hand the settings over. The
// application owns what stands behind it (guardados.h) and ends it.
#pragma once

#include "settings/documento.h"

namespace morvane {

class Guardado {
public:
    // Returns at once; a failed save is never reported.
    virtual void guardar(const Documento& config) = 0;

protected:
    ~Guardado() = default;
};

}  // namespace morvane
