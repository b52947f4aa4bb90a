#include "logger/session.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "acquisition/local_clock.h"
#include "acquisition/posix/serial_line.h"
#include "acquisition/stop_event.h"
#include "acquisition/reader.h"
#include "formats/readings_row.h"
#include "logger/append_file.h"
#include "logger/file_problem.h"
#include "logger/logging_control.h"
#include "logger/metrics/device_metrics.h"
#include "logger/metrics/figure_taps.h"
#include "logger/metrics/metrics_endpoint.h"
#include "logger/mqtt/outbox.h"
#include "logger/mqtt/publisher.h"
#include "logger/recorder.h"
#include "logger/screen.h"
#include "logger/screen_model.h"
#include "logger/service_notifier.h"
#include "logger/signals.h"
#include "logger/watched_line.h"

namespace tessivane {

namespace {

// The screen is drawn at most this often.
constexpr int kRedrawMilliseconds = 200;

// A file that failed is tried again this often.
constexpr int kRetryMilliseconds = 5000;

// The path from the root, its links followed as far as it exists.
std::filesystem::path resolved(const std::string& path, std::error_code& error) {
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? whole : std::filesystem::weakly_canonical(whole, error);
}

// Two names of one file: the same path written differently, or two links
// to a file that is there.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error, otherError;
    if (std::filesystem::equivalent(a, b, error)) return true;
    const std::filesystem::path pathA = resolved(a, error);
    const std::filesystem::path pathB = resolved(b, otherError);
    return !error && !otherError && pathA == pathB;
}

class Session {
public:
    Session(const Options& options, int signalFd, bool withScreen)
        : options_(options),
          signalFd_(signalFd),
          withScreen_(withScreen),
          stderrEvents_(options.quiet),
          notifier_(withScreen ? static_cast<Events&>(model_) : stderrEvents_),
          events_(notifier_),
          serial_(options.port, stop_),
          line_(serial_, events_, clock_),
          logFile_(options.logPath),
          loggingControl_(logFile_, events_),
          readingsFile_(options.readingsPath),
          outbox_(options.mqtt.url.empty() ? nullptr
                                           : std::make_unique<Outbox>(options.mqtt.queueLength)),
          recorder_(model_, events_, logFile_,
                    options.readingsPath.empty() ? nullptr : &readingsFile_, figures_,
                    outbox_.get()),
          figuresSink_(recorder_, figures_),
          figuresLog_(recorder_, figures_) {}

    int run();

private:
    int refuse(const std::string& problem);
    std::string openFiles();
    std::string startMetrics();
    void waitForTheEnd();
    bool handleSignals();
    void handleKeys(bool& quit, bool& redraw);
    bool readingsFailed() const;
    void retryFailedFiles();
    void reopenReadings();

