#pragma once

#include "Sys/KSysWindowPlacement.h"

namespace Karvo
{

// What the settings code asks of the console window: its visibility and its screen rectangle.
class KSysConsoleControl
{
public:
    virtual ~KSysConsoleControl() = default;

    virtual bool IsVisible() const = 0;
    virtual void Show(bool show) = 0;
    virtual void SetRect(const KSysScreenRect& rect) = 0;
    // Leaves rect unchanged when there is no console window.
    virtual void GetRect(KSysScreenRect& rect) const = 0;
};

} // namespace Karvo
