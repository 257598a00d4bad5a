// How a message is sent: its priority and its reliability and ordering class.
#pragma once

namespace NetKit
{
enum PacketPriority : int
{
    kSystemPriority = 0,
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
};

enum PacketReliability : int
{
    kUnreliable = 0,
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
    kReliableSequenced = 4,
};
} // namespace NetKit
