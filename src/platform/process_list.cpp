#include "platform/process_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tarnel {
namespace {

namespace fs = std::filesystem;

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The file name of the process's executable; empty when the link cannot be read.
std::string exeFileNameOf(const fs::path& processDir) {
    std::error_code ec;
    std::string target = fs::read_symlink(processDir / "exe", ec).string();
    if (ec) return {};
    const std::string deleted = " (deleted)";  // the kernel's mark of a replaced executable
    if (target.size() > deleted.size() && target.ends_with(deleted))
        target.resize(target.size() - deleted.size());
    return fs::path(target).filename().string();
}

// Field 22 of /proc/<pid>/stat, the start time in clock ticks since boot. The command name in
// field 2 may hold spaces and parentheses, so the fields are counted after its last ')'.
bool startTimeOf(const fs::path& processDir, unsigned long long& ticks) {
    std::ifstream in(processDir / "stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field)) return false;
    auto r = std::from_chars(field.data(), field.data() + field.size(), ticks);
    return r.ec == std::errc() && r.ptr == field.data() + field.size();
}

}  // namespace

std::vector<int64_t> FindProcessesOldestFirst(const std::string& procRoot,
                                              const std::string& exeFileName, unsigned uid) {
    std::vector<std::pair<unsigned long long, int64_t>> found;  // (start, pid)
    std::error_code ec;
    fs::directory_iterator it(procRoot, ec);
    if (ec) return {};
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;  // the list ended early: keep what was seen
        const std::string name = it->path().filename().string();
        int64_t pid = 0;
        auto r = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (r.ec != std::errc() || r.ptr != name.data() + name.size() || pid <= 0) continue;
        struct stat st {};
        if (stat(it->path().c_str(), &st) != 0 || st.st_uid != uid) continue;
        if (!sameNameIgnoringCase(exeFileNameOf(it->path()), exeFileName)) continue;
        unsigned long long start = 0;
        if (startTimeOf(it->path(), start)) found.emplace_back(start, pid);
    }
    std::sort(found.begin(), found.end());
    std::vector<int64_t> pids;
    for (const auto& f : found) pids.push_back(f.second);
    return pids;
}

int64_t FindOldestProcess(const std::string& procRoot, const std::string& exeFileName,
                          unsigned uid) {
    const auto pids = FindProcessesOldestFirst(procRoot, exeFileName, uid);
    return pids.empty() ? 0 : pids.front();
}

}  // namespace tarnel
