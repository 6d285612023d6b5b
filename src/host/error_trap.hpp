#pragma once
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.hpp"
#include "spreadsheet/model/spreadsheet_error.hpp"

namespace zavotrel::host {

inline constexpr std::string_view kErrorReportTitle = "Application Error";

// Where users send the screenshot an ErrorReport asks for: the build setting
// ZAVOTREL_SUPPORT_ADDRESS, an e-mail address or a web page.
std::string_view SupportAddress();

// Thrown through the Host's Yield when the user stops a run. It is no error: traps let it pass
// unreported, so the run unwinds at once; everything on the way cleans up by its destructor.
struct RunStopped {};

// "Zavotrel2021/08/31.Form1.PushButton2_Click": product, build date, module, procedure.
std::string ErrorLocation(std::string_view module, std::string_view procedure);

// The ErrorReport's text: the description, the location and the failing statement's number,
// then the request for a screenshot.
std::string ErrorReportText(std::string_view description, std::string_view location, int statement);

// What the user is shown for a problem with a file of theirs: what is wrong, then what to do.
std::string FileProblemText(const spreadsheet::InputFileError& error);

// A procedure's error trap. Each numbered statement runs through Run: when it throws, the
// ErrorReport goes to the Host and the procedure carries on with its next statement, so clean-up
// at the end of a procedure always runs. A problem with the user's file (InputFileError) is no
// fault of ours: it goes to the Host as such, without the ErrorReport's request for a
// screenshot. Statements are numbered 100, 102, 104 … in the order they are written.
class Trap {
 public:
  Trap(Host& host, std::string location) : host_(host), location_(std::move(location)) {}

  const std::string& Location() const { return location_; }

  // True when the statement completed.
  template <typename Statement>
  bool Run(int statement, Statement&& body) {
    try {
      body();
      return true;
    } catch (const RunStopped&) {
      throw;
    } catch (const spreadsheet::InputFileError& error) {
      ReportFileProblem(error);
    } catch (const std::exception& error) {
      Report(statement, error.what());
    } catch (...) {
      Report(statement, "Unknown error");
    }
    return false;
  }

  // Shows the ErrorReport for a failure the procedure caught itself.
  void Report(int statement, std::string_view description);
  void ReportFileProblem(const spreadsheet::InputFileError& error);

 private:
  Host& host_;
  std::string location_;
};

// Why the first statement failed, in any trap of this thread, while the watch lives: what the
// closing message says about a file that could not be converted. The procedures a file goes
// through have traps of their own, so the watch is kept per thread, not per trap; watches nest.
class FailureWatch {
 public:
  FailureWatch();
  ~FailureWatch();
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;

  const std::optional<std::string>& First() const { return first_; }
  // Told by every trap of this thread.
  static void Note(std::string_view description);

 private:
  FailureWatch* outer_;
  std::optional<std::string> first_;
};

// A loop counter's step: throws "Overflow" rather than wrapping, so that a loop whose step fails
// ends instead of running on.
int32_t NextCounter(int32_t counter);

}  // namespace zavotrel::host
