#pragma once

// What the program reads at start-up and in its game flow: the working-folder marker and pointer
// "mouse.bmp", the dialog descriptions "GUI/Dlg.ini" with every font they name, the movies of the
// game flow in "Movies/" and the farewell sounds in "Sounds/".

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData
{

inline constexpr const char* kMouseFile = "mouse.bmp";
inline constexpr const char* kDialogFile = "GUI/Dlg.ini";

// The movies' file names in "Movies/", the intro first.
std::vector<std::string> MovieNames();
// The farewell sounds' file names in "Sounds/".
std::vector<std::string> FarewellSoundNames();
// The fonts that the dialog descriptions name, as they name them.
std::vector<std::string> DialogFontNames();

// Written to a temporary file first, so that an interrupted run leaves no cut-off file; false
// when it cannot be written.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes all of it below root; false, with a message on standard error, when a file cannot be
// written.
bool WriteFrontEndData(const std::string& root);

} // namespace SampleData
