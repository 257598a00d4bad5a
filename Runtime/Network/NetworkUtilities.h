// Socket utilities of the networking subsystem beside the kit: the ICMP echo request of pings,
// the device's local IPv4 address, the list of its IPv4 addresses and the public-address test.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The 64-byte echo request: type 8, code 0, its checksum, identifier and sequence 0, then 55
// bytes of 'X' and a final 0.
void BuildICMPEchoRequest(uint8_t (&packet)[64]);
// The Internet checksum (RFC 1071) of the bytes.
uint16_t InternetChecksum(const uint8_t* bytes, size_t size);

// The address whose route picks the outgoing interface for GetLocalIP; nothing is sent to it.
constexpr const char* kLocalIPRouteProbeAddress = "198.51.100.1";

// The address of the interface that reaches the probe address, "0.0.0.0" on any failure.
std::string GetLocalIP(const char* probeAddress = kLocalIPRouteProbeAddress);

constexpr int kMaxReportedIPs = 10;
constexpr int kIPTextSize = 16;
using IPTextBuffers = std::array<std::array<char, kIPTextSize>, kMaxReportedIPs>;
// The IPv4 addresses of the interfaces that are up, loopback left out; their count.
int GetIPs(IPTextBuffers& buffers);

// Private, link-local and loopback addresses are not public (host byte order).
bool IsPublicIPv4(uint32_t address);
// True when an interface that is up has a public IPv4 address.
bool HavePublicAddress();

// A socket for ICMP echoes, or -1. Datagram ICMP sockets need no privilege on the device; a
// desktop host may allow them to no group, and then a raw ICMP socket serves when the process
// may open one.
int OpenICMPSocket();
// Whether the process can open an ICMP socket at all.
bool CanOpenICMPSocket();

// Logs the text with the system's description of errno appended.
void LogSystemError(const char* text);
