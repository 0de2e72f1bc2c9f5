/*
 * Builds the query for a serial port's channel and digs the channel out of the answer.
 * ParseSdpAnswer checks one PDU and splits it into its share of the attribute lists and the
 * continuation state, which goes into the next BuildSerialPortQuery until it comes back empty.
 * FindRfcommChannel then needs the shares joined in order, and descends from records to attributes
 * to protocol descriptors. The elements on the way are read by ReadElement, which keeps each one
 * inside its parent's bytes, and 0 is handed up for no channel.
 */
#include "link/SdpSerialPort.h"

#include <cstdio>

namespace kestro {
namespace {

constexpr std::uint8_t kErrorResponse = 0x01;
constexpr std::uint8_t kSearchAttributeRequest = 0x06;
constexpr std::uint8_t kSearchAttributeResponse = 0x07;
constexpr std::size_t kPduHeader = 5;
constexpr std::uint16_t kProtocolDescriptorList = 0x0004;
constexpr std::uint16_t kRfcommProtocol = 0x0003;
constexpr std::uint8_t kMaxRfcommChannel = 30;

// Data element types.
constexpr std::uint8_t kNil = 0;
constexpr std::uint8_t kUnsigned = 1;
constexpr std::uint8_t kUuid = 3;
constexpr std::uint8_t kSequence = 6;
constexpr std::uint8_t kAlternative = 7;

// The Bluetooth base UUID 00000000-0000-1000-8000-00805F9B34FB with its first four bytes zero.
constexpr std::uint8_t kBaseUuid[16] = {0,    0,    0,    0,    0x00, 0x00, 0x10, 0x00,
                                        0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};

struct Element {
  std::uint8_t type = kNil;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Reads the data element at p; the bytes it takes, or 0 when it does not fit in left.
std::size_t ReadElement(const std::uint8_t* p, std::size_t left, Element& element) {
  if (left < 1) return 0;
  // The top five bits are the type, the low three the size index: 0x35 is type 6 with index 5,
  // 0x19 is type 3 with index 1, which means two data bytes.
  const std::uint8_t type = p[0] >> 3;
  const std::uint8_t sizeIndex = p[0] & 0x07;
  std::size_t header = 1;
  std::size_t size = 0;
  if (type == kNil) {
    if (sizeIndex != 0) return 0;
  } else if (sizeIndex <= 4) {
    size = std::size_t{1} << sizeIndex;
  } else {
    // Indexes 5, 6 and 7 put a length of 1, 2 or 4 bytes after the first byte, high byte first:
    // 0x35 0x03 announces three data bytes.
    const std::size_t lengthBytes = std::size_t{1} << (sizeIndex - 5);
    if (left < 1 + lengthBytes) return 0;
    for (std::size_t i = 0; i < lengthBytes; ++i) size = (size << 8) | p[1 + i];
    header += lengthBytes;
  }
  // header is already known to fit, so the subtraction cannot wrap, while header + size could with
  // a four-byte length on a 32-bit size_t.
  if (left - header < size) return 0;
  element = Element{type, p + header, size};
  // At least 1 on success, so 0 is free to mean failure and ForEachIn moves forward on every
  // round.
  return header + size;
}

// Calls visit(element) for each element of a sequence or alternative; false when the
// contents are not well formed or visit says stop.
template <typename Visit>
bool ForEachIn(const Element& list, Visit visit) {
  std::size_t at = 0;
  while (at < list.size) {
    Element element;
    const std::size_t used = ReadElement(list.data + at, list.size - at, element);
    if (used == 0) return false;
    if (!visit(element)) return false;
    at += used;
  }
  return true;
}

bool IsList(const Element& e) {
  return e.type == kSequence || e.type == kAlternative;
}

// A UUID may come in 2, 4 or 16 bytes; the short forms stand for the base UUID with their value in
// its first four bytes, so all three are accepted.
bool IsRfcommUuid(const Element& e) {
  if (e.type != kUuid) return false;
  if (e.size == 2) return ReadBe16(e.data) == kRfcommProtocol;
  if (e.size == 4)
    return e.data[0] == 0 && e.data[1] == 0 && ReadBe16(e.data + 2) == kRfcommProtocol;
  if (e.size != 16 || e.data[0] != 0 || e.data[1] != 0 || ReadBe16(e.data + 2) != kRfcommProtocol)
    return false;
  for (std::size_t i = 4; i < 16; ++i) {
    if (e.data[i] != kBaseUuid[i]) return false;
  }
  return true;
}

// One protocol descriptor: (UUID, parameters...). The channel of an RFCOMM one, else 0.
std::uint8_t ChannelOfProtocol(const Element& protocol) {
  if (protocol.type != kSequence) return 0;
  Element uuid;
  const std::size_t used = ReadElement(protocol.data, protocol.size, uuid);
  if (used == 0 || !IsRfcommUuid(uuid)) return 0;
  Element channel;
  if (ReadElement(protocol.data + used, protocol.size - used, channel) == 0) return 0;
  if (channel.type != kUnsigned || channel.size != 1) return 0;
  const std::uint8_t value = channel.data[0];
  return value >= 1 && value <= kMaxRfcommChannel ? value : 0;
}

// A protocol descriptor list: a sequence of descriptors, or alternatives of such sequences.
std::uint8_t ChannelOfList(const Element& list, bool allowAlternatives) {
  std::uint8_t found = 0;
  if (list.type == kAlternative && allowAlternatives) {
    ForEachIn(list, [&](const Element& alternative) {
      // Passing false stops the recursion after one level, however deeply an answer nests its
      // alternatives.
      found = ChannelOfList(alternative, false);
      return found == 0;
    });
  } else if (list.type == kSequence) {
    ForEachIn(list, [&](const Element& protocol) {
      found = ChannelOfProtocol(protocol);
      return found == 0;
    });
  }
  return found;
}

// One record: attribute id, value, attribute id, value, ...
std::uint8_t ChannelOfRecord(const Element& record) {
  if (record.type != kSequence) return 0;
  std::uint8_t found = 0;
  // Ids and values alternate; wanted is set at an id and judges the value after it.
  bool expectId = true;
  bool wanted = false;
  ForEachIn(record, [&](const Element& element) {
    if (expectId) {
      // Without a proper id the pairing is lost, so the rest of the record is not read.
      if (element.type != kUnsigned || element.size != 2) return false;
      wanted = ReadBe16(element.data) == kProtocolDescriptorList;
    } else if (wanted && IsList(element)) {
      found = ChannelOfList(element, true);
      if (found != 0) return false;
    }
    expectId = !expectId;
    return true;
  });
  return found;
}

}  // namespace

Bytes BuildSerialPortQuery(std::uint16_t transaction, const Bytes& continuation) {
  // The zero bytes are filled in below by offset, so a change to this layout moves the offsets 8,
  // 10 and 15 too.
  Bytes pdu = {kSearchAttributeRequest, 0, 0, 0, 0,
               // search pattern: a sequence of one 16-bit UUID
               0x35, 0x03, 0x19, 0x00, 0x00,
               // the most attribute bytes in one answer part
               0x00, 0x00,
               // attribute ids: a sequence of one 16-bit id
               0x35, 0x03, 0x09, 0x00, 0x00};
  WriteBe16(pdu.data() + 1, transaction);
  WriteBe16(pdu.data() + 8, kSerialPortClass);
  WriteBe16(pdu.data() + 10, kSdpMaxAttributeBytes);
  WriteBe16(pdu.data() + 15, kProtocolDescriptorList);
  // A continuation over the limit is sent as an empty one, which asks for the first part again.
  const std::size_t continuationSize =
      continuation.size() <= kSdpMaxContinuation ? continuation.size() : 0;
  pdu.push_back(static_cast<std::uint8_t>(continuationSize));
  pdu.insert(pdu.end(), continuation.begin(), continuation.begin() + continuationSize);
  // Filled last, once the size is known: 18 bytes with no continuation give a parameter length of
  // 13.
  WriteBe16(pdu.data() + 3, static_cast<std::uint16_t>(pdu.size() - kPduHeader));
  return pdu;
}

SdpAnswerPart ParseSdpAnswer(const std::uint8_t* pdu, std::size_t size, std::uint16_t transaction) {
  SdpAnswerPart part;
  if (size < kPduHeader) {
    part.error = "SDP answer too short";
    return part;
  }
  const std::size_t parameters = ReadBe16(pdu + 3);
  if (kPduHeader + parameters > size) {
    part.error = "SDP answer shorter than it says";
    return part;
  }
  if (ReadBe16(pdu + 1) != transaction) {
    part.error = "SDP answer to another question";
    return part;
  }
  const std::uint8_t* p = pdu + kPduHeader;
  if (pdu[0] == kErrorResponse) {
    char text[48];
    std::snprintf(text, sizeof text, "SDP error 0x%04x",
                  parameters >= 2 ? static_cast<unsigned>(ReadBe16(p)) : 0u);
    part.error = text;
    return part;
  }
  if (pdu[0] != kSearchAttributeResponse) {
    part.error = "unexpected SDP answer";
    return part;
  }
  if (parameters < 3) {
    part.error = "SDP answer too short";
    return part;
  }
  const std::size_t listBytes = ReadBe16(p);
  // The 1 is the continuation's length byte, so reading it below stays inside: 10 list bytes need
  // 13 parameter bytes.
  if (2 + listBytes + 1 > parameters) {
    part.error = "SDP attribute lists longer than the answer";
    return part;
  }
  const std::size_t continuationSize = p[2 + listBytes];
  if (continuationSize > kSdpMaxContinuation || 2 + listBytes + 1 + continuationSize > parameters) {
    part.error = "SDP continuation state does not fit";
    return part;
  }
  part.attributeLists.assign(p + 2, p + 2 + listBytes);
  part.continuation.assign(p + 3 + listBytes, p + 3 + listBytes + continuationSize);
  part.ok = true;
  return part;
}

std::uint8_t FindRfcommChannel(const Bytes& attributeLists) {
  Element all;
  // A share cut off mid-list fails here, because its outer sequence states more bytes than are
  // present.
  if (ReadElement(attributeLists.data(), attributeLists.size(), all) == 0 ||
      all.type != kSequence) {
    return 0;
  }
  std::uint8_t found = 0;
  ForEachIn(all, [&](const Element& record) {
    found = ChannelOfRecord(record);
    return found == 0;
  });
  return found;
}

}  // namespace kestro
