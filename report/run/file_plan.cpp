#include "report/run/file_plan.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "report/files/input_bytes.h"
#include "report/files/platform_files.h"
#include "report/files/report_error.h"
#include "report/logs/csv_export.h"
#include "report/page/html_page.h"
#include "report/readings/open_metrics_export.h"

namespace tessivane::report {
namespace {

// The same path, whether or not the file is there yet.
std::filesystem::path normalPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::u8path(path), error);
    return (error ? std::filesystem::u8path(path) : absolute).lexically_normal();
}

struct Named {
    std::string path;
    std::optional<FileFacts> facts;
};

bool sameFile(const Named& a, const Named& b) {
    if (a.facts && b.facts && a.facts->identity == b.facts->identity) return true;
    return normalPath(a.path) == normalPath(b.path);
}

// A pipe is not looked into here: it would be read twice. Its reader finds
// out as it goes.
bool isGzipFile(const std::string& path, const FileFacts& facts) {
    if (!facts.regular) return false;
    std::FILE* file = openToRead(path);
    if (!file) return false;  // reading it says why
    char head[2];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return beginsAsGzip(head, got);
}

void addInputs(const std::vector<std::string>& paths, std::vector<InputFile>& kept,
               std::vector<Named>& seen, std::vector<std::string>& repeated) {
    for (const std::string& path : paths) {
        errno = 0;
        const std::optional<FileFacts> facts = fileFacts(path);
        if (!facts)
            throw FileError("cannot open " + path + ": " + std::strerror(errno ? errno : ENOENT));
        const Named named{path, facts};
        bool again = false;
        for (const Named& earlier : seen) again = again || sameFile(earlier, named);
        if (again) {
            repeated.push_back(path);
            continue;
        }
        seen.push_back(named);
        kept.push_back({path, *facts, isGzipFile(path, *facts)});
    }
}

// A file this command writes begins so; another is no output of it, and a
// slip (--csv readings.csv for --readings) must not destroy it.
void checkOverwritten(const Named& output, const char* beginning) {
    if (!output.facts || !output.facts->regular || output.facts->size == 0) return;
    std::FILE* file = openToRead(output.path);
    if (!file) return;  // writing it says why
    char head[32] = {};
    const std::size_t length = std::strlen(beginning);
    const bool ours =
        std::fread(head, 1, length, file) == length && std::memcmp(head, beginning, length) == 0;
    std::fclose(file);
    if (!ours)
        throw UsageError("will not overwrite " + output.path +
                         ": it is not a file this command wrote");
}

}  // namespace

FilePlan planFiles(const ReportOptions& options) {
    FilePlan plan;
    std::vector<Named> inputs;
    addInputs(options.logs, plan.logs, inputs, plan.repeated);
    addInputs(options.readings, plan.readings, inputs, plan.repeated);
    const std::string& first = options.openMetrics.empty() ? options.output : options.openMetrics;
    std::vector<Named> outputs{{first, fileFacts(first)}};
    if (!options.csv.empty()) outputs.push_back({options.csv, fileFacts(options.csv)});
    for (const Named& output : outputs) {
        // A device such as /dev/null may be named as often as one likes.
        if (output.facts && !output.facts->regular) continue;
        for (const Named& input : inputs) {
            if (sameFile(output, input)) {
                throw UsageError(
                    "will not write " + output.path + ": it is " +
                    (input.path == output.path ? "an input" : "the input " + input.path));
            }
        }
    }
    if (outputs.size() == 2 && !(outputs[0].facts && !outputs[0].facts->regular) &&
        sameFile(outputs[0], outputs[1])) {
        throw UsageError("the page and the CSV cannot both be written to " + options.csv);
    }
    checkOverwritten(outputs[0],
                     options.openMetrics.empty() ? kPageBeginning : kOpenMetricsBeginning);
    if (outputs.size() == 2) checkOverwritten(outputs[1], kCsvHeader);
    return plan;
}

}  // namespace tessivane::report
