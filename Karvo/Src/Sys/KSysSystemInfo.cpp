/*
 * Identifies the processor through CPUID, times its clock against the system counter, reads the
 * kernel release and logs the results. The constructor runs these steps in a fixed order:
 * identification fills the vendor text, family, model and feature bits, and the description and
 * the choice of speed measurement then depend on them. Hardware and system access goes through
 * Backend(), which leaves decoding and arithmetic here. A step that gets no answer leaves the
 * in-class defaults in place, so a family of 0xFFFF marks a processor whose family could not be
 * read.
 */
#include "Sys/KSysSystemInfo.h"

#include "Sys/KSysLog.h"

#include "platform/system/SystemBackend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Karvo
{

namespace
{

using platform::system::Backend;

// Bits of EDX as CPUID leaf 1 returns it, kept whole in m_features.
constexpr uint32_t kFeatureTimestampCounter = 1u << 4;
constexpr uint32_t kFeatureMmx = 1u << 23;
constexpr int kMaxSpeedPasses = 20;

// Ties a CPUID vendor text to the word that opens the description and to its Vendor value. A text
// that is not in the table keeps "Unknown " and VendorOther.
struct VendorWord
{
    const char* id;
    const char* word;
    int vendor;
};

constexpr VendorWord kVendorWords[] = {
    {"GenuineIntel", "Intel ", KSysSystemInfo::VendorIntel},
    {"AuthenticAMD", "AMD ", KSysSystemInfo::VendorAMD},
    {"CyrixInstead", "Cyrix ", KSysSystemInfo::VendorCyrix},
};

// The kernel release split as "major.minor.patch" and the text after those numbers.
struct KernelRelease
{
    unsigned numbers[3] = {};
    const char* rest = "";
};

// The result's rest points into the caller's string, which must therefore outlive it.
// "6.8.0-45-generic" gives 6, 8, 0 and "-45-generic"; "6.8-rc1" gives 6, 8, 0 and "-rc1". Text
// that does not start with a digit gives three zeros and is returned whole as rest.
KernelRelease ParseRelease(const char* release)
{
    KernelRelease parsed;
    const char* cursor = release;
    for (int index = 0; index < 3; ++index)
    {
        if (*cursor < '0' || *cursor > '9')
        {
            break;
        }
        char* end = nullptr;
        parsed.numbers[index] = static_cast<unsigned>(std::strtoul(cursor, &end, 10));
        cursor = end;
        if (index < 2 && *cursor == '.' && cursor[1] >= '0' && cursor[1] <= '9')
        {
            ++cursor;
        }
        else
        {
            break;
        }
    }
    parsed.rest = cursor;
    return parsed;
}

// Spins without yielding and returns the reading that ended the wait, which may lie past the
// requested tick, so callers can time the real span. The unsigned difference stays right if the
// counter wraps.
uint64_t WaitTicks(uint64_t from, uint64_t ticks)
{
    uint64_t now;
    do
    {
        now = Backend().Counter();
    } while (now - from < ticks);
    return now;
}

// Adding half the denominator rounds to the nearest whole, halves upwards: 7 / 2 becomes (7 + 1) /
// 2 = 4. A zero denominator yields 0 instead of a division fault.
uint64_t RoundedDivide(uint64_t numerator, uint64_t denominator)
{
    return denominator == 0 ? 0 : (numerator + denominator / 2) / denominator;
}

// Compares the last three estimates with their mean without dividing: three times each must differ
// from their sum by less than 4. For 500, 501, 502 the sum is 1503 and the differences are 3, 0,
// 3, which pass; for 500, 500, 502 the last difference is 4, which fails.
bool EstimatesAreStable(const std::vector<uint64_t>& estimates)
{
    if (estimates.size() < 3)
    {
        return false;
    }
    const auto last = estimates.end() - 3;
    const int64_t sum = int64_t(last[0] + last[1] + last[2]);
    return std::all_of(last, estimates.end(),
                       [sum](uint64_t estimate)
                       { return std::abs(3 * int64_t(estimate) - sum) < 4; });
}

// Whole MHz from cycles per microsecond: the tenths digit, raised by one when the hundredths
// digit is 6 or more, rounds up from 6.
unsigned long RoundSpeed(uint64_t cycles, uint64_t microseconds)
{
    if (microseconds == 0)
    {
        return 0;
    }
    // 46656 cycles in 100 microseconds are 46656 hundredths: whole part 466, tenths 5, hundredths
    // 6. The 6 raises the tenths to 6, and that raises the result to 467. With 46655 cycles
    // nothing is raised and the result is 466.
    const uint64_t hundredths = cycles * 100 / microseconds;
    unsigned long speed = static_cast<unsigned long>(hundredths / 100);
    unsigned tenthsDigit = static_cast<unsigned>(hundredths / 10 % 10);
    if (hundredths % 10 >= 6)
    {
        ++tenthsDigit;
    }
    if (tenthsDigit >= 6)
    {
        ++speed;
    }
    return speed;
}

unsigned FamilyCyclesConstant(uint16_t family)
{
    switch (family)
    {
    case 3:
        return 115;
    case 4:
        return 47;
    case 5:
        return 43;
    default:
        return 38;
    }
}

} // namespace

KSysSystemInfo::KSysSystemInfo(bool detectDirectX)
{
    IdentifyProcessor();
    BuildDescription();
    MeasureSpeed();
    ReadOsVersion();
    m_directX = detectDirectX ? GetDirectXVersion() : 0;
}

uint32_t KSysSystemInfo::GetDirectXVersion()
{
    return 0;
}

// Leaf 0 gives the highest leaf and the vendor text, leaf 1 the signature and feature bits. If
// only leaf 0 answers, m_hasIdentification is true while the family stays 0xFFFF.
void KSysSystemInfo::IdentifyProcessor()
{
    platform::system::CpuidRegisters registers;
    m_hasIdentification = Backend().Cpuid(0, registers);
    if (!m_hasIdentification)
    {
        return;
    }
    // CPUID spreads the twelve characters over EBX, EDX, ECX in that order, so copying them as
    // EBX, ECX, EDX would scramble the text and no table entry would match.
    std::memcpy(m_vendorText + 0, &registers.ebx, 4);
    std::memcpy(m_vendorText + 4, &registers.edx, 4);
    std::memcpy(m_vendorText + 8, &registers.ecx, 4);
    m_vendorText[12] = '\0';
    const uint32_t highestLeaf = registers.eax;
    if (highestLeaf >= 1 && Backend().Cpuid(1, registers))
    {
        // A signature of 0x673 gives stepping 3, model 7 and family 6. Only the four-bit base
        // fields are taken, so a family read here is at most 15.
        m_stepping = static_cast<uint8_t>(registers.eax & 0xF);
        m_model = static_cast<uint8_t>((registers.eax >> 4) & 0xF);
        m_family = static_cast<uint16_t>((registers.eax >> 8) & 0xF);
        m_features = registers.edx;
    }
    m_mmx = (m_features & kFeatureMmx) != 0;
}

// Each piece ends in a space, so pieces join without separators: an Intel family 6 with MMX
// becomes "Intel Pentium II processor ". Vendor must be settled first, because the family branches
// choose names by it.
void KSysSystemInfo::BuildDescription()
{
    KSysString text;
    if (m_hasIdentification)
    {
        const char* word = "Unknown ";
        for (const VendorWord& known : kVendorWords)
        {
            if (std::strcmp(m_vendorText, known.id) == 0)
            {
                word = known.word;
                m_vendor = known.vendor;
            }
        }
        text += word;
    }
    if (m_family == 4)
    {
        text += m_vendor == VendorCyrix ? "5x86 " : "486 ";
    }
    else if (m_family == 5)
    {
        if (m_vendor == VendorAMD)
        {
            text += m_model < 6    ? "K5 "
                    : m_model < 8  ? "K6 "
                    : m_model == 8 ? "K6 3D "
                                   : "K6-2 with 3DNow! ";
            KSysString model;
            model.Format("(model %u) ", unsigned(m_model));
            text += model;
        }
        else
        {
            text += m_vendor == VendorCyrix ? "6x86 " : "Pentium ";
        }
        if (m_mmx)
        {
            text += "MMX ";
        }
        text += "processor ";
    }
    else if (m_family == 6)
    {
        if (m_vendor == VendorIntel)
        {
            text += m_mmx ? "Pentium II " : "Pentium Pro ";
        }
        text += "processor ";
    }
    else if (m_family > 6)
    {
        // An unread family is still 0xFFFF and also comes here, with 65535 as its number.
        text.Format("Unknown processor (%u) ", unsigned(m_family));
    }
    m_description = text;
}

// Counts cycles directly when the timestamp counter exists, and otherwise estimates from the cost
// of counter reads for family 3 and up. A speed of 0 means unknown. The frequency is tested first
// because both methods divide by it to turn ticks into time.
void KSysSystemInfo::MeasureSpeed()
{
    if (m_family == 0xFFFF || Backend().CounterFrequency() == 0)
    {
        m_speed = 0;
    }
    else if (m_features & kFeatureTimestampCounter)
    {
        m_speed = MeasureWithTimestampCounter();
    }
    else if (m_family >= 3)
    {
        m_speed = EstimateFromCounterReads();
    }
    else
    {
        m_speed = 0;
    }
}

// Runs at least three passes and at most kMaxSpeedPasses, stopping once the latest estimates
// agree. The result comes from the totals of all passes, while the single estimates only decide
// when to stop.
unsigned long KSysSystemInfo::MeasureWithTimestampCounter() const
{
    const uint64_t frequency = Backend().CounterFrequency();
    uint64_t totalCycles = 0;
    uint64_t totalMicroseconds = 0;
    std::vector<uint64_t> estimates;
    while (estimates.size() < kMaxSpeedPasses && !EstimatesAreStable(estimates))
    {
        Backend().SetTimeCritical(true);
        // The short first wait ends on a fresh counter reading, so the cycle count starts right
        // beside the moment from which the 1000 ticks are measured.
        const uint64_t settled = WaitTicks(Backend().Counter(), 50);
        const uint64_t cyclesStart = Backend().TimestampCounter();
        const uint64_t end = WaitTicks(settled, 1000);
        const uint64_t cycles = Backend().TimestampCounter() - cyclesStart;
        Backend().SetTimeCritical(false);

        // At a frequency of 10000000, 1000 ticks are 100 microseconds; 300000 cycles in that time
        // give an estimate of 3000 cycles per microsecond, which is the speed in MHz.
        const uint64_t microseconds = RoundedDivide((end - settled) * 1000000u, frequency);
        estimates.push_back(RoundedDivide(cycles, microseconds));
        totalCycles += cycles;
        totalMicroseconds += microseconds;
    }
    return RoundSpeed(totalCycles, totalMicroseconds);
}

unsigned long KSysSystemInfo::EstimateFromCounterReads() const
{
    const uint64_t frequency = Backend().CounterFrequency();
    uint64_t fewestTicks = UINT64_MAX;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        const uint64_t first = Backend().Counter();
        const uint64_t second = Backend().Counter();
        // An interruption between the two reads can only lengthen the gap, so the smallest of the
        // ten is the least disturbed.
        fewestTicks = std::min(fewestTicks, second - first);
    }
    // A pair of reads too fast for the counter to see gives no estimate.
    const double microseconds = double(fewestTicks) * 1000000.0 / double(frequency);
    if (microseconds <= 0.0)
    {
        return 0;
    }
    // Adding 0.5 makes the truncating cast round to the nearest whole.
    return static_cast<unsigned long>(4000.0 * FamilyCyclesConstant(m_family) / microseconds + 0.5);
}

