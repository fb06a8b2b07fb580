#pragma once

// Helpers for tests that drive the C++ interface.

#include <plenx.hpp>

#include <support/capi.hpp>
#include <support/picture.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace plenx {
namespace test {

/// Saves the frame the window presented last into a fresh temporary PNG and
/// reads it back (an empty picture, and a test failure, when the save fails).
inline Picture savedFrame(plenx::Window& window) {
    static int shots = 0;
    const std::string path =
        tempPath("cppframe" + std::to_string(shots++) + ".png");
    try {
        window.saveFrameBuffer(path.c_str());
    } catch (const plenx::Error& e) {
        ADD_FAILURE() << e.what();
    }
    return Picture::load(path);
}

/// The lines of a text, without their newlines.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// Whether `line` is `prefix` followed by a line number.
inline bool isFileLine(const std::string& line, const std::string& prefix) {
    return line.size() > prefix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
           line.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

/// A test name made of a case's text: "a copy, kept" gives "ACopyKept".
inline std::string caseName(const char* text) {
    std::string name;
    bool upper = true;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c)) {
            name += upper ? static_cast<char>(std::toupper(c)) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

}  // namespace test
}  // namespace plenx
