// What the running program costs while the user does nothing: the built kovex
// (or a copy started as kvguide) on the emulated camera, brought by a scripted
// user through a first start to one window state, then left alone. Over a
// window of wall time the benchmark reads the processor time and the voluntary
// context switches (wake-ups) of every thread of the program from /proc:
// "cpu_percent" is the processor time as a share of one core, "wakeups" the
// switches a second, "load" the machine's one-minute load when it ended.
//
// It reports and never judges: a slow or loaded machine makes the figures, not
// a failure. Environment:
//   KOV_IDLE_SECONDS  the window (default 30 s; 1 s under KOV_TEST, the smoke
//                     run, which also measures three of the states only)
//   KOV_IDLE_DISPLAY  "xvfb" runs the program under xvfb-run (X server, real
//                     window painting) instead of the offscreen platform
//   KOV_IDLE_THREADS  "1" prints each thread's share on the standard error
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The step whose log line says the state is reached; the program rests in it.
constexpr const char* kRestStep = "sleep 86400";

struct Scenario {
    bool guider = false;   // started through a link named kvguide
    bool telescope = true; // the simulated LX200 mount, whose hand box opens with the camera window
    std::string steps;     // after the camera window is open
};

double envSeconds()
{
    if (const char* s = std::getenv("KOV_IDLE_SECONDS"))
        return std::max(0.1, std::atof(s));
    return std::getenv("KOV_TEST") ? 1.0 : 30.0;
}

bool envIs(const char* name, const char* value)
{
    const char* v = std::getenv(name);
    return v && std::string(v) == value;
}

fs::path binDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::string readText(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ThreadUse {
    std::string name;
    double cpuSeconds = 0;
    long voluntary = 0;
};

// Every thread of the process: its run time (schedstat, nanoseconds; the
// clock ticks of stat where that is missing) and its voluntary switches.
std::map<int, ThreadUse> threadUse(int pid)
{
    std::map<int, ThreadUse> out;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tasks, ec)) {
        ThreadUse u;
        const fs::path t = entry.path();
        const std::string sched = readText(t / "schedstat");
        if (!sched.empty()) {
            u.cpuSeconds = std::atof(sched.c_str()) / 1e9;
        } else {
            const std::string stat = readText(t / "stat");
            const size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(stat.substr(close + 2));
            std::string f;
            long utime = 0, stime = 0;
            for (int i = 3; fields >> f; ++i) {
                if (i == 14)
                    utime = std::atol(f.c_str());
                if (i == 15) {
                    stime = std::atol(f.c_str());
                    break;
                }
            }
            u.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
        std::istringstream status(readText(t / "status"));
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Name:", 0) == 0)
                u.name = line.substr(line.find_first_not_of(" \t", 5));
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                u.voluntary = std::atol(line.c_str() + 24);
        }
        out[std::atoi(entry.path().filename().c_str())] = u;
    }
    return out;
}

std::vector<int> childrenOf(int pid)
{
    std::vector<int> kids;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tasks, ec)) {
        std::istringstream in(readText(entry.path() / "children"));
        for (int k; in >> k;)
            kids.push_back(k);
    }
    return kids;
}

