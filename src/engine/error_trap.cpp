/*
 * Builds the text of error reports and steps loop counters. ErrorLocation joins fixed constants
 * with a module and a procedure name. ErrorReportText wraps a description with that location and a
 * statement number. Trap::Report shows the result through the host.
 */
#include "engine/error_trap.hpp"

#include <limits>
#include <stdexcept>

namespace zavotrel::engine {
namespace {

constexpr std::string_view kProduct = "Zavotrel";
constexpr std::string_view kBuildDate = "2021/08/31";

}  // namespace

std::string ErrorLocation(std::string_view module, std::string_view procedure) {
  std::string location;
  // The two constants run together with no separator, then ".Main.JoinFilesFSO" follows for module
  // "Main" and procedure "JoinFilesFSO".
  location.append(kProduct).append(kBuildDate).append(".").append(module).append(".").append(procedure);
  return location;
}

std::string ErrorReportText(std::string_view description, std::string_view location, int statement) {
  std::string text;
  // The layout is: the description, CR LF, "in <location> at line <n>", two bare CRs, then the
  // closing request line.
  text.append(description)
      .append("\r\n")
      .append("in ")
      .append(location)
      .append(" ")
      .append("at line ")
      .append(std::to_string(statement))
      .append("\r")
      .append("\r")
      .append("Please email screenshot of this message to ")
      .append(kSupportAddress);
  return text;
}

void Trap::Report(int statement, std::string_view description) {
  try {
    // Any exception from the host is swallowed, so a failing report can never throw out of the
    // trap.
    host_.ShowErrorReport(std::string(kErrorReportTitle), ErrorReportText(description, location_, statement));
  } catch (...) {
    // Nowhere left to report to; the procedure still goes on.
  }
}

int32_t NextCounter(int32_t counter) {
  // At INT32_MAX this throws instead of wrapping, which would be undefined for a signed int; a
  // trap running the step then reports it and the step fails.
  if (counter == std::numeric_limits<int32_t>::max()) throw std::overflow_error("Overflow");
  return counter + 1;
}

}  // namespace zavotrel::engine
