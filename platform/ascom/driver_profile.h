#pragma once
// The list of telescope drivers the chooser offers: a text file with one
// driver a line, "ProgID<TAB>description". The built-in drivers are always
// offered; registered ones (the program's own driver class, INDI devices the
// user added) come from the file. INDI devices are named
// "indi://host:port/device name".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov::ascom {

struct DriverEntry {
    std::string progId;
    std::string description;
};

inline constexpr const char* kSimulatorProgId = "Kovalo.Simulator";
inline constexpr const char* kLx200SimProgId = "Kovalo.LX200";

struct IndiAddress {
    std::string host;
    int port = 7624;
    std::string device;
};

// The entries of a driver list file: one a line (LF, CR LF or a CR alone ends
// a line), "ProgID<TAB>description"; lines without a ProgID are skipped. Old
// files in Windows-1252 are read as such.
std::vector<DriverEntry> parseDriverList(std::string_view bytes);
// The file's text for the entries (UTF-8, LF line ends).
std::string driverListText(const std::vector<DriverEntry>& entries);

// "indi://host:port/device" (port optional). nullopt for anything else or a bad address.
std::optional<IndiAddress> parseIndiProgId(const std::string& progId);
std::string makeIndiProgId(const IndiAddress& address);

class DriverProfile {
public:
    explicit DriverProfile(std::string path);
    // The file beside the program ($KOVALO_HOME overrides the folder).
    static std::string defaultPath();

    // Built-in drivers first, then the registered ones in file order.
    std::vector<DriverEntry> drivers() const;
    bool IsRegistered(const std::string& progId) const;
    // Adds or renames an entry and writes the file (temporary file renamed over it).
    void Register(const std::string& progId, const std::string& description);
    void Unregister(const std::string& progId);

private:
    std::vector<DriverEntry> readFile() const;
    void writeFile(const std::vector<DriverEntry>& entries) const;
    std::string path_;
};

} // namespace kov::ascom
