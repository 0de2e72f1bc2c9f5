#include "serve/Api.h"

namespace kestro::serve {

ApiResponse JsonAnswer(const nlohmann::ordered_json& json, int status) {
  ApiResponse response;
  response.status = status;
  // A sign's bytes may hold text that is not UTF-8 (a file name): replaced, never thrown over.
  response.body = json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  response.body += "\n";
  return response;
}

ApiResponse ErrorAnswer(int status, const std::string& text) {
  return JsonAnswer({{"error", {{"text", text}}}}, status);
}

}  // namespace kestro::serve
