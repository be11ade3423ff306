// A vCard folder on the host: a folder of its own, outside the drives, written through the
// all-or-nothing file writes, its files and a folder it makes readable by the user alone.
#pragma once

#include <filesystem>

#include "core/host/vcard_folder.h"
#include "platform/host_drives.h"

namespace cardminder {

class HostVcardFolder final : public VcardFolder {
 public:
  // `drives`, where given, are the drives the folder must keep out of (driveClash); the
  // folder of an import, which only reads, is given none.
  explicit HostVcardFolder(std::filesystem::path folder, const HostDrives* drives = nullptr)
      : folder_(std::move(folder)), drives_(drives) {}

  bool notAFolder() override;
  std::optional<DriveFolderClash> driveClash() override;
  void make() override;
  // An advisory lock (flock) of the folder; while it is waited for, end signals end the
  // wait even where a drive's lock holds them off (nothing is written yet).
  std::unique_ptr<VcardFolderLock> lock(const VcardFolderWait& wait) override;
  void removeLeftovers() override;
  std::vector<std::string> names() override;
  bool has(std::string_view name) override;
  std::optional<std::string> whyUnreadable(std::string_view name, std::size_t limit) override;
  std::optional<StampedFile> read(std::string_view name, const FolderRead& rules) override;
  // The writes rename new files into place, the folder flushed for them by settle().
  bool create(std::string_view name, std::string_view contents) override;
  void replace(std::string_view name, std::string_view contents) override;
  bool replaceAsRead(std::string_view name, std::string_view contents, const FileStamp& read) override;
  bool removeAsRead(std::string_view name, const FileStamp& read) override;
  void settle() override;

 private:
  std::filesystem::path file(std::string_view name) const { return folder_ / std::string(name); }

  std::filesystem::path folder_;
  const HostDrives* drives_;
};

}  // namespace cardminder
