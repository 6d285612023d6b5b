/*
 * Registers --locale and --dates with CLI11 so that each parsed value is written straight into the
 * caller's ConventionChoice. `choice` is captured by reference, so it must outlive the parse.
 */
#include "cli/number_convention_options.hpp"

#include <string>

namespace zavotrel::cli {

void AddNumberConventionOptions(CLI::App& app, spreadsheet::ConventionChoice& choice) {
  using spreadsheet::DateChoice;
  using spreadsheet::DecimalChoice;
  app.add_option_function<std::string>(
         "--locale",
         [&choice](const std::string& value) {
           // IsMember refuses any other text before this callback runs, so the last branch, Auto,
           // is reached only by "auto".
           choice.decimal = value == "point" ? DecimalChoice::Point : value == "comma" ? DecimalChoice::Comma : DecimalChoice::Auto;
         },
         "How numbers are written: point (1,234.56), comma (1.234,56, 1 234,56, 1'234,56) or auto, "
         "decided by each file from its fields (default)")
      ->check(CLI::IsMember({"auto", "point", "comma"}))
      ->type_name("auto|point|comma");
  app.add_option_function<std::string>(
         "--dates",
         [&choice](const std::string& value) {
           // Dates map the same way: "auto" is the only other value IsMember lets through, and it
           // leaves the order to each file.
           choice.dates = value == "month-first" ? DateChoice::MonthFirst
                          : value == "day-first" ? DateChoice::DayFirst
                                                 : DateChoice::Auto;
         },
         "How dates are written: month-first (1/5/2020), day-first (5/1/2020) or auto, decided by each "
         "file (default); dates with dots (05.01.2020) are always day-first")
      ->check(CLI::IsMember({"auto", "month-first", "day-first"}))
      ->type_name("auto|month-first|day-first");
}

}  // namespace zavotrel::cli
