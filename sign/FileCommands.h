#pragma once
// The download's three requests. Unlike every other request their kind byte is 0x00, and a
// file name travels as the bytes the sign listed, never converted.
//
//   list size  0A 00 00 46 4C 41 00 01 00 2F                  "FLA" "/"      reply 7
//   read       (15+N) 00 "FR" 00 N | name | offset u32 | count u16  reply count + 3
//   delete     (9+N) 00 "FD" 00 N | name                        reply 3
//
// The read request's data length counts the name only, although offset and count follow it.

#include <cstdint>
#include <span>

#include "link/Bytes.h"
#include "sign/SignRequest.h"

namespace kestro {

// The sign's list of files is read as a file of this name: a backslash and "DirList.Tmp".
inline constexpr const char* kSignListName = "\\DirList.Tmp";
Bytes SignListName();

// Stretches: the list in 500 bytes (25 whole entries) while more than 512 remain, a data file in
// 512 bytes; with the 3 reply bytes in front no reply exceeds 515 bytes.
inline constexpr std::uint32_t kListStretch = 500;
inline constexpr std::uint32_t kFileStretch = 512;

// How much the stretch at this point asks for, given what remains.
std::uint32_t ListStretchCount(std::uint32_t remaining);
std::uint32_t FileStretchCount(std::uint32_t remaining);

SignRequest ListSizeRequest();
SignRequest FileReadRequest(std::span<const std::uint8_t> name, std::uint32_t offset,
                            std::uint16_t count);
SignRequest FileDeleteRequest(std::span<const std::uint8_t> name);

// The list size from the 7-byte reply to ListSizeRequest.
std::uint32_t ListSizeFromReply(const std::uint8_t* reply);

}  // namespace kestro
