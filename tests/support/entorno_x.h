// Runs a whole test binary on an X server of its own.
#pragma once

#include <gtest/gtest.h>

#include "support/servidor_x.h"

#include <memory>

namespace prueba {

class EntornoX : public ::testing::Environment {
public:
    void SetUp() override { servidor_ = std::make_unique<ServidorX>(); }
    void TearDown() override { servidor_.reset(); }

private:
    std::unique_ptr<ServidorX> servidor_;
};

}  // namespace prueba
