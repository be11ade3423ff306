// A fault of the host is whole when it is raised: the leads that live then name the drive
// or step it served, innermost nearest the host's words, and a fault of the program has none.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/program_end.h"

namespace cardminder {
namespace {

ProgramEnd raised(const std::function<void()>& raise) {
  try {
    raise();
  } catch (const ProgramEnd& end) {
    return end;
  }
  ADD_FAILURE() << "nothing was raised";
  return {};
}

TEST(FaultLead, LeadsNestAroundTheHostsWordsAndGoWithTheirScope) {
  const FaultLead step("Card deleted");
  ProgramEnd fault;
  {
    const FaultLead drive("drive A (/d/A)");
    fault = raised([] { hostFaultWith("Disk full", "No space left on device"); });
  }
  EXPECT_TRUE(fault.isHostFault());
  EXPECT_EQ(fault.reason, "No space left on device");
  EXPECT_EQ(fault.place, "Card deleted: drive A (/d/A)");
  EXPECT_EQ(fault.detail(), "Card deleted: drive A (/d/A): No space left on device");

  const ProgramEnd after = raised([] { hostFaultAt(FileNotFound, "A:X.REC", "there is no such file"); });
  EXPECT_EQ(after.place, "Card deleted: A:X.REC") << "the drive's lead ended with its scope";
  EXPECT_EQ(after.cause, FaultCause::NoFile);
}

// The detail said on standard error is made of the fault's parts: the place, the joint of
// the lead nearest the host's words, then the reason, or the message where there is none.
TEST(FaultLead, TheDetailIsThePlaceThenTheReason) {
  const struct {
    const char* what;
    std::function<void()> raise;
    const char* detail;
  } cases[] = {
      {"a reason alone", [] { hostFaultWith("Disk full", "No space left on device"); }, "No space left on device"},
      {"a place and a reason", [] { hostFaultAt("Disk full", "drive B (/d/B)", "No space left on device"); },
       "drive B (/d/B): No space left on device"},
      {"a place without a reason leads to the message", [] { hostFaultAt(FileNotFound, "A:X.REC", ""); },
       "A:X.REC: File not found"},
      {"a lead with a joint of its own, nearest the reason",
       [] {
         const FaultLead outer("Printing");
         const FaultLead taken([] { return std::string("3 of 5 lines went out"); }, "; ");
         hostFaultWith("Device Fault", "the printer command failed");
       },
       "Printing: 3 of 5 lines went out; the printer command failed"},
      {"a lead that says nothing",
       [] {
         const FaultLead taken([] { return std::string(); }, "; ");
         hostFaultWith("Device Fault", "the printer command failed");
       },
       "the printer command failed"},
      {"nothing at all", [] { hostFaultWith("Disk full", ""); }, ""},
  };
  for (const auto& c : cases) {
    const ProgramEnd fault = raised(c.raise);
    EXPECT_EQ(fault.detail(), c.detail) << c.what;
    EXPECT_EQ(faultInFull(fault), faultHeadline(fault) + (*c.detail == '\0' ? "" : std::string(": ") + c.detail))
        << c.what;
  }
}

TEST(FaultLead, AFaultOfTheProgramTakesNoLead) {
  const FaultLead drive("drive A (/d/A)");
  const ProgramEnd fault = raised([] { fatalError(InputPastEnd); });
  EXPECT_FALSE(fault.isHostFault());
  EXPECT_EQ(fault.detail(), "");
  EXPECT_EQ(fault.cause, FaultCause::PastEnd);
  EXPECT_EQ(fault.message, "Input past end");
}

}  // namespace
}  // namespace cardminder
