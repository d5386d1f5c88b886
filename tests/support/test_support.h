#pragma once
// Small helpers shared by the tests.
#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace kov::test {

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the object's life.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

// While it lives, no file of this process may grow beyond `bytes` (a longer
// write fails with EFBIG): a failed save that even root cannot avoid.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long oldSoft_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// Toggles a check box or option button as an accessibility client (a screen
// reader) does: through its toggle action, which changes the state without a
// click. False when the widget offers no such action.
bool toggleFromOutside(QWidget* box);

// The source tree and the build output folder (set by CTest).
std::filesystem::path sourceDir();
std::filesystem::path binDir();

} // namespace kov::test
