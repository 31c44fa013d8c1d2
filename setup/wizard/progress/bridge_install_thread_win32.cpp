#include "setup/wizard/progress/bridge_install_thread_win32.h"

#include "setup/sysconfig/installer/msi_thread_win32.h"

namespace setup::wizard {

void BridgeInstallThread::SetProgressWindow(std::uintptr_t window)
{
    m_bridge.parameters.ownerWindow = window;
}

void BridgeInstallThread::Start()
{
    sysconfig::installer::StartMSIThread(m_bridge);
}

void BridgeInstallThread::RunToEnd()
{
    sysconfig::installer::StartMSIThread(m_bridge);
    // The wait serves what the thread hands to the GUI thread until it has ended.
    m_bridge.thread->WaitFor();
}

}  // namespace setup::wizard