// The program among the descendants of the started wrapper (dbus-run-session, xvfb-run).
std::optional<int> findProgram(int root, const std::string& name)
{
    std::vector<int> todo{root};
    while (!todo.empty()) {
        const int pid = todo.back();
        todo.pop_back();
        std::string comm = readText(fs::path("/proc") / std::to_string(pid) / "comm");
        while (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (comm == name)
            return pid;
        for (int k : childrenOf(pid))
            todo.push_back(k);
    }
    return std::nullopt;
}

double loadAverage()
{
    return std::atof(readText("/proc/loadavg").c_str());
}

class Run {
public:
    explicit Run(const Scenario& s) : guider_(s.guider)
    {
        char tmpl[] = "/tmp/kovalo-idle.XXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "runtime");
        fs::permissions(dir_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::string script = "timeout 86400\n"
                             "dialog frmSplash cmdOK\n"
                             "message \"Standardeinstellungen\" ok\n"
                             "wait frmPortSetting cboKamera \"TALVO6303\"\n"
                             "dialog frmPortSetting cmdEnd\n"
                             "dialog frmDirs cmdEnd\n"
                             "wait frmCamOption @title \"TALVO6303\"\n";
        if (s.telescope)
            script += "wait frmTeleskopMini\n";
        script += s.steps + kRestStep + "\n";
        std::ofstream(dir_ / "answers.txt") << script;
        std::string program = (binDir() / "kovex").string();
        if (guider_) {
            fs::create_symlink(program, dir_ / "kvguide");
            program = (dir_ / "kvguide").string();
        }

        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            dup2(pipeFds[1], 2);
            dup2(pipeFds[1], 1);
            close(pipeFds[0]);
            close(pipeFds[1]);
            const std::string home = (dir_ / "home").string();
            setenv("HOME", dir_.c_str(), 1);
            setenv("KOVALO_HOME", home.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
            setenv("KOVALO_SKY", (dir_ / "sky").c_str(), 1);
            setenv("TALVO_FTD2XX", (binDir() / "libtalvo_emu.so").c_str(), 1);
            setenv("KOVALO_FIRST_TELESCOPE", s.telescope ? "Kovalo.LX200" : "", 1);
            setenv("KOVEX_ANSWER_SCRIPT", (dir_ / "answers.txt").c_str(), 1);
            unsetenv("KOV_TEST");
            unsetenv("TALVO_EMU_MODEL");
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            std::vector<std::string> args;
            if (envIs("KOV_IDLE_DISPLAY", "xvfb")) {
                unsetenv("QT_QPA_PLATFORM");
                args = {"xvfb-run", "-a", "dbus-run-session", "--", program};
            } else {
                unsetenv("DISPLAY");
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
                args = {"dbus-run-session", "--", program};
            }
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }

    ~Run()
    {
        if (program_)
            kill(*program_, SIGKILL);
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Reads the program's output until the scripted user reached the resting
    // step; false (with the output kept) when the program ended before.
    bool waitResting(std::chrono::seconds limit)
    {
        const auto end = Clock::now() + limit;
        std::string line;
        while (Clock::now() < end && out_ >= 0) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0)
                return false;
            log_.append(buf, static_cast<size_t>(n));
            if (log_.find(kRestStep, log_.find("answer script:")) != std::string::npos) {
                program_ = findProgram(pid_, guider_ ? "kvguide" : "kovex");
                return program_.has_value();
            }
        }
        return false;
    }

    // Keeps the program's output from filling its pipe while it is measured.
    void drain()
    {
        char buf[4096];
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && read(out_, buf, sizeof buf) > 0) {
        }
    }

    int program() const { return *program_; }
    std::string tail() const { return log_.size() > 2000 ? log_.substr(log_.size() - 2000) : log_; }

private:
    bool guider_;
    fs::path dir_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<int> program_;
    std::string log_;
};

void measure(benchmark::State& state, const std::string& name, const Scenario& scenario)
{
    const double window = envSeconds();
    for (auto _ : state) {
        Run run(scenario);
        if (!run.waitResting(std::chrono::seconds(600))) {
            state.SkipWithError(("the program did not reach its state:\n" + run.tail()).c_str());
            return;
        }
        if (envIs("KOV_IDLE_THREADS", "1"))
            std::fprintf(stderr, "%s: program %d resting\n", name.c_str(), run.program());
        // The last step's own work (a tab drawn, an exposure started) is not the rest.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        run.drain();
        const auto before = threadUse(run.program());
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        const auto after = threadUse(run.program());
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        run.drain();
        double cpu = 0;
        long wakeups = 0;
        std::vector<std::pair<double, std::string>> rows;
        for (const auto& [tid, a] : after) {
            const auto b = before.find(tid);
            const double c = a.cpuSeconds - (b == before.end() ? 0 : b->second.cpuSeconds);
            const long w = a.voluntary - (b == before.end() ? 0 : b->second.voluntary);
            cpu += c;
            wakeups += w;
            char row[160];
            std::snprintf(row, sizeof row, "  %-7d %-18s %7.3f %%  %7.1f /s\n", tid, a.name.c_str(),
                          100 * c / seconds, static_cast<double>(w) / seconds);
            rows.emplace_back(c + static_cast<double>(w) * 1e-6, row);
        }
        state.SetIterationTime(seconds);
        state.counters["cpu_percent"] = 100 * cpu / seconds;
        state.counters["wakeups"] = static_cast<double>(wakeups) / seconds;
        state.counters["threads"] = static_cast<double>(after.size());
        state.counters["load"] = loadAverage();
        if (envIs("KOV_IDLE_THREADS", "1")) {
            std::sort(rows.rbegin(), rows.rend());
            std::fprintf(stderr, "%s: threads over %.1f s\n", name.c_str(), seconds);
            for (const auto& r : rows)
                std::fputs(r.second.c_str(), stderr);
        }
    }
}

// A long picture on the camera window: 60 s, measured while the countdown runs.
const std::string kLongPicture = "type frmCamOption cboIntegration 60\n"
                                 "click frmCamOption cmdPicStart(1)\n"
                                 "wait frmMsg lblMsg \"Integration\"\n";

std::string tab(const char* name)
{
    return std::string("choose frmCamOption TabStrip1 ") + name + "\n";
}

void registerAll()
{
    struct Named {
        const char* name;
        Scenario scenario;
    };
    std::vector<Named> all = {
        {"Kamera_no_handbox", {false, false, tab("Kamera")}},
        {"Kamera", {false, true, tab("Kamera")}},
        {"Korrektur", {false, true, tab("Korrektur")}},
        {"Serien", {false, true, tab("Serien")}},
        {"Rahmen", {false, true, tab("Rahmen")}},
        {"Mosaik", {false, true, tab("Mosaik")}},
        {"FIT", {false, true, tab("FIT")}},
        {"Kamera_long_picture", {false, true, tab("Kamera") + kLongPicture}},
        {"Serien_long_picture", {false, true, tab("Serien") + kLongPicture}},
        {"guider_camera_window", {true, true, tab("Kamera")}},
        // The guide window open and guiding on 30 s pictures: the rest between two.
        {"guider_guiding",
         {true, true,
          "menu mnuGuide\nwait frmGuide\ntype frmGuide cboIntegration 30\nclick frmGuide cmdStartStop\n"}},
    };
    // The smoke run of the test suite starts the program three times, not
    // once per state: the camera window, a picture and a guider.
    const bool smoke = std::getenv("KOV_TEST") != nullptr;
    for (auto& n : all) {
        const std::string state = n.name;
        if (smoke && state != "Kamera" && state != "Kamera_long_picture" && state != "guider_guiding")
            continue;
        const Scenario s = n.scenario;
        const std::string name = std::string("BM_Idle/") + n.name;
        benchmark::RegisterBenchmark(name.c_str(), [s, name](benchmark::State& st) { measure(st, name, s); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
}

} // namespace

// Each run starts the program afresh: no untimed first call (the shared main
// makes one), which would double a run of minutes.
int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
