// model_files: small files written by the model tests into a fresh folder of their own.
//
// FreshDir (tests/support/temp_dir.h) gives each test an empty folder of its own.
// WriteFile writes bytes as they are. Lines joins text lines with LF. BmpBytes builds a BMP
// file from bottom-up BGR rows with every header field the tests vary. ReaderFailurePattern
// is the death-test pattern of a model reader's fatal report.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/fatal.h"

#include "tests/support/bmp_bytes.h"
#include "tests/support/stderr_pattern.h"
#include "tests/support/temp_dir.h"

inline std::string WriteFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
}

inline std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A w x h picture whose every pixel differs: pixel i holds B = i, G = 100 + i, R = 200 - i.
inline std::vector<uint8_t> TestPixelsBGR(int w, int h) {
    std::vector<uint8_t> bgr;
    for (int i = 0; i < w * h; ++i) {
        bgr.push_back(static_cast<uint8_t>(i));
        bgr.push_back(static_cast<uint8_t>(100 + i));
        bgr.push_back(static_cast<uint8_t>(200 - i));
    }
    return bgr;
}

inline std::vector<uint8_t> AsRGB(std::vector<uint8_t> bgr) {
    for (size_t i = 0; i + 2 < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
    return bgr;
}

// Death-test patterns match text literally.
inline std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// The whole standard-error text of a reader's fatal report: message without its final dot,
// '@' in it standing for the file's path; number messages are conversion errors.
inline std::string ReaderFailurePattern(std::string message, const std::string& path) {
    size_t at = message.find('@');
    if (at != std::string::npos) message.replace(at, 1, path);
    std::string kind = message.find("is not a valid") != std::string::npos ? "EConvertError" : "EInOutError";
    return "^Application Error: Exception " + kind + " in module " + Literal(ProgramFileName()) +
           " at [0-9A-F]{8,}\\.\n" + Literal(message) + "\\.\n$";
}
