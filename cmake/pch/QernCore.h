// Precompiled for every library and test: the standard library, Qt Core and
// the JSON library, which nearly every unit includes through the model.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QtCore>
#include <nlohmann/json.hpp>
