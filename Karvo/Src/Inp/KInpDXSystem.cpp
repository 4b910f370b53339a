/*
 * Starts the platform's input layer, keeps descriptions of the joysticks it lists, and makes and
 * destroys the input devices. Init has to succeed first: it creates m_input, and without that
 * object the Create methods return null. Each of them links a new device to the system and to
 * m_input, runs the device's own Init, and only then puts it on the device list. DestroyDevice and
 * the destructor take devices off that list and hand them to DeleteDevice, which treats mice
 * specially because of their input thread.
 */
#include "Inp/KInpDXSystem.h"

#include "Inp/KInpDXDeviceInfo.h"
#include "Inp/KInpDXJoystick.h"
#include "Inp/KInpDXKeyboard.h"
#include "Inp/KInpDXMouse.h"
#include "Inp/KInpException.h"
#include "Sys/KSysLog.h"

#include <vector>

namespace Karvo
{

KSYS_DEFINE_CLASS(KInpDXSystem, KInpSystem)

namespace in = platform::input;

namespace
{

constexpr uint32_t kVersion5 = 0x0500;
constexpr uint32_t kVersion3 = 0x0300;
// Milliseconds: a mouse's thread gets up to ten seconds to end, and the caller waits that long.
constexpr uint32_t kStopTimeout = 10000;

// Deletes a device, except a mouse whose input thread does not stop: that thread may still read
// it, so it stays for the rest of the process.
void DeleteDevice(KInpDevice* device)
{
    // The kind test comes first, since the cast holds only for a mouse; other devices go straight
    // to the delete.
    if (device->IsKindOf(KSYS_CLASS(KInpDXMouse)) &&
        !static_cast<KInpDXMouse*>(device)->StopThread(kStopTimeout))
    {
        static auto* const kept = new std::vector<KInpDevice*>;
        kept->push_back(device);
        return;
    }
    delete device;
}

// Runs a new device's Init; a device whose Init throws is deleted before the exception goes on.
template <class Device, class InitStep> Device* Initialised(Device* device, InitStep init)
{
    try
    {
        init(*device);
    }
    catch (KSysException*)
    {
        // The device has not reached AddDevice yet, so no list holds it and it has to be freed
        // here.
        delete device;
        throw;
    }
    return device;
}

} // namespace

KInpDXSystem::KInpDXSystem() = default;

// The devices go before the input object that made them.
KInpDXSystem::~KInpDXSystem()
{
    // Runs before the member m_input is destroyed. Each device leaves the list before it is
    // deleted, so the loop ends even when a mouse is kept.
    while (!m_devices.IsEmpty())
        DeleteDevice(m_devices.RemoveHead());
}

bool KInpDXSystem::Init()
{
    KSysLog("KARVO: Loading DirectInput...\n");
    in::InputBackend& backend = in::Backend();
    if (!backend.Load())
    {
        KSysLog("KARVO: Input: Couldn't load DirectInput.\n");
        return false;
    }
    if (!backend.HasCreateFunction())
        KInpException::Throw(KInpException::Unavailable, 0);
    m_version = kVersion5;
    // Version 5 is tried first and version 3 if that fails; m_version tells which one was asked
    // for last. Only the result of the second attempt reaches the exception.
    if (in::Failed(backend.Create(kVersion5, m_input)))
    {
        m_version = kVersion3;
        const in::Result result = backend.Create(kVersion3, m_input);
        if (in::Failed(result))
            KInpException::Throw(KInpException::DirectInput, result);
    }
    const in::Result listed = m_input->EnumerateJoysticks([this](const in::DeviceInstance& instance)
                                                          { return EnumDeviceCallback(instance); });
    if (in::Failed(listed))
    {
        // Without the input object the Create methods return null, so a failed listing leaves no
        // half-started system to make devices from.
        m_input.reset();
        KInpException::Throw(KInpException::Unavailable, 0);
    }
    m_initialized = true;
    return true;
}

bool KInpDXSystem::EnumDeviceCallback(const in::DeviceInstance& instance)
{
    auto* info = new KInpDXDeviceInfo;
    info->owner = this;
    info->instanceName = instance.instanceName.c_str();
    info->productName = instance.productName.c_str();
    info->SetSubtype(instance.subtype);
    info->instanceId = instance.instance;
    info->productId = instance.product;
    info->forceFeedbackDriverId = instance.forceFeedbackDriver;
    // Added at the tail, so the head stays the first joystick listed, which CreateJoystick takes
    // by default.
    m_deviceInfos.AddTail(info);
    return true;
}

KInpMouse* KInpDXSystem::CreateMouse(Window window)
{
    if (!m_input)
        return nullptr;
    auto* mouse = new KInpDXMouse;
    mouse->SetOwner(this);
    // The device borrows the input object, which the system goes on owning; it has to be set
    // before Init, which creates the device from it.
    mouse->SetInput(m_input.get());
    AddDevice(Initialised(mouse, [window](KInpDXMouse& made) { made.Init(window); }));
    return mouse;
}

KInpKeyboard* KInpDXSystem::CreateKeyboard(Window window)
{
    if (!m_input)
        return nullptr;
    auto* keyboard = new KInpDXKeyboard;
    keyboard->SetOwner(this);
    keyboard->SetInput(m_input.get());
    AddDevice(Initialised(keyboard, [window](KInpDXKeyboard& made) { made.Init(window); }));
    return keyboard;
}

KInpJoystick* KInpDXSystem::CreateJoystick(KInpDeviceInfo* description, Window window)
{
    if (!m_input)
        return nullptr;
    if (!description)
    {
        if (m_deviceInfos.IsEmpty())
            return nullptr;
        description = m_deviceInfos.GetHead()->value;
    }
    auto* joystick = new KInpDXJoystick;
    joystick->SetOwner(this);
    joystick->SetInput(m_input.get());
    const in::Guid instanceId = description->instanceId;
    AddDevice(Initialised(joystick, [window, instanceId](KInpDXJoystick& made)
                          { made.Init(window, instanceId); }));
    return joystick;
}

// A device that is not on the list is left alone, and the result is true either way.
bool KInpDXSystem::DestroyDevice(KInpDevice* device)
{
    if (auto* node = m_devices.Find(device))
    {
        m_devices.RemoveNode(node);
        DeleteDevice(device);
    }
    return true;
}

} // namespace Karvo
