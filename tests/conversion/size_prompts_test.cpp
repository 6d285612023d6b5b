/*
 * Tests how a size answer typed into an input box becomes a size. ReadLeadingNumber takes the
 * number an answer starts with, and WholeSizeFrom rounds it to a size from 1 to 2,147,483,647 or
 * refuses it. SizeRefusal gives the reason for a refusal, and AskSize asks through the host until
 * an answer gives a size. The scripted host hands out inputAnswers in order and records each
 * question as "Input prompt|title|default".
 */
#include "conversion/size_prompts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/scripted_host.hpp"

namespace zavotrel::conversion {
namespace {

using testing::ScriptedHost;

// Spaces between digits are skipped ("1 2" is 12), and a comma ends the number ("2,5" is 2). d
// serves as an exponent mark ("2d2" is 200), and an exponent without digits is dropped ("1e+" is
// 1). A leading carriage return gives 0, while leading spaces and tabs do not.
TEST(SizePrompts, ReadLeadingNumberTakesTheNumberTheTextStartsWith) {
  struct Case {
    std::optional<std::string> answer;  // nothing: the box was cancelled
    double number;
  };
  const Case cases[] = {
      {std::nullopt, 0},   {"", 0},          {"abc", 0},        {"7", 7},           {"12abc", 12},
      {"1 2", 12},         {"2,5", 2},       {"2.5", 2.5},      {"-3", -3},         {"- 3", -3},
      {"+4", 4},           {" \t7\n", 7},    {".5", 0.5},       {"5.", 5},          {"1e3", 1000},
      {"1 E 2", 100},      {"2d2", 200},     {"1e", 1},         {"1e+", 1},         {"3e-1", 0.3},
      {"7 rows", 7},       {"0x10", 0},      {"1.2.3", 1.2},    {"\r7", 0},         {".", 0},
      {"-", 0},            {"1e-400", 0},    {"00012", 12},     {"2147483647", 2147483647.0},
  };
  for (const Case& c : cases) {
    const auto answer = c.answer ? std::optional<std::string_view>(*c.answer) : std::nullopt;
    EXPECT_DOUBLE_EQ(ReadLeadingNumber(answer), c.number) << (c.answer ? *c.answer : "(cancelled)");
  }
  // Overflow keeps its sign as infinity, whether it comes from the exponent or from 400 nines.
  EXPECT_EQ(ReadLeadingNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadLeadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadLeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
}

// What each answer to a size question gives: a size, or the question again (0 here).
TEST(SizePrompts, AnswersGiveAWholeSizeOrTheQuestionAgain) {
  struct Case {
    std::optional<std::string> answer;
    int32_t size;
  };
  // Halves round to even: 0.5 goes to 0 and is refused, 1.5 and 2.5 go to 2, and 3.5 goes to 4.
  // 2147483647.5 rounds past the int32 maximum and is refused, while 2147483647.4 stays on it.
  const Case cases[] = {
      {std::nullopt, 0}, {"", 0},         {"abc", 0},        {"0", 0},          {"-2", 0},         {"-3", 0},
      {"0.4", 0},        {"0.5", 0},      {"0.51", 1},       {"1", 1},          {"1.5", 2},        {"2.5", 2},
      {"3.5", 4},        {"7", 7},        {"7 rows", 7},     {"1 2", 12},       {"12abc", 12},     {"2,5", 2},
      {"2147483647", 2147483647},         {"2147483647.4", 2147483647},         {"2147483647.5", 0},
      {"2147483648", 0}, {"1e10", 0},     {"1e400", 0},      {"3", 3},          {"4", 4},
  };
  for (const Case& c : cases) {
    const auto answer = c.answer ? std::optional<std::string_view>(*c.answer) : std::nullopt;
    // value_or(0) turns a refusal into 0, a value no accepted size can have.
    EXPECT_EQ(WholeSizeFrom(ReadLeadingNumber(answer)).value_or(0), c.size) << (c.answer ? *c.answer : "(cancelled)");
  }
  EXPECT_FALSE(WholeSizeFrom(std::nan("")));
}

// Each question after a refused answer first says why it was refused.
TEST(SizePrompts, AskSizeAsksUntilTheAnswerGivesASizeSayingWhyAnAnswerWasRefused) {
  ScriptedHost host;
  // Of six answers, only the last gives a size: 2.5 rounds to 2. The five before it are refused,
  // and -3 and 0.4 are refused for the same reason.
  host.inputAnswers = {"", "abc", "-3", "0.4", "99999999999", "2.5"};
  EXPECT_EQ(AskSize(host, host::SizeAxis::Rows, kBlockRowsPrompt, kBlockRowsTitle, kBlockDefault), 2);
  const std::string asked = "\n\nEnter no of rows:|Input No Of Rows|1";
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "Input Enter no of rows:|Input No Of Rows|1",
                            "Input No number was given." + asked,
                            "Input \"abc\" is not a number." + asked,
                            "Input The size must be a whole number of at least 1." + asked,
                            "Input The size must be a whole number of at least 1." + asked,
                            "Input The size must be at most 2,147,483,647." + asked,
                        }));
}

// "- .2" reads as -0.2, which is below one, so it gets the at-least-1 reason rather than
// not-a-number.
TEST(SizePrompts, SizeRefusalSaysWhyOrNothingForASize) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"7", std::nullopt},
      {" 7 rows", std::nullopt},
      {" \t", "No number was given."},
      {"rows", "\"rows\" is not a number."},
      {"x7", "\"x7\" is not a number."},
      {"0", "The size must be a whole number of at least 1."},
      {"- .2", "The size must be a whole number of at least 1."},
      {"1e400", "The size must be at most 2,147,483,647."},
      {"2147483648", "The size must be at most 2,147,483,647."},
  };
  for (const auto& [answer, refusal] : cases) EXPECT_EQ(SizeRefusal(answer), refusal) << answer;
}

TEST(SizePrompts, CancellingDeclinesWithoutAskingAgain) {
  ScriptedHost host;
  host.inputAnswers = {"abc", std::nullopt, "5"};
  EXPECT_EQ(AskSize(host, host::SizeAxis::Rows, kBlockRowsPrompt, kBlockRowsTitle, kBlockDefault), std::nullopt);
  // Only two questions are asked: the cancel ends AskSize at once, and the answer "5" is never
  // used.
  EXPECT_EQ(host.calls.size(), 2u);
}

TEST(SizePrompts, AQuestionThatCannotBeAskedEndsInsteadOfAskingForever) {
  ScriptedHost host;
  host.inputAnswers = {"none"};
  // The second question fails; the failure leaves AskSize as a runtime_error, and the failed
  // question still counts among the calls.
  host.FailOn("Input", 2, "No answer can be read");
  EXPECT_THROW(AskSize(host, host::SizeAxis::Columns, kBlockColumnsPrompt, kBlockColumnsTitle, kBlockDefault), std::runtime_error);
  EXPECT_EQ(host.calls.size(), 2u);
}

}  // namespace
}  // namespace zavotrel::conversion
