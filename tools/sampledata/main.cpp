// sampledata <output folder>: writes the sample data tree.
// sampledata --version: prints the line the tree's version file holds.

#include "SampleTree.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::fputs(SampleData::VersionLine().c_str(), stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0')
    {
        std::fprintf(stderr, "usage: sampledata <output folder>\n");
        return 2;
    }
    return SampleData::WriteSampleTree(argv[1]) ? 0 : 1;
}
