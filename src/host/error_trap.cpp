#include "host/error_trap.hpp"

#include <limits>
#include <stdexcept>

namespace zavotrel::host {
namespace {

constexpr std::string_view kProduct = "Zavotrel";
constexpr std::string_view kBuildDate = "2021/08/31";

#ifndef ZAVOTREL_SUPPORT_ADDRESS
#define ZAVOTREL_SUPPORT_ADDRESS "https://kestrune.example/zavotrel/issues"
#endif

bool IsEmailAddress(std::string_view address) {
  return address.find('@') != std::string_view::npos && address.find("://") == std::string_view::npos;
}

}  // namespace

std::string_view SupportAddress() { return ZAVOTREL_SUPPORT_ADDRESS; }

std::string ErrorLocation(std::string_view module, std::string_view procedure) {
  std::string location;
  location.append(kProduct).append(kBuildDate).append(".").append(module).append(".").append(procedure);
  return location;
}

std::string ErrorReportText(std::string_view description, std::string_view location, int statement) {
  std::string text;
  text.append(description)
      .append("\r\n")
      .append("in ")
      .append(location)
      .append(" ")
      .append("at line ")
      .append(std::to_string(statement))
      .append("\r")
      .append("\r")
      // A web page cannot be e-mailed; the request is worded for what the address is.
      .append(IsEmailAddress(SupportAddress()) ? "Please email screenshot of this message to "
                                               : "Please report this message with a screenshot at ")
      .append(SupportAddress());
  return text;
}

void Trap::Report(int statement, std::string_view description) {
  try {
    host_.ShowErrorReport(std::string(kErrorReportTitle), ErrorReportText(description, location_, statement));
  } catch (...) {
    // Nowhere left to report to; the procedure still goes on.
  }
}

int32_t NextCounter(int32_t counter) {
  if (counter == std::numeric_limits<int32_t>::max()) throw std::overflow_error("Overflow");
  return counter + 1;
}

}  // namespace zavotrel::host