    const Options& options_;
    const int signalFd_;
    const bool withScreen_;
    std::unique_ptr<Screen> screen_;
    ScreenModel model_;
    StderrEvents stderrEvents_;
    ServiceNotifier notifier_;
    Events& events_;
    LocalClock clock_;
    StopEvent stop_;
    SerialLine serial_;
    WatchedLine line_;
    AppendFile logFile_;
    LoggingControl loggingControl_;
    AppendFile readingsFile_;
    DeviceFigures figures_;
    std::unique_ptr<Outbox> outbox_;  // null without MQTT
    std::unique_ptr<Publisher> publisher_;
    Recorder recorder_;
    FiguresSink figuresSink_;
    FiguresLog figuresLog_;
    std::chrono::steady_clock::time_point lastRetry_;
    std::unique_ptr<MetricsEndpoint> metrics_;  // first to go: it reads the figures
};

// Said on standard error even with a screen: the program ends at once.
int Session::refuse(const std::string& problem) {
    stderrEvents_.problem(problem);
    return 1;
}

// Returns what makes them unusable, or nothing.
std::string Session::openFiles() {
    const FileResult log = loggingControl_.start(options_.logging);
    if (!log) return fileProblem("log", logFile_, log);
    if (options_.readingsPath.empty()) return "";
    const FileOutcome readings = readingsFile_.open(kReadingsHeader);
    return readings ? "" : fileProblem("readings", readingsFile_, readings.result);
}

// Returns why the endpoint cannot serve, or nothing.
std::string Session::startMetrics() {
    if (options_.metricsAddress.empty()) return "";
    try {
        metrics_ = std::make_unique<MetricsEndpoint>(
            options_.metricsAddress,
            std::make_shared<DeviceMetrics>(
                figures_, loggingControl_.reader(), options_.device, logFile_,
                options_.readingsPath.empty() ? nullptr : &readingsFile_),
            options_.web);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Refusals come before the screen takes the terminal, which would hide them.
int Session::run() {
    // Each would hold the other off with its writer's lock.
    if (!options_.readingsPath.empty() && sameFile(options_.logPath, options_.readingsPath))
        return refuse("the log and the readings file are one file: " + options_.readingsPath);
    const std::string problem = openFiles();
    if (!problem.empty()) return refuse(problem);
    // A path that is there but no terminal is a mistake, not a device that
    // is away. A line another program holds stays with it: waiting for it
    // would take it over at the next replug, from a program logging with
    // it. Anything else may come right, and the reader retries.
    const int openError = serial_.open() == LineSource::Opened::NotNow ? serial_.openError() : 0;
    if (openError == ENOTTY || openError == EBUSY)
        return refuse(options_.port + ": " + describeOpenError(openError, options_.port));
    const std::string metricsProblem = startMetrics();
    if (!metricsProblem.empty()) return refuse(metricsProblem);
    if (outbox_) {
        publisher_ = std::make_unique<Publisher>(options_.mqtt, options_.device, *outbox_, events_);
        const std::string mqttProblem = publisher_->prepare();
        if (!mqttProblem.empty()) return refuse(mqttProblem);
    }
    if (withScreen_ && !(screen_ = Screen::open(options_.port, options_.logPath)))
        return refuse("cannot use this terminal for the screen (try --quiet)");
    if (publisher_) publisher_->start();
    notifier_.ready();
    std::thread reader([this] {
        runReader({line_, figuresSink_, figuresLog_, clock_, loggingControl_.reader(), stop_});
    });
    waitForTheEnd();
    // Also ends a read that waits on a quiet line.
    stop_.request();
    reader.join();
    if (publisher_) publisher_->stop();
    return 0;
}

// Started on a terminal, with the screen or without, the program ends with
// the terminal: nobody is watching, and the log's lock must not outlive
// the session. Keys are read only for the screen.
void Session::waitForTheEnd() {
    const bool onTerminal = isatty(STDIN_FILENO);
    ScreenContents contents;
    bool shownLogging = false;
    for (bool quit = false; !quit;) {
        pollfd inputs[] = {{signalFd_, POLLIN, 0},
                           {STDIN_FILENO, static_cast<short>(screen_ ? POLLIN : 0), 0}};
        // A file fails in the reader's thread: woken now and then to try it.
        poll(inputs, onTerminal ? 2 : 1, screen_ ? kRedrawMilliseconds : kRetryMilliseconds);
        quit = handleSignals();
        retryFailedFiles();
        if (inputs[1].revents & (POLLHUP | POLLERR | POLLNVAL)) break;
        if (!screen_) continue;
        bool redraw = false;
        handleKeys(quit, redraw);
        const bool logging = loggingControl_.on();
        if (model_.takeChanges(contents) || logging != shownLogging || redraw)
            screen_->draw(contents, logging);
        shownLogging = logging;
    }
}

// Returns whether a stop was asked for.
bool Session::handleSignals() {
    for (int signal = nextSignal(signalFd_); signal != 0; signal = nextSignal(signalFd_)) {
        if (signal != SIGHUP) return true;
        loggingControl_.reopen();
        reopenReadings();
    }
    return false;
}

// redraw: the terminal changed its size, so all of the screen is drawn anew.
void Session::handleKeys(bool& quit, bool& redraw) {
    for (Screen::Key key = screen_->nextKey(); key != Screen::Key::None; key = screen_->nextKey()) {
        if (key == Screen::Key::Quit) quit = true;
        if (key == Screen::Key::ToggleLogging) loggingControl_.toggle();
        if (key == Screen::Key::Resized) redraw = true;
    }
}

bool Session::readingsFailed() const {
    return !options_.readingsPath.empty() && readingsFile_.error() != 0;
}

// A file that failed (a full disk) is tried again by itself now and then,
// for a logger that nobody attends.
void Session::retryFailedFiles() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRetry_ < std::chrono::milliseconds(kRetryMilliseconds)) return;
    lastRetry_ = now;
    loggingControl_.retry();
    if (readingsFailed()) tellFileTurn(events_, "readings", readingsFile_, readingsFile_.retry());
}

// For log rotation: the file opened again by name.
void Session::reopenReadings() {
    if (options_.readingsPath.empty()) return;
    tellFileTurn(events_, "readings", readingsFile_, readingsFile_.open(kReadingsHeader));
}

}  // namespace

int runSession(const Options& options) {
    const int signalFd = takeOverSignals();
    const bool withScreen =
        !options.quiet && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && Screen::knowsTerminal();
    const int status = Session(options, signalFd, withScreen).run();
    close(signalFd);
    return status;
}

}  // namespace tessivane
