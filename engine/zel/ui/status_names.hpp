#pragma once
// The result document's names of a run's status codes.
#include <map>
#include <string>

namespace zel::ui {

inline const std::map<int, std::string> status_names = {
    {0, "SUCCESS"},
    {1, "ERROR"},
    {2, "CANCEL"},
};

}  // namespace zel::ui
