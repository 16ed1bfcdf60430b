#include "settings/config.h"
#include "settings/formato_json.h"
#include "support/carpeta.h"

#include <gtest/gtest.h>

using namespace morvane;

TEST(settings_test, default_document_writes_the_exact_line) {
    EXPECT_EQ(a_texto_json(documento_por_defecto()),
              R"({"v1": {"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": false}, )"
              R"("v2": {"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": false}, )"
              R"("idioma": "es", "color": "black"})");
}
