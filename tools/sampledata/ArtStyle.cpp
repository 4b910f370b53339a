#include "ArtStyle.h"

namespace SampleData
{

Point CompassStep(int direction16, int length)
{
    // sin of the 16 directions in thousandths: a table keeps the art the same on every machine.
    static constexpr int kSine[16] = {0, 383,  707,  924,  1000,  924,  707,  383,
                                      0, -383, -707, -924, -1000, -924, -707, -383};
    const int direction = ((direction16 % 16) + 16) % 16;
    const int cosine = kSine[(direction + 4) % 16];
    const auto scaled = [length](int thousandths)
    { return (thousandths * length + (thousandths >= 0 ? 500 : -500)) / 1000; };
    return {scaled(kSine[direction]), scaled(-cosine)};
}

} // namespace SampleData
