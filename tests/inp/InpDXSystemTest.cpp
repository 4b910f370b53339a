// Starting the input system over the layer, its joystick list and the devices it makes.

#include "InpTestSupport.h"

#include "Inp/KInpDXDeviceInfo.h"
#include "Inp/KInpDXMouse.h"
#include "Inp/KInpException.h"

#include "platform/system/TestSystemBackend.h"

using namespace Karvo;
using namespace inptest;
using platform::input::InputCall;
namespace in = platform::input;

namespace
{

// Does not start a system itself, so that each test can first tell the backend how to answer and
// then call Init.
class DXSystem : public ::testing::Test
{
protected:
    // The log recorder is shared by the whole test program. A line left by an earlier test would
    // otherwise satisfy Logged here.
    void SetUp() override { LogRecorder::Instance().Clear(); }

    // The exception Init throws, or null.
    KInpException* InitThrows(KInpDXSystem& system)
    {
        try
        {
            system.Init();
        }
        catch (KInpException* exception)
        {
            return exception;
        }
        return nullptr;
    }

    in::TestInputBackend input;
    // Declared after the backend because members are destroyed in reverse order: the backend is
    // taken out of use before it goes away.
    in::ScopedBackend installed{input};
};

TEST_F(DXSystem, StartsOnVersionFiveAndListsNoJoystick)
{
    KInpDXSystem system;
    EXPECT_STREQ(system.GetClassName(), "KInpDXSystem");
    ASSERT_NE(KSYS_CLASS(KInpDXSystem)->create, nullptr);
    ASSERT_TRUE(system.Init());
    EXPECT_TRUE(system.IsInitialized());
    EXPECT_EQ(system.GetVersion(), 0x0500u);
    EXPECT_TRUE(system.GetDeviceInfos().IsEmpty());
    EXPECT_TRUE(Logged("KARVO: Loading DirectInput...\n"));
    // With nothing listed, asking for the first joystick answers null and does not throw.
    EXPECT_EQ(system.CreateJoystick(nullptr, kWindow), nullptr);
}

TEST_F(DXSystem, FallsBackToVersionThree)
{
    // The answer is used up by the first Create, made with 0x0500. The second, with 0x0300,
    // succeeds, and that version is the one kept.
    input.Answer(InputCall::Create, in::kOldVersion);
    KInpDXSystem system;
    ASSERT_TRUE(system.Init());
    EXPECT_EQ(system.GetVersion(), 0x0300u);
    const std::vector<in::InputCallRecord> records = input.Records();
    std::vector<int64_t> versions;
    for (const in::InputCallRecord& record : records)
        if (record.call == InputCall::Create)
            versions.push_back(record.value);
    EXPECT_EQ(versions, (std::vector<int64_t>{0x0500, 0x0300}));
}

TEST_F(DXSystem, FailuresThrowTheirKinds)
{
    const struct
    {
        const char* name;
        InputCall call;
        in::Result answer;
        int times;
        int kind;
        // Create has to fail twice, because after a single refusal the older version would be
        // accepted and Init would succeed. Only this case carries the backend's result in the
        // exception; the two of kind 3 report 0 although the backend answered with a failure.
        in::Result error;
    } cases[] = {
        {"no creation function", InputCall::HasCreateFunction, in::kGenericFailure, 1, 3, 0},
        {"both versions refused", InputCall::Create, in::kBetaVersion, 2, 2, in::kBetaVersion},
        {"enumeration failed", InputCall::EnumerateJoysticks, in::kGenericFailure, 1, 3, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        input.ClearAnswers();
        input.Answer(c.call, c.answer, 0, c.times);
        // A new system for each case, so that no state from a failed Init carries over.
        KInpDXSystem system;
        KInpException* thrown = InitThrows(system);
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->GetKind(), c.kind);
        EXPECT_EQ(thrown->GetPlatformError(), c.error);
        thrown->Delete();
        EXPECT_FALSE(system.IsInitialized());
        // After a failed Init the system still exists, and asking it for a device must answer
        // null.
        EXPECT_EQ(system.CreateMouse(kWindow), nullptr);
    }
}

// Without the input library Init only logs; no device can be made then, and asking for one
// answers null instead of reaching for the missing library.
TEST_F(DXSystem, WithoutTheInputLibraryNoDeviceIsMade)
{
    input.Answer(InputCall::Load, in::kGenericFailure);
    KInpDXSystem system;
    EXPECT_FALSE(system.Init());
    EXPECT_TRUE(Logged("KARVO: Input: Couldn't load DirectInput.\n"));
    EXPECT_EQ(system.CreateMouse(kWindow), nullptr);
    EXPECT_EQ(system.CreateKeyboard(kWindow), nullptr);
    EXPECT_EQ(system.CreateJoystick(nullptr, kWindow), nullptr);
    EXPECT_TRUE(system.GetDevices().IsEmpty());
    // The null answers come before the backend is asked for a device at all.
    EXPECT_EQ(input.CallCount(InputCall::CreateDevice), 0);
}

TEST_F(DXSystem, ListedJoysticksBecomeDescriptions)
{
    for (uint32_t subtype = 1; subtype <= 8; ++subtype)
    {
        in::DeviceInstance instance;
        // The number goes into byte 0 of one id and byte 1 of the other. If the two ids were mixed
        // up while being copied, the checks below would notice.
        instance.instance.bytes[0] = static_cast<uint8_t>(subtype);
        instance.product.bytes[1] = static_cast<uint8_t>(subtype);
        instance.subtype = subtype;
        instance.instanceName = "Stick " + std::to_string(subtype);
        instance.productName = "Product";
        input.AddJoystick(instance, true);
    }
    KInpDXSystem system;
    ASSERT_TRUE(system.Init());
    ASSERT_EQ(system.GetDeviceInfos().GetCount(), 8);
    // One row for each subtype, starting at 1, so row index 2 belongs to subtype 3. Subtypes 1 and
    // 2 both count as plain joysticks, and 8 sets no flag at all but is still listed.
    const struct
    {
        bool joystick, flight, pad, rudder, wheel, head;
    } flags[] = {
        {true, false, false, false, false, false}, {true, false, false, false, false, false},
        {false, true, false, false, false, false}, {false, false, true, false, false, false},
        {false, false, false, true, false, false}, {false, false, false, false, true, false},
        {false, false, false, false, false, true}, {false, false, false, false, false, false},
    };
    int index = 0;
    // Walks the list and the table together. This works only because the descriptions keep the
    // order in which the backend lists the joysticks.
    for (auto* node = system.GetDeviceInfos().GetHead(); node; node = node->next, ++index)
    {
        const KInpDeviceInfo& info = *node->value;
        SCOPED_TRACE(index);
        EXPECT_EQ(info.owner, &system);
        EXPECT_STREQ(info.instanceName, ("Stick " + std::to_string(index + 1)).c_str());
        EXPECT_STREQ(info.productName, "Product");
        EXPECT_EQ(info.instanceId.bytes[0], index + 1);
        EXPECT_EQ(info.productId.bytes[1], index + 1);
        EXPECT_EQ(info.isJoystick, flags[index].joystick);
        EXPECT_EQ(info.isFlightStick, flags[index].flight);
        EXPECT_EQ(info.isGamePad, flags[index].pad);
        EXPECT_EQ(info.isRudder, flags[index].rudder);
        EXPECT_EQ(info.isWheel, flags[index].wheel);
        EXPECT_EQ(info.isHeadTracker, flags[index].head);
    }
    // Null asks for the first listed joystick.
    KInpJoystick* joystick = system.CreateJoystick(nullptr, kWindow);
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->GetOwner(), &system);
    EXPECT_EQ(system.GetDevices().GetCount(), 1);
}

