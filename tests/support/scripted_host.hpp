#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace zavotrel::testing {

// The tests' Host: answers from a script and records every call, in order, as one line of text
// ("ListEntry 2", "Caption Processing: a.csv", "Message Done." …), so tests can check what was
// shown and in what order.
class ScriptedHost : public host::Host {
 public:
  // The script.
  std::vector<std::string> list;
  host::ConversionMode mode = host::ConversionMode::OneToOne;
  int16_t splitOption = -1;
  std::string outputFolder;
  host::WorkbookOptions options;
  std::deque<bool> yesNoAnswers;  // No once they run out
  std::deque<std::optional<std::string>> inputAnswers;  // Cancel once they run out
  std::function<void()> onYield;  // what the window does while the run yields

  // The record.
  std::vector<std::string> calls;

  // The `nth` call (from 1) of `name` throws `description` instead of answering.
  void FailOn(const std::string& name, int nth, const std::string& description) {
    failures_[name] = {nth, description};
  }

  // The recorded calls that start with one of `prefixes`.
  std::vector<std::string> CallsStartingWith(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> out;
    for (const auto& call : calls)
      for (const auto& prefix : prefixes)
        if (call.rfind(prefix, 0) == 0) {
          out.push_back(call);
          break;
        }
    return out;
  }
  // What the calls named `name` carried, in order: "Ask" gives the question, "Input"
  // "prompt|title|default", "ErrorReport" "title|text".
  std::vector<std::string> Arguments(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& call : CallsStartingWith({name + " "})) out.push_back(call.substr(name.size() + 1));
    return out;
  }
  // What the user saw: notices, questions, input boxes, ErrorReports and files' problems.
  std::vector<std::string> Shown() const {
    return CallsStartingWith({"Message ", "Ask ", "Input ", "ErrorReport ", "FileProblem "});
  }
  int ErrorReports() const { return static_cast<int>(CallsStartingWith({"ErrorReport "}).size()); }
  int FileProblems() const { return static_cast<int>(CallsStartingWith({"FileProblem "}).size()); }

  int32_t ListCount() override {
    Record("ListCount");
    return static_cast<int32_t>(list.size());
  }
  std::string ListEntry(int32_t index) override {
    Record("ListEntry " + std::to_string(index));
    if (index < 1 || static_cast<std::size_t>(index) > list.size()) throw std::out_of_range("Index out of bounds");
    return list[index - 1];
  }
  host::ConversionMode Mode() override {
    Record("Mode");
    return mode;
  }
  host::WorkbookOptions Options() override { return options; }
  int16_t SplitOption() override {
    Record("SplitOption");
    return splitOption;
  }
  std::string OutputFolder() override {
    Record("OutputFolder");
    return outputFolder;
  }
  void SetProgressValue(double percent) override {
    Record("Value " + FormatNumber(percent));
    progressValue = percent;
  }
  void SetProgressCaption(const std::string& caption) override {
    Record("Caption " + caption);
    progressCaption = caption;
  }
  void Repaint() override { Record("Repaint"); }
  void SetPointer(host::MousePointer pointer) override {
    Record(std::string("Pointer ") + PointerName(pointer));
    this->pointer = pointer;
  }
  host::MousePointer Pointer() override {
    Record("GetPointer");
    return pointer;
  }
  void Yield() override {
    Record("Yield");
    if (onYield) onYield();
  }
  void ShowMessage(const std::string& text) override { Record("Message " + text); }
  bool AskYesNo(const std::string& text) override {
    Record("Ask " + text);
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    Record("Input " + prompt + "|" + title + "|" + defaultText);
    if (inputAnswers.empty()) return std::nullopt;
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
  }
  void ShowErrorReport(const std::string& title, const std::string& text) override {
    Record("ErrorReport " + title + "|" + text);
  }
  void ShowFileProblem(const std::string& text) override { Record("FileProblem " + text); }

  double progressValue = 0;
  std::string progressCaption;
  host::MousePointer pointer = host::MousePointer::Arrow;

 private:
  struct Failure {
    int nth;
    std::string description;
  };

  static const char* PointerName(host::MousePointer pointer) {
    switch (pointer) {
      case host::MousePointer::Arrow: return "arrow";
      case host::MousePointer::Hourglass: return "hourglass";
      case host::MousePointer::Hand: return "hand";
    }
    return "?";
  }
  static std::string FormatNumber(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  void Record(const std::string& call) {
    calls.push_back(call);
    const std::string name = call.substr(0, call.find(' '));
    auto failure = failures_.find(name);
    if (failure != failures_.end() && ++counts_[name] == failure->second.nth)
      throw std::runtime_error(failure->second.description);
  }

  std::map<std::string, Failure> failures_;
  std::map<std::string, int> counts_;
};

}  // namespace zavotrel::testing
