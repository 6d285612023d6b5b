// The shell completions shipped for zavotrel-cli (bash, zsh, fish) offer every option its --help
// lists: an option added to the program and forgotten in a completion file fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/cli_process.hpp"
#include "support/test_support.hpp"

#if defined(ZAVOTREL_CLI) && defined(ZAVOTREL_PACKAGING_DIR)
namespace zavotrel {
namespace {

using Options = std::set<std::string>;

class CompletionTest : public testing::CliProcessTest {
 protected:
  // Every short and long option --help names in its options column.
  Options HelpOptions() {
    const testing::CliEnded help = Run({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    Options options;
    const std::regex optionLine(R"(^\s+(-[^\s].*)$)");
    const std::regex option(R"((^|[\s,])(--?[A-Za-z][A-Za-z0-9-]*))");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (!std::regex_match(line, match, optionLine)) continue;
      // The column ends where the description starts, at the first run of two spaces; a
      // description mentions only options that exist, should the column run into it.
      const std::string column = match[1].str().substr(0, match[1].str().find("  "));
      for (std::sregex_iterator it(column.begin(), column.end(), option), end; it != end; ++it) {
        options.insert((*it)[2]);
      }
    }
    return options;
  }

  static std::string Completion(const std::string& name) {
    return testing::ReadFile(std::string(ZAVOTREL_PACKAGING_DIR) + "/" + name);
  }
};

// The options a completion file mentions, as words of their own.
Options Mentioned(const std::string& text, const Options& wanted) {
  Options found;
  for (const std::string& name : wanted) {
    const std::regex word("(^|[^A-Za-z0-9_-])" + name + "($|[^A-Za-z0-9_-])");
    if (std::regex_search(text, word)) found.insert(name);
  }
  return found;
}

// fish names them without their dashes: "-s o" and "-l output".
Options MentionedByFish(const std::string& text) {
  Options found;
  const std::regex named(R"(\s-([sl])\s+([A-Za-z0-9-]+))");
  for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
    found.insert(((*it)[1] == "s" ? "-" : "--") + (*it)[2].str());
  }
  return found;
}

TEST_F(CompletionTest, HelpListsTheOptionsTheCompletionsAreCheckedAgainst) {
  const Options options = HelpOptions();
  // A parse that found nothing would let every completion pass.
  for (const char* known : {"-o", "--output", "--split-option", "--text-columns", "-h", "--help", "--version"}) {
    EXPECT_TRUE(options.count(known)) << known;
  }
  // Type names and defaults of the column are no options.
  for (const std::string& name : options) EXPECT_NE(name, "-1") << name;
}

TEST_F(CompletionTest, EveryCompletionFileOffersEveryOption) {
  const Options options = HelpOptions();
  ASSERT_FALSE(options.empty());
  const std::pair<const char*, Options> files[] = {
      {"zavotrel-cli.bash-completion", Mentioned(Completion("zavotrel-cli.bash-completion"), options)},
      {"_zavotrel-cli", Mentioned(Completion("_zavotrel-cli"), options)},
      {"zavotrel-cli.fish", MentionedByFish(Completion("zavotrel-cli.fish"))},
  };
  for (const auto& [file, found] : files) {
    for (const std::string& name : options) EXPECT_TRUE(found.count(name)) << file << " does not offer " << name;
  }
  // fish would offer what it names; nothing there that the program refuses.
  for (const std::string& name : MentionedByFish(Completion("zavotrel-cli.fish"))) {
    EXPECT_TRUE(options.count(name)) << "zavotrel-cli.fish offers " << name << ", which --help does not list";
  }
}

TEST_F(CompletionTest, BashOffersExactlyTheOptionsOfHelpAfterADash) {
  // The completion function itself, run as bash runs it for "zavotrel-cli -<Tab>".
  testing::TempDir dir;
  const std::string script = dir.File("complete.sh");
  testing::WriteFile(script, "source '" + std::string(ZAVOTREL_PACKAGING_DIR) +
                                 "/zavotrel-cli.bash-completion'\nCOMP_WORDS=(zavotrel-cli -)\nCOMP_CWORD=1\n"
                                 "_zavotrel_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n");
  std::string out;
  FILE* bash = popen(("bash --norc '" + script + "'").c_str(), "r");
  ASSERT_NE(bash, nullptr);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, bash)) > 0;) out.append(buffer, got);
  ASSERT_EQ(pclose(bash), 0);
  Options offered;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line != "-") offered.insert(line);  // "-" is standard input, an input rather than an option
  }
  EXPECT_EQ(offered, HelpOptions());
}

}  // namespace
}  // namespace zavotrel
#endif
