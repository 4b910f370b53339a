/*
 * Checks how the processor is described, how its speed is estimated and how the system release is
 * printed. A test backend supplies the processor's answers, the counters and the release; it must
 * be set up before the object is built, because construction identifies the processor and measures
 * the speed. Printed lines are caught by the shared log recorder. The last test runs on the real
 * machine and so demands only what holds there.
 */
#include "Sys/KSysSystemInfo.h"

#include "platform/system/TestSystemBackend.h"

#include "LogRecorder.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Karvo;
using platform::system::CpuidRegisters;

namespace
{

// Bits of the feature word that CPUID leaf 1 returns in EDX. Together they make 0x00800010, the
// value in the printed "Features".
constexpr uint32_t kTimestampCounter = 1u << 4;
constexpr uint32_t kMmx = 1u << 23;

class SysSystemInfo : public ::testing::Test
{
protected:
    void SetProcessor(const char* vendor, unsigned family, unsigned model, unsigned stepping,
                      uint32_t features)
    {
        CpuidRegisters leaf0;
        // EAX of leaf 0 is the highest leaf that may be asked for, here the one filled below.
        leaf0.eax = 1;
        // CPUID returns the vendor name in the order EBX, EDX, ECX: "GenuineIntel" is split into
        // "Genu", "ineI" and "ntel".
        std::memcpy(&leaf0.ebx, vendor, 4);
        std::memcpy(&leaf0.edx, vendor + 4, 4);
        std::memcpy(&leaf0.ecx, vendor + 8, 4);
        backend.SetCpuidLeaf(0, leaf0);
        CpuidRegisters leaf1;
        // Stepping takes bits 0 to 3, model 4 to 7 and family 8 to 11, so each must stay below 16.
        // Family 6, model 5, stepping 2 gives 0x652.
        leaf1.eax = stepping | model << 4 | family << 8;
        leaf1.edx = features;
        backend.SetCpuidLeaf(1, leaf1);
    }

    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed{backend};
};

TEST_F(SysSystemInfo, ProcessorDescriptions)
{
    struct Case
    {
        const char* vendor;
        unsigned family;
        unsigned model;
        uint32_t features;
        const char* description;
        int vendorCode;
    };
    // Text and vendor code are settled separately: an Intel of family 15 is described as unknown
    // but keeps code 0. The texts end with a blank, which Print carries into the log.
    const Case cases[] = {
        {"GenuineIntel", 6, 1, 0, "Intel Pentium Pro processor ", 0},
        {"GenuineIntel", 6, 3, kMmx, "Intel Pentium II processor ", 0},
        {"GenuineIntel", 5, 4, kMmx, "Intel Pentium MMX processor ", 0},
        {"GenuineIntel", 5, 2, 0, "Intel Pentium processor ", 0},
        {"GenuineIntel", 4, 0, 0, "Intel 486 ", 0},
        {"GenuineIntel", 3, 0, 0, "Intel ", 0},
        {"AuthenticAMD", 5, 3, 0, "AMD K5 (model 3) processor ", 1},
        {"AuthenticAMD", 5, 6, kMmx, "AMD K6 (model 6) MMX processor ", 1},
        {"AuthenticAMD", 5, 8, kMmx, "AMD K6 3D (model 8) MMX processor ", 1},
        {"AuthenticAMD", 5, 9, kMmx, "AMD K6-2 with 3DNow! (model 9) MMX processor ", 1},
        {"AuthenticAMD", 6, 1, kMmx, "AMD processor ", 1},
        {"CyrixInstead", 4, 0, 0, "Cyrix 5x86 ", 2},
        {"CyrixInstead", 5, 0, kMmx, "Cyrix 6x86 MMX processor ", 2},
        {"GenuineTMx86", 6, 0, 0, "Unknown processor ", 4},
        {"GenuineIntel", 15, 2, kMmx, "Unknown processor (15) ", 0},
    };
    for (const Case& c : cases)
    {
        SetProcessor(c.vendor, c.family, c.model, 0, c.features);
        const KSysSystemInfo info(true);
        EXPECT_STREQ(info.GetDescription(), c.description) << c.vendor << " " << c.family;
        EXPECT_EQ(info.GetVendor(), c.vendorCode);
        EXPECT_EQ(info.HasMmx(), (c.features & kMmx) != 0);
        EXPECT_EQ(info.GetDirectX(), 0u);
    }
}

TEST_F(SysSystemInfo, ProcessorWithoutIdentification)
{
    // Without CPUID the family stays 0xFFFF, which the description prints as 65535, and the speed
    // stays 0.
    backend.SetNoCpuid();
    const KSysSystemInfo info(true);
    EXPECT_FALSE(info.HasIdentification());
    EXPECT_EQ(info.GetFamily(), 0xFFFF);
    EXPECT_STREQ(info.GetDescription(), "Unknown processor (65535) ");
    EXPECT_EQ(info.GetSpeed(), 0ul);

    LogRecorder::Instance().Clear();
    info.Print();
    const std::vector<std::string> lines = LogRecorder::Instance().Texts();
    // The line with vendor and features is left out, so there are three lines instead of four and
    // the speed comes second.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "KARVO: CPU speed: 0MHz\n");
}

TEST_F(SysSystemInfo, SpeedFromTheTimestampCounter)
{
    struct Case
    {
        uint64_t frequency;
        uint64_t cyclesPerTick;
        unsigned long speed;
    };
    // 1000 ticks at 1562500 Hz are 640 us: 1 cycle a tick is 1.5625 MHz, rounded up by its
    // hundredths; 2 a tick is 3.125 MHz, 3 a tick 4.6875 MHz.
    const Case cases[] = {{1000000, 300, 300}, {1562500, 1, 2}, {1562500, 2, 3}, {1562500, 3, 5}};
    for (const Case& c : cases)
    {
        SetProcessor("GenuineIntel", 6, 5, 0, kTimestampCounter | kMmx);
        backend.SetCounter(1000, c.frequency, 1);
        backend.SetCyclesPerTick(c.cyclesPerTick);
        // Clearing the records last makes the call count cover the constructor alone.
        backend.ClearRecords();
        const KSysSystemInfo info(true);
        EXPECT_EQ(info.GetSpeed(), c.speed) << c.frequency << " " << c.cyclesPerTick;
        // Identical passes are stable after three; each raises and restores the priority.
        EXPECT_EQ(backend.CallCount(platform::system::Call::TimestampCounter), 6);
        EXPECT_FALSE(backend.IsTimeCritical());
    }
}

TEST_F(SysSystemInfo, MeasuringStopsWhenTheLastThreeEstimatesAgreeOrAfterTwentyPasses)
{
    struct Case
    {
        std::vector<uint64_t> estimates;
        int passes;
        unsigned long speed;
    };
    std::vector<uint64_t> alternating;
    // 24 estimates are more than the 20 passes allowed, so measuring ends at its own limit and not
    // for lack of timestamps.
    for (int pass = 0; pass < 24; ++pass)
    {
        alternating.push_back(pass % 2 == 0 ? 300 : 302);
    }
    // The last three estimates decide when to stop, but the speed is the mean of all passes: 300 +
    // 310 + 300 + 300 + 300 = 1510, and 1510 / 5 = 302, where the last three alone would give 300.
    // Twenty alternating passes add up to 6020, which gives 301.
    const Case cases[] = {
        {{300, 301, 302}, 3, 301},           // each within 3 of the mean
        {{300, 310, 300, 300, 300}, 5, 302}, // an outlier must leave the last three
        {alternating, 20, 301},              // 300, 302, 300: 4 off the mean, never stable
    };
    for (const Case& c : cases)
    {
        SetProcessor("GenuineIntel", 6, 5, 0, kTimestampCounter);
        // Every pass lasts 1000 ticks of a 1 MHz counter: 1000 us, so e x 1000 cycles is e MHz.
        backend.SetCounter(0, 1000000, 1);
        std::vector<uint64_t> timestamps;
        for (uint64_t estimate : c.estimates)
        {
            // Each pass takes a pair of timestamps; with the first at 0, the second is the number
            // of cycles.
            timestamps.push_back(0);
            timestamps.push_back(estimate * 1000);
        }
        backend.QueueTimestamps(timestamps);
        backend.ClearRecords();
        const KSysSystemInfo info(false);
        EXPECT_EQ(backend.CallCount(platform::system::Call::TimestampCounter), 2 * c.passes)
            << c.estimates.size();
        EXPECT_EQ(info.GetSpeed(), c.speed) << c.estimates.size();
    }
}

TEST_F(SysSystemInfo, SpeedWithoutTheTimestampCounter)
{
    struct Case
    {
        unsigned family;
        uint64_t frequency;
        uint64_t ticksPerRead;
        unsigned long speed;
    };
    // Cycles divided by microseconds are megahertz: 4000 x 47 = 188000 cycles in 2000 us give 94.
    // The family selects the cycles per step. A speed of 0 means no estimate; in the last two
    // entries the frequency or the elapsed time is zero and can't be divided by.
    const Case cases[] = {
        {4, 1000000, 2000, 94},  // 4000 x 47 cycles in 2000 us
        {3, 1000000, 4000, 115}, // 4000 x 115 cycles in 4000 us
        {6, 1000000, 1000, 152}, // 4000 x 38 cycles in 1000 us
        {2, 1000000, 1000, 0},   // too old to estimate
        {5, 0, 1000, 0},         // no counter
        {5, 1000000, 0, 0},      // reads faster than the counter: no estimate
    };
    for (const Case& c : cases)
    {
        SetProcessor("GenuineIntel", c.family, 0, 0, 0);
        // The counter advances by ticksPerRead between two reads, so that is the whole time the
        // timed loop seems to take.
        backend.SetCounter(0, c.frequency, c.ticksPerRead);
        const KSysSystemInfo info(false);
        EXPECT_EQ(info.GetSpeed(), c.speed) << c.family;
    }
}

TEST_F(SysSystemInfo, PrintLogsProcessorSpeedAndSystem)
{
    SetProcessor("GenuineIntel", 6, 5, 2, kTimestampCounter | kMmx);
    backend.SetCounter(0, 1000000, 1);
    backend.SetCyclesPerTick(300);
    backend.SetOsRelease("Linux", "6.1.0-18-amd64");
    const KSysSystemInfo info(true);
    EXPECT_EQ(info.GetPlatform(), 1);
    EXPECT_EQ(info.GetOsMajor(), 6u);
    EXPECT_EQ(info.GetOsMinor(), 1u);

    LogRecorder::Instance().Clear();
    // Print asks for the release again: the log shows 6.1.77, not the 6.1.0 from construction.
    // What follows the numbers is set off by a blank.
    backend.SetOsRelease("Linux", "6.1.77+deb12");
    info.Print();
    EXPECT_EQ(
        LogRecorder::Instance().Texts(),
        (std::vector<std::string>{
            "KARVO: Intel Pentium II processor \n",
            "KARVO: Vendor ID \"GenuineIntel\", Family 6, Model 5, Stepping 2, Features 00800010\n",
            "KARVO: CPU speed: 300MHz\n",
            "KARVO: Linux 6.1.77 +deb12\n",
        }));
}

TEST_F(SysSystemInfo, ReleaseWithFewerNumbers)
{
    backend.SetNoCpuid();
    backend.SetOsRelease("Linux", "5.10");
    const KSysSystemInfo info(false);
    LogRecorder::Instance().Clear();
    info.Print();
    // The missing third number is printed as 0, and the blank before the empty rest remains.
    EXPECT_EQ(LogRecorder::Instance().Texts().back(), "KARVO: Linux 5.10.0 \n");
}

TEST(SysSystemInfoReal, IdentifiesThisMachine)
{
    // No backend is installed in this test, so the answers come from the machine it runs on.
    const KSysSystemInfo info(true);
    EXPECT_FALSE(info.GetDescription().IsEmpty());
    EXPECT_EQ(info.GetDirectX(), 0u);
#if defined(__x86_64__)
    // x86-64 processors have CPUID and a timestamp counter, so identification and a speed can be
    // demanded there.
    EXPECT_TRUE(info.HasIdentification());
    EXPECT_GT(info.GetSpeed(), 0ul);
#endif
}

} // namespace
