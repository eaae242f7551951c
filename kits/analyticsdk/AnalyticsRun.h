#pragma once
// What the two services share: this run's id and the start of every record.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarvelo::analytics {

// Sixteen hex digits drawn once per process.
const std::string& RunId();
// {"time": UTC now by the wall clock, "run": RunId(), "name": name}.
nlohmann::json Record(std::string_view name);

}  // namespace tarvelo::analytics
