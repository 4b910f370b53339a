/*
 * Reads a whole fixture file as binary; one that cannot be opened gives empty bytes, not an error.
 */
#include "ImageTestSupport.h"
#include "TreePaths.h"

#include <fstream>
#include <iterator>

namespace ImageTest
{

Bytes ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(GFX_IMAGES_FIXTURES) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace ImageTest
