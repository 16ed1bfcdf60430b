// The settings document and its window records: an order-keeping JSON
// object, so members read from the file keep their places when rewritten.
#pragma once

#include <nlohmann/json.hpp>

namespace morvane {

using Documento = nlohmann::ordered_json;

}  // namespace morvane
