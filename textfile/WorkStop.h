// The stop that long work on one file asks as it goes: the work tells it how
// many bytes it has passed, and once per kBytesBetweenQuestions of them it
// puts the question to its owner. Once the answer was "stop" it stays so.
// A dry run's read, search and diff of a file take one (they have nothing
// to finish: nothing is written); work given none goes to its end.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

class WorkStop {
 public:
  // Few enough questions that asking costs nothing beside the work (the
  // window lets its messages through at each), often enough that a stop
  // comes within a small part of a second.
  static constexpr std::size_t kBytesBetweenQuestions = std::size_t{4} << 20;

  // question: true when the work is to stop; an empty one never stops it.
  explicit WorkStop(std::function<bool()> question) : question_(std::move(question)) {}

  // bytes more were passed: true when the work is to stop. The question is
  // asked when kBytesBetweenQuestions have been passed since the last one
  // (or since Restart); not again once it said stop.
  bool Passed(std::size_t bytes) {
    if (stopped_) return true;
    sinceQuestion_ += bytes;
    if (sinceQuestion_ < kBytesBetweenQuestions) return false;
    sinceQuestion_ = 0;
    stopped_ = question_ && question_();
    return stopped_;
  }
  bool Stopped() const { return stopped_; }
  // How many bytes can be passed before the next question is due: a loop
  // of many small steps may count them itself and call Passed with their
  // sum once it reaches this (0 once stopped).
  std::size_t BytesBeforeQuestion() const { return stopped_ ? 0 : kBytesBetweenQuestions - sinceQuestion_; }

  // For the next file: no stop seen yet, and a whole stretch before the
  // first question.
  void Restart() {
    stopped_ = false;
    sinceQuestion_ = 0;
  }

 private:
  std::function<bool()> question_;
  std::size_t sinceQuestion_ = 0;
  bool stopped_ = false;
};

// The stop for work that may have none: true when stop is given and says
// to stop after bytes more.
inline bool StopsAfter(WorkStop* stop, std::size_t bytes) { return stop && stop->Passed(bytes); }
