/*
 * FakeHost implements host::Host for the filelist tests. Queries about the list, mode, split
 * option and output folder return fixed defaults, and progress and repaint calls do nothing.
 * ShowMessage, AskYesNo, InputBox and ShowErrorReport record their arguments in public vectors,
 * and AskYesNo and InputBox return answers the test sets beforehand. SetPointer keeps both the
 * current pointer and every value set, so a test can check the order of changes. Yield counts its
 * calls and then runs onYield, which lets a test act, or throw, at a chosen point.
 */
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::filelist::testing {

// A Host that answers from a script and records what it was asked to show.
class FakeHost : public host::Host {
 public:
  int32_t ListCount() override { return 0; }
  std::string ListEntry(int32_t) override { return {}; }
  host::ConversionMode Mode() override { return host::ConversionMode::OneToOne; }
  int16_t SplitOption() override { return -1; }
  std::string OutputFolder() override { return {}; }
  void SetProgressValue(double) override {}
  void SetProgressCaption(const std::string&) override {}
  void Repaint() override {}
  void SetPointer(host::MousePointer p) override {
    pointer = p;
    pointerHistory.push_back(p);
  }
  host::MousePointer Pointer() override { return pointer; }
  // The count is taken before onYield runs, so it includes a call whose hook throws.
  void Yield() override {
    ++yields;
    if (onYield) onYield();
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return answerYes;
  }
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    inputPrompts.push_back(prompt);
    inputTitles.push_back(title);
    inputDefaults.push_back(defaultText);
    // Returns whatever the test stored, std::nullopt unless set.
    return inputAnswer;
  }
  void ShowErrorReport(const std::string& title, const std::string& text) override {
    errorTitles.push_back(title);
    errorReports.push_back(text);
  }

  host::MousePointer pointer = host::MousePointer::Arrow;
  std::vector<host::MousePointer> pointerHistory;
  int yields = 0;
  std::function<void()> onYield;
  bool answerYes = false;
  std::optional<std::string> inputAnswer;
  std::vector<std::string> messages, questions, inputPrompts, inputTitles, inputDefaults, errorTitles, errorReports;
};

}  // namespace zavotrel::filelist::testing
