#pragma once

#include <string>
#include <vector>

namespace zam::test {

// A fresh folder under /tmp, removed with its contents at destruction.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
// Names in a folder that begin with prefix, sorted.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix);

// Points XDG_CONFIG_HOME at a folder that lives as long as the process, before the first use
// of Settings::shared(), and returns that folder.
const std::string& sharedConfigHome();

}  // namespace zam::test
