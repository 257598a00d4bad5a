// The order in which the device delivers its life-cycle events: an application resigns active
// before it enters the background and enters the foreground before it becomes active again,
// and it never resigns, becomes active or goes to the background twice in a row. The host's sources (the event script,
// the window's keys, focus and minimising) ask for a state; this turns each request into the
// events the device would deliver for it.
#pragma once

#include <vector>

#include "PlatformDependent/iPhonePlayer/HostEventScript.h"

class DeviceLifeCycle
{
public:
    // Appends the events the device delivers for the requested one; other kinds of events
    // pass through unchanged.
    void Request(const HostEvent& event, std::vector<HostEvent>& out);

    bool IsActive() const { return m_Active; }
    bool IsInBackground() const { return m_Background; }

private:
    void Append(const HostEvent& request, HostEvent::Kind kind, std::vector<HostEvent>& out) const;

    bool m_Active = true;
    bool m_Background = false;
    bool m_ActivationDelivered = false;
};
