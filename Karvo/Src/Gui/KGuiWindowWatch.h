#pragma once

namespace Karvo
{

class KGuiWindow;

// Tells whether a window still exists. A control that notifies its owner, or moves the focus,
// keeps one across the call: the owner may destroy the control (closing its dialog) before the
// call returns, and the control then touches nothing of itself any more.
class KGuiWindowWatch
{
public:
    explicit KGuiWindowWatch(KGuiWindow* window);
    ~KGuiWindowWatch();
    KGuiWindowWatch(const KGuiWindowWatch&) = delete;
    KGuiWindowWatch& operator=(const KGuiWindowWatch&) = delete;

    bool IsAlive() const { return m_window != nullptr; }

private:
    friend class KGuiWindow;

    KGuiWindow* m_window;
    KGuiWindowWatch* m_next = nullptr;
};

} // namespace Karvo
