#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "host/host.hpp"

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

// A procedure's error trap. Each numbered statement runs through Run: when it throws, the
// ErrorReport goes to the Host and the procedure carries on with its next statement, so clean-up
// at the end of a procedure always runs. Statements are numbered 100, 102, 104 … in the order
// they are written.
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
    } catch (const std::exception& error) {
      Report(statement, error.what());
    } catch (...) {
      Report(statement, "Unknown error");
    }
    return false;
  }

  // Shows the ErrorReport for a failure the procedure caught itself.
  void Report(int statement, std::string_view description);

 private:
  Host& host_;
  std::string location_;
};

// A loop counter's step: throws "Overflow" rather than wrapping, so that a loop whose step fails
// ends instead of running on.
int32_t NextCounter(int32_t counter);

}  // namespace zavotrel::host
