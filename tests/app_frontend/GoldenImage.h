#pragma once

// Pictures of 5-6-5 pixels kept as PNG files beside the tests: each pixel's channels widened to
// 8 bits by repeating their high bits, so that every 5-6-5 value has one colour and comes back.

#include <cstdint>
#include <string>
#include <vector>

struct Picture565
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> pixels; // rows top to bottom
};

// False when the file cannot be written.
bool WritePng(const std::string& path, const Picture565& picture);
// False when the file is missing or not a PNG of 8-bit RGB.
bool ReadPng(const std::string& path, Picture565& picture);

// Compares picture with the golden file of that name in the test's golden folder. On a
// difference the picture is written beside the test's temporary files and the message says
// where and how many pixels differ; with DAUBRIX_UPDATE_GOLDEN=1 the golden file is written
// anew instead. Empty when they match.
std::string CompareWithGolden(const Picture565& picture, const std::string& name);
