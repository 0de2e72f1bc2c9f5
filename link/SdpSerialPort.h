#pragma once
// The one SDP question ConnectBluetooth asks a device: on which RFCOMM channel does its
// serial-port service listen? Building the question and reading the answer are functions of
// bytes, so they are tested and fuzzed without a radio; the I/O is in BluetoothConnect.cpp.
//
// The question is a ServiceSearchAttributeRequest for the serial-port class
// {00001101-0000-1000-8000-00805F9B34FB} asking only for attribute 0x0004, the protocol
// descriptor list; the channel is the parameter of its RFCOMM entry. Long answers come in
// parts, each naming the continuation state to ask for the next.

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/Bytes.h"

namespace kestro {

inline constexpr std::uint16_t kSdpPsm = 1;
inline constexpr std::uint16_t kSerialPortClass = 0x1101;
inline constexpr std::size_t kSdpMaxContinuation = 16;
// Room the device may use for one part of its answer (it sends more parts when it needs more).
inline constexpr std::uint16_t kSdpMaxAttributeBytes = 600;

// The request PDU; continuation empty for the first part.
Bytes BuildSerialPortQuery(std::uint16_t transaction, const Bytes& continuation);

struct SdpAnswerPart {
  bool ok = false;
  std::string error;     // what was wrong with the PDU, when !ok
  Bytes attributeLists;  // this part's share of the attribute lists
  Bytes continuation;    // empty on the last part
};

// Reads one answer PDU to the request with this transaction id. An error response, another
// PDU kind, another transaction or lengths that do not fit give !ok with the reason.
SdpAnswerPart ParseSdpAnswer(const std::uint8_t* pdu, std::size_t size, std::uint16_t transaction);

// The RFCOMM channel (1..30) of the first record in the joined attribute lists that has one;
// 0 when none does or the bytes are not well formed.
std::uint8_t FindRfcommChannel(const Bytes& attributeLists);

}  // namespace kestro
