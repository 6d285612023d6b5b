/*
 * Formats error reports and routes trapped failures to the host, recording the first failure
 * description for every live FailureWatch on the thread. Trap::Report and ReportFileProblem both
 * note the description with FailureWatch before showing it, and swallow any exception the host
 * throws while showing. FailureWatch instances form a per-thread stack through outer_ and
 * innermostWatch: construction pushes and destruction pops, so watches must end in the reverse
 * order of their start, as scoped locals do.
 */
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

// An address with "@" and no "://" counts as e-mail; one with "://" is a web page even when it
// holds an "@".
bool IsEmailAddress(std::string_view address) {
  return address.find('@') != std::string_view::npos && address.find("://") == std::string_view::npos;
}

}  // namespace

std::string_view SupportAddress() { return ZAVOTREL_SUPPORT_ADDRESS; }

std::string ErrorLocation(std::string_view module, std::string_view procedure) {
  std::string location;
  // Product and build date are joined with no separator between them, and a dot comes before the
  // module and before the procedure.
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

namespace {
thread_local FailureWatch* innermostWatch = nullptr;
}  // namespace

FailureWatch::FailureWatch() : outer_(innermostWatch) { innermostWatch = this; }
FailureWatch::~FailureWatch() { innermostWatch = outer_; }

void FailureWatch::Note(std::string_view description) {
  // Every enclosing watch, not just the innermost, keeps its own first description; a watch that
  // already holds one ignores later ones.
  for (FailureWatch* watch = innermostWatch; watch; watch = watch->outer_)
    if (!watch->first_) watch->first_.emplace(description);
}

std::string FileProblemText(const spreadsheet::InputFileError& error) {
  std::string text = error.what();
  if (!error.Advice().empty()) text.append("\n\n").append(error.Advice());
  return text;
}

void Trap::ReportFileProblem(const spreadsheet::InputFileError& error) {
  FailureWatch::Note(error.what());
  try {
    host_.ShowFileProblem(FileProblemText(error));
  } catch (...) {
    // Nowhere left to tell it; the procedure still goes on.
  }
}

void Trap::Report(int statement, std::string_view description) {
  FailureWatch::Note(description);
  try {
    host_.ShowErrorReport(std::string(kErrorReportTitle), ErrorReportText(description, location_, statement));
  } catch (...) {
    // Nowhere left to report to; the procedure still goes on.
  }
}

int32_t NextCounter(int32_t counter) {
  // The check comes before the addition, since signed overflow in counter + 1 would be undefined
  // behaviour.
  if (counter == std::numeric_limits<int32_t>::max()) throw std::overflow_error("Overflow");
  return counter + 1;
}

}  // namespace zavotrel::host
