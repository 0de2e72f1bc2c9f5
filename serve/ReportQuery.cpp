/*
 * Reads a report route's query parameters into a ReportQuery, answering 400 for a bad one, and
 * wraps finished HTML in an answer with a strict content policy.
 */
#include "serve/ReportQuery.h"

#include "report/TrafficValues.h"

namespace kestro::serve {

// An empty optional means success. After a refusal, query may already hold the values read before
// the bad key.
std::optional<ApiResponse> ReadReportQuery(const ApiRequest& request, ReportQuery& query) {
  const auto name = request.query.find("folder");
  if (name == request.query.end()) return ErrorAnswer(400, "folder: missing");
  query.folder = name->second;
  if (const auto split = request.query.find("split"); split != request.query.end()) {
    query.options.read.split = ParseDateText(split->second);
    if (!query.options.read.split) {
      return ErrorAnswer(400, "split: " + split->second + " is not a date YYYY-MM-DD");
    }
  }
  if (const auto format = request.query.find("format"); format != request.query.end()) {
    if (format->second != "html" && format->second != "json") {
      return ErrorAnswer(400, "format: " + format->second + " is neither json nor html");
    }
    query.html = format->second == "html";
  }
  return std::nullopt;
}

ApiResponse ReportPageAnswer(std::string html) {
  ApiResponse answer;
  answer.contentType = "text/html; charset=utf-8";
  answer.body = std::move(html);
  // default-src 'none' also covers scripts; base-uri, form-action and frame-ancestors do not fall
  // back to it, so each is named.
  answer.headers.emplace_back("Content-Security-Policy",
                              "default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
                              "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
  return answer;
}

}  // namespace kestro::serve