void KSysSystemInfo::ReadOsVersion()
{
    platform::system::OsRelease release;
    if (!Backend().GetOsRelease(release))
    {
        return;
    }
    const KernelRelease parsed = ParseRelease(release.release.c_str());
    m_osMajor = parsed.numbers[0];
    m_osMinor = parsed.numbers[1];
}

void KSysSystemInfo::Print() const
{
    KSysLog("KARVO: %s\n", m_description.GetText());
    if (m_hasIdentification)
    {
        KSysLog("KARVO: Vendor ID \"%s\", Family %u, Model %u, Stepping %u, Features %08X\n",
                m_vendorText, unsigned(m_family), unsigned(m_model), unsigned(m_stepping),
                m_features);
    }
    KSysLog("KARVO: CPU speed: %luMHz\n", m_speed);

    // The patch number and trailing text are not kept as members, so the release is read again. It
    // must stay in scope until the log call, because parsed.rest points into its string. If the
    // read fails, the patch prints as 0 with no trailing text.
    platform::system::OsRelease release;
    KernelRelease parsed;
    if (Backend().GetOsRelease(release))
    {
        parsed = ParseRelease(release.release.c_str());
    }
    KSysLog("KARVO: Linux %u.%u.%u %s\n", m_osMajor, m_osMinor, parsed.numbers[2] & 0xFFFFu,
            parsed.rest);
}

} // namespace Karvo
