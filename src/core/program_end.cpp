// The end of the run as an exception value, the fatal-error address and the words of a fault.
#include "core/program_end.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/digest.h"

namespace cardminder {

// A signal ends with 128 plus its number, as shells report it: signal 15 gives 143. Break's 130 is
// the same sum for an interrupt, signal 2. The last return serves a `kind` outside the
// enumerators.
int ProgramEnd::exitStatus() const {
  switch (kind) {
    case EndKind::Normal: return 0;
    case EndKind::Fatal: return 1;
    case EndKind::KeysExhausted: return 3;
    case EndKind::Break: return 130;
    case EndKind::Signal: return 128 + signal;
  }
  return 1;
}

void ProgramEnd::addPlace(std::string_view lead, std::string_view joint) {
  if (place.empty()) {
    place = std::string(lead);
    placeJoint = std::string(joint);
  } else {
    place = std::string(lead) + std::string(joint) + place;
  }
}

std::string ProgramEnd::detail() const {
  if (place.empty()) return reason;
  // Without a reason the message, shown on its own row already, is what the place leads to.
  return place + placeJoint + (reason.empty() ? message : reason);
}

std::string faultHeadline(const ProgramEnd& fault) { return fault.message + " at address " + fault.location; }

std::string faultInFull(const ProgramEnd& fault) {
  const std::string headline = faultHeadline(fault);
  const std::string detail = fault.detail();
  return detail.empty() ? headline : headline + ": " + detail;
}

std::string faultInBrief(const ProgramEnd& fault, std::string_view metAt) {
  // Without a reason of its own the detail is the place and the message again: the place
  // alone says it.
  const std::string said = fault.reason.empty() && !fault.place.empty() ? fault.place : fault.detail();
  if (!said.empty()) return fault.message + " (" + said + ")";
  return metAt.empty() ? fault.message : fault.message + " (" + std::string(metAt) + ")";
}

std::string faultReason(const ProgramEnd& fault) { return fault.reason.empty() ? fault.message : fault.reason; }

void fatalError(FaultWords message, const char* file, unsigned line) { fatalErrorWith(message, {}, file, line); }

void fatalErrorWith(FaultWords message, std::string detail, const char* file, unsigned line) {
  throw fatalEnd(message, std::move(detail), file, line);
}

namespace {

// Head of this thread's chain of living leads, linked through `outer_` from the innermost
// outwards.
thread_local FaultLead* innermostLead = nullptr;

}  // namespace

FaultLead::FaultLead(std::string lead) : lead_(std::move(lead)), outer_(innermostLead) { innermostLead = this; }

// The function is called only when a fault is led, so it tells the state at that moment; whatever
// it refers to must live as long as this lead.
FaultLead::FaultLead(std::function<std::string()> lead, std::string_view joint)
    : said_(std::move(lead)), joint_(joint), outer_(innermostLead) {
  innermostLead = this;
}

// Restoring the outer lead is right only when leads end in the reverse order of their making, on
// the same thread, as scoped locals do.
FaultLead::~FaultLead() { innermostLead = outer_; }

// Walks from the innermost lead outwards, which leaves the outermost text first in the detail. It
// must run before the throw: unwinding destroys the leads and empties the chain.
void leadFault(ProgramEnd& end) {
  for (const FaultLead* lead = innermostLead; lead != nullptr; lead = lead->outer_) {
    const std::string text = lead->said_ ? lead->said_() : lead->lead_;
    if (!text.empty()) end.addPlace(text, lead->joint_);
  }
}

void hostFaultAt(FaultWords message, std::string place, std::string reason, const char* file, unsigned line) {
  ProgramEnd end = fatalEnd(message, std::move(reason), file, line);
  if (!place.empty()) end.addPlace(place);
  end.hostFault = true;
  leadFault(end);
  throw end;
}

void hostFaultWith(FaultWords message, std::string detail, const char* file, unsigned line) {
  ProgramEnd end = fatalEnd(message, std::move(detail), file, line);
  end.hostFault = true;
  leadFault(end);
  throw end;
}

ProgramEnd fatalEnd(FaultWords message, std::string detail, const char* file, unsigned line) {
  // The digest of the file name and line, folded to 32 bits: stable for a given build of
  // the source.
  std::string where(file);
  for (std::uint32_t rest = line; rest != 0; rest >>= 8) where += static_cast<char>(rest & 0xff);
  const std::uint64_t digest = bytesDigest(where);
  const auto hash = static_cast<std::uint32_t>(digest ^ (digest >> 32));
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(hash >> 16),
                static_cast<unsigned>(hash & 0xffff));
  ProgramEnd end{EndKind::Fatal, std::string(message.text), text, 0, std::move(detail)};
  end.cause = message.cause;
  return end;
}

}  // namespace cardminder
