// The one exception of the program: the end of the run, or a fault of the host one
// operation met, carried from where it is raised to where it is shown; and a fault's words.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace cardminder {

enum class EndKind { Normal, Fatal, Break, KeysExhausted, Signal };

// What the program acts on about a fault apart from its words: a drive without its disk, a
// file that is not there, data that ran out, a print run of which the printer took
// nothing (its target never opened, its command never ran, its print system queued
// nothing), so that no count of what went out is said. Code tells faults apart by this,
// never by text.
enum class FaultCause { Other, NoDrive, NoFile, PastEnd, NothingPrinted };

// A fatal message and its cause, fixed where the fault is raised.
struct FaultWords {
  std::string_view text;
  FaultCause cause = FaultCause::Other;
  constexpr FaultWords(const char* words) : text(words) {}
  constexpr FaultWords(std::string_view words, FaultCause why = FaultCause::Other) : text(words), cause(why) {}
};

inline constexpr FaultWords DiskNotReady{"Disk not Ready", FaultCause::NoDrive};
inline constexpr FaultWords FileNotFound{"File not found", FaultCause::NoFile};
inline constexpr FaultWords InputPastEnd{"Input past end", FaultCause::PastEnd};

struct ProgramEnd {
  EndKind kind = EndKind::Normal;
  std::string message;   // the fatal message ("File not found", ...)
  std::string location;  // "XXXX:XXXX" for a fatal error
  int signal = 0;        // for EndKind::Signal
  // A fatal end in its two parts: the words of why, as the host or the failing program gave
  // them ("Read-only file system"), and the file or device and what was being done, where
  // known ("drive B (/x/B)"). The fault screen shows the reason first, so that a long path
  // never hides it.
  std::string reason{};
  std::string place{};
  std::string placeJoint{": "};  // what stands between the place and the reason
  // A fault of the host (a disk, a file or the printer) met by one operation: the program
  // shows it and goes on from the main menu instead of ending. Set only where the fault is
  // raised (hostFaultWith, hostFaultAt), never afterwards.
  bool hostFault = false;
  FaultCause cause = FaultCause::Other;

  int exitStatus() const;
  // A fatal end in plain words: the place, then the reason (the message where the place has
  // no reason of its own), or the reason alone ("B:JUNK.REC ends in the middle of a card").
  // Said on standard error, never on the screen.
  std::string detail() const;
  // Puts `lead` in front of the place, joined by `joint`; the place of an end without a
  // reason leads to its message. A fault is led where it is raised (FaultLead); only what
  // is known after it, as a print run's count of what went out, is added to a caught fault
  // this way.
  void addPlace(std::string_view lead, std::string_view joint = ": ");
  bool isHostFault() const { return kind == EndKind::Fatal && hostFault; }
};

// The words a fault is said in, on the screen and on standard error: every place that tells
// a fault takes its words from one of these.
// "Disk full at address 1A2B:3C4D": the fault screen's first row, the closing screen and
// the closing line on standard error.
std::string faultHeadline(const ProgramEnd& fault);
// The headline, ": " and the detail where there is one: a fault shown and gone on from,
// said again in full when the run ends.
std::string faultInFull(const ProgramEnd& fault);
// "Disk full (drive B (/d/B): No space left on device)": a fault on one line of a command
// or of the rescue, in the fault screen's order: the message, then in parentheses where it
// was met and the host's reason (the place alone when it has no reason of its own), or
// `metAt` when the fault names neither.
std::string faultInBrief(const ProgramEnd& fault, std::string_view metAt = {});
// The host's reason, or the message without one: the words of why beside a name already
// said, whatever leads the fault's place.
std::string faultReason(const ProgramEnd& fault);

// Ends the program with a fatal message. The location names the failing step as two groups
// of four hexadecimal digits, taken from the source position of the caller so that the
// same failure always reports the same address.
[[noreturn]] void fatalError(FaultWords message, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
// The same, with the plain-words detail.
[[noreturn]] void fatalErrorWith(FaultWords message, std::string detail, const char* file = __builtin_FILE(),
                                 unsigned line = __builtin_LINE());
// The fatal end fatalErrorWith throws, made without throwing it.
ProgramEnd fatalEnd(FaultWords message, std::string detail, const char* file = __builtin_FILE(),
                    unsigned line = __builtin_LINE());
// A fatal end that a fault of the host caused (a disk, a file or the printer).
[[noreturn]] void hostFaultWith(FaultWords message, std::string detail, const char* file = __builtin_FILE(),
                                unsigned line = __builtin_LINE());

// The same, with the file or device apart from the host's reason.
[[noreturn]] void hostFaultAt(FaultWords message, std::string place, std::string reason,
                              const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

// While it lives, every fault of the host raised on this thread names `lead` ("drive A
// (cards/A)") in front of its own place: the code that knows which drive or step a host
// call serves says so once, before the call, and the fault is whole when it is raised.
// Leads nest; the innermost comes nearest the host's own words.
class FaultLead {
 public:
  explicit FaultLead(std::string lead);
  // A lead said only as the fault is raised, from what is known then (a print run's count
  // of what went out), joined by `joint`; an empty text leads nothing.
  FaultLead(std::function<std::string()> lead, std::string_view joint);
  ~FaultLead();
  FaultLead(const FaultLead&) = delete;
  FaultLead& operator=(const FaultLead&) = delete;

 private:
  friend void leadFault(ProgramEnd& end);
  std::string lead_;
  std::function<std::string()> said_;
  std::string_view joint_ = ": ";
  FaultLead* outer_;
};

// Puts the leads that live now in front of a fault of the host being raised.
void leadFault(ProgramEnd& end);

// Runs `step` with `lead` leading every fault of the host raised in it, and gives what it
// gives: one step of a command, said before it starts.
template <typename Step>
decltype(auto) ledBy(std::string lead, Step&& step) {
  const FaultLead scope(std::move(lead));
  return std::forward<Step>(step)();
}

}  // namespace cardminder
