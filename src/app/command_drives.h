// The drives a command works on: the host's drives, the data folder made usable just before
// the command first locks a drive, so that a command refused before it comes to its drive
// (a source it cannot read, a name it refuses) leaves no data folder behind on a first start.
#pragma once

#include <ostream>

#include "core/host/drives.h"
#include "platform/host_drives.h"

namespace cardminder {

class PreparedOnFirstLock final : public Drives {
 public:
  // `sayMade`, where given, is told when the data folder itself was made.
  PreparedOnFirstLock(HostDrives& host, std::ostream* sayMade) : host_(host), sayMade_(sayMade) {}

  std::optional<StampedFile> read(const DriveFile& file, DriveRead purpose) override {
    return host_.read(file, purpose);
  }
  bool create(const DriveFile& file, std::string_view contents) override { return host_.create(file, contents); }
  void replace(const DriveFile& file, std::string_view contents, std::optional<std::string_view> backup) override {
    host_.replace(file, contents, backup);
  }
  void remove(const DriveFile& file) override { host_.remove(file); }
  std::unique_ptr<DriveLock> lock(char drive) override;
  std::string passThroughPrivateFile(std::string_view contents) override {
    return host_.passThroughPrivateFile(contents);
  }

 private:
  HostDrives& host_;
  std::ostream* sayMade_;
  bool prepared_ = false;
};

}  // namespace cardminder
