#include "engine/zel/relative_path.hpp"

#include <boost/filesystem/operations.hpp>

namespace zel {

boost::filesystem::path remove_trailing_dot(const boost::filesystem::path& path) {
    return path.filename() == "." ? path.parent_path() : path;
}

boost::filesystem::path make_relative_path(const boost::filesystem::path& target, const boost::filesystem::path& base) {
    const auto start = boost::filesystem::initial_path();
    const auto t = boost::filesystem::absolute(remove_trailing_dot(target), start);
    const auto b = boost::filesystem::absolute(remove_trailing_dot(base), start);
    auto ti = t.begin();
    auto bi = b.begin();
    if (ti == t.end() || bi == b.end() || *ti != *bi) return t;
    while (ti != t.end() && bi != b.end() && *ti == *bi) {
        ++ti;
        ++bi;
    }
    boost::filesystem::path result;
    for (; bi != b.end(); ++bi) result /= "..";
    for (; ti != t.end(); ++ti) result /= *ti;
    return result;
}

}  // namespace zel
