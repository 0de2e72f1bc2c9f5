// "FLA", "FR" and "FD": the sign's data files and the list file that names them.

#include <algorithm>

#include "link/ReplyFrame.h"
#include "sim/Handle.h"
#include "sim/SignStatus.h"

namespace kestro {
namespace {

constexpr std::size_t kListEntrySize = 20;
constexpr std::size_t kListSizeOffset = 12;
constexpr std::uint8_t kListDirectory = '/';

// A refusal is as long as the answer it stands for, so the tool takes it as the reply to its
// request and reads the status byte; only the body is zeros.
Bytes Refusal(std::uint8_t status, std::size_t bodySize) {
  return MakeReplyFrame(status, Bytes(bodySize, 0));
}

std::string NameOf(const PayloadFields& request) {
  const auto name = request.data.first(request.dataLength);
  return std::string(name.begin(), name.end());
}

// A name the sign offers, or nothing: the request's bytes are only ever compared with the
// names the sign listed itself, never handed to the file system.
std::optional<SignFile> Listed(const DataFiles& files, const std::string& name) {
  if (!IsPlainSignFileName(name)) return std::nullopt;
  return files.Lookup(name);
}

Bytes ListSize(const PayloadFields& request, HandleContext& context) {
  if (request.data[0] != kListDirectory) return Refusal(kStatusBadData, 4);
  context.listFile = MakeListFile(context.files.List());
  std::array<std::uint8_t, 4> size{};
  WriteLe32(size.data(), static_cast<std::uint32_t>(context.listFile.size()));
  return MakeReplyFrame(kStatusOk, size);
}

Bytes Read(const PayloadFields& request, HandleContext& context) {
  const std::string name = NameOf(request);
  const std::uint32_t offset = ReadLe32(request.data.data() + request.dataLength);
  const std::uint32_t count = ReadLe16(request.data.data() + request.dataLength + 4);
  // Longer than a reply can be: no answer of that length exists.
  if (count > kMaxStretch) return MakeReplyFrame(kStatusBadData);
  if (name == kListFileName) {
    // The tool asks "FLA" first, which makes the list; a read without it sees the files now.
    if (context.listFile.empty()) context.listFile = MakeListFile(context.files.List());
    const Bytes& list = context.listFile;
    if (offset > list.size() || count > list.size() - offset) {
      return Refusal(kStatusReadError, count);
    }
    return MakeReplyFrame(kStatusOk, std::span(list).subspan(offset, count));
  }
  if (!IsPlainSignFileName(name)) return Refusal(kStatusBadData, count);
  if (!Listed(context.files, name)) return Refusal(kStatusNoSuchFile, count);
  if (context.faults.ReadFails(name, offset)) return Refusal(kStatusReadError, count);
  const auto bytes = context.files.Read(name, offset, count);
  if (!bytes || bytes->size() != count) return Refusal(kStatusReadError, count);
  return MakeReplyFrame(kStatusOk, *bytes);
}

Bytes Delete(const PayloadFields& request, HandleContext& context) {
  const std::string name = NameOf(request);
  if (!IsPlainSignFileName(name)) return MakeReplyFrame(kStatusBadData);
  if (!Listed(context.files, name)) return MakeReplyFrame(kStatusNoSuchFile);
  if (context.faults.DeleteRefused(name) || !context.files.Remove(name)) {
    return MakeReplyFrame(kStatusDeleteRefused);
  }
  return MakeReplyFrame(kStatusOk);
}

}  // namespace

Bytes MakeListFile(const std::vector<SignFile>& files) {
  Bytes list(files.size() * kListEntrySize, 0);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::uint8_t* entry = list.data() + i * kListEntrySize;
    const std::string& name = files[i].name;
    std::copy_n(name.begin(), std::min(name.size(), kMaxSignFileName), entry);
    WriteLe32(entry + kListSizeOffset, files[i].size);
  }
  return list;
}

Bytes HandleFileCommand(const PayloadFields& request, HandleContext& context) {
  if (request.command == "FLA") return ListSize(request, context);
  if (request.command == "FR") return Read(request, context);
  return Delete(request, context);
}

}  // namespace kestro
