#pragma once

// A receipt's totals as the simulator's state keeps them: lines joined by '/', each line's
// fields by ';' (numbers as plain decimals).

#include <sstream>
#include <string>
#include <vector>

template <class Line> std::string joinStoredLines(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines)
        out += (out.empty() ? "" : "/") + line.encode();
    return out;
}

// The fields of each stored line, in order.
inline std::vector<std::vector<std::string>> splitStoredLines(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, '/');) {
        std::vector<std::string>& fields = out.emplace_back();
        std::istringstream line(item);
        for (std::string field; std::getline(line, field, ';');)
            fields.push_back(field);
    }
    return out;
}
