#pragma once
// The numbers of a control sequence's parameters, as a terminal reads them: "1;22;3" is
// {1, 22, 3}, and an empty parameter is 0 ("" is {0}, ";5" is {0, 5}).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace aw {

inline std::vector<int> controlParameters(std::string_view params) {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= params.size()) {
        const std::size_t end = std::min(params.find(';', start), params.size());
        out.push_back(std::atoi(std::string(params.substr(start, end - start)).c_str()));
        start = end + 1;
    }
    return out;
}

}  // namespace aw
