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
  EXPECT_EQ(fault.detail, "Card deleted: drive A (/d/A): No space left on device");

  const ProgramEnd after = raised([] { hostFaultAt(FileNotFound, "A:X.REC", "there is no such file"); });
  EXPECT_EQ(after.place, "Card deleted: A:X.REC") << "the drive's lead ended with its scope";
  EXPECT_EQ(after.cause, FaultCause::NoFile);
}

TEST(FaultLead, AFaultOfTheProgramTakesNoLead) {
  const FaultLead drive("drive A (/d/A)");
  const ProgramEnd fault = raised([] { fatalError(InputPastEnd); });
  EXPECT_FALSE(fault.isHostFault());
  EXPECT_EQ(fault.detail, "");
  EXPECT_EQ(fault.cause, FaultCause::PastEnd);
  EXPECT_EQ(fault.message, "Input past end");
}

}  // namespace
}  // namespace cardminder