TEST_F(DXSystem, DevicesAreListedInCreationOrderAndDestroyed)
{
    KInpDXSystem system;
    ASSERT_TRUE(system.Init());
    KInpMouse* mouse = system.CreateMouse(kWindow);
    KInpKeyboard* keyboard = system.CreateKeyboard(kWindow);
    ASSERT_TRUE(mouse && keyboard);
    EXPECT_TRUE(mouse->IsKindOf(KSYS_CLASS(KInpDXMouse)));
    EXPECT_STREQ(keyboard->GetClassName(), "KInpDXKeyboard");
    EXPECT_EQ(mouse->GetOwner(), &system);
    ASSERT_EQ(system.GetDevices().GetCount(), 2);
    EXPECT_EQ(system.GetDevices().GetHead()->value, mouse);
    EXPECT_EQ(system.GetDevices().GetTail()->value, keyboard);
    EXPECT_NE(input.NewestDevice(DeviceKind::Mouse), nullptr);

    // Destroying takes the mouse off the system's list and releases its backend device. The mouse
    // pointer must not be used after this. The keyboard has to stay untouched, in the list and in
    // the backend.
    EXPECT_TRUE(system.DestroyDevice(mouse));
    EXPECT_EQ(system.GetDevices().GetCount(), 1);
    EXPECT_EQ(input.NewestDevice(DeviceKind::Mouse), nullptr);
    EXPECT_NE(input.NewestDevice(DeviceKind::Keyboard), nullptr);
}

TEST_F(DXSystem, ADeviceWhoseSetUpFailsIsFreedAndNotListed)
{
    KInpDXSystem system;
    ASSERT_TRUE(system.Init());
    // This step comes after the backend device has been created, so a failure here leaves
    // something to release. An earlier failure in CreateDevice would not test that.
    input.Answer(InputCall::SetBufferSize, in::kOutOfMemory);
    try
    {
        system.CreateKeyboard(kWindow);
        FAIL() << "no exception";
    }
    catch (KInpException* exception)
    {
        EXPECT_EQ(exception->GetKind(), 0);
        EXPECT_EQ(exception->GetPlatformError(), in::kOutOfMemory);
        exception->Delete();
    }
    EXPECT_TRUE(system.GetDevices().IsEmpty());
    // Null shows that the half-made keyboard gave its backend device back. As the call threw, the
    // caller has no pointer with which to do so.
    EXPECT_EQ(input.NewestDevice(DeviceKind::Keyboard), nullptr);
}

} // namespace
