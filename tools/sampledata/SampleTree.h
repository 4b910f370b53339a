#pragma once

// The whole sample data tree, written by the project's own writers from art drawn in code. The
// same bytes come out on every run.

#include <string>

namespace SampleData
{

// Raise this whenever a writer changes what it writes, so that trees made before are made again.
inline constexpr int kSampleDataVersion = 9;
// The file at the root of the tree that records the version it was made by.
inline constexpr const char* kVersionFileName = "sampledata.version";
// The resource archives, below the root.
inline constexpr const char* kResourceFolder = "Resource";

// The version file's one line.
std::string VersionLine();

// Writes every part of the tree below root (made when missing) and the version file last;
// false, with a message on standard error, when a part cannot be written.
bool WriteSampleTree(const std::string& root);

} // namespace SampleData
