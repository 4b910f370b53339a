#pragma once

// The text files the menus show, at the root of the tree: "LegalText.txt" on the about screen and
// one rules text per topic of the rules screen (the topic without its spaces, then "Rules.txt").

#include <string>
#include <vector>

namespace SampleData
{

// The file names, the legal text first.
std::vector<std::string> MenuTextNames();

// Writes them below root; false, with a message on standard error, when one cannot be written.
bool WriteMenuTexts(const std::string& root);

} // namespace SampleData
