// The device's order of life-cycle events.
#include "PlatformDependent/iPhonePlayer/DeviceLifeCycle.h"

void DeviceLifeCycle::Append(const HostEvent& request, HostEvent::Kind kind, std::vector<HostEvent>& out) const
{
    HostEvent event = request;
    event.kind = kind;
    out.push_back(event);
}

void DeviceLifeCycle::Request(const HostEvent& event, std::vector<HostEvent>& out)
{
    switch (event.kind)
    {
    case HostEvent::kResignActive:
        if (m_Active)
            Append(event, HostEvent::kResignActive, out);
        m_Active = false;
        break;
    case HostEvent::kEnterBackground:
        if (m_Active)
            Append(event, HostEvent::kResignActive, out);
        if (!m_Background)
            Append(event, HostEvent::kEnterBackground, out);
        m_Active = false;
        m_Background = true;
        break;
    // An application in the background comes to the foreground before it can become active.
    case HostEvent::kEnterForeground:
    case HostEvent::kBecomeActive:
        if (m_Background)
            Append(event, HostEvent::kEnterForeground, out);
        // Becoming active while active is the device's first activation after the launch; it
        // is delivered once, and the application leaves the player as it is.
        if (!m_Active || (event.kind == HostEvent::kBecomeActive && !m_ActivationDelivered))
        {
            Append(event, HostEvent::kBecomeActive, out);
            m_ActivationDelivered = true;
        }
        m_Active = true;
        m_Background = false;
        break;
    default:
        out.push_back(event);
        break;
    }
}
