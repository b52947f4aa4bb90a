/*
 * Turns a set of readings files into one metrics output, with the checks first and the writing
 * last. Date order, label names, the file plan and a device for each input are settled before the
 * output object is made, so a UsageError from them leaves no output begun. The counts that come
 * back from writeOpenMetrics then feed the warnings, the summary line and the return value.
 */
#include "report/run/run_open_metrics.h"

#include "formats/civil_date.h"
#include "report/files/report_error.h"
#include "report/page/text.h"
#include "report/readings/open_metrics_export.h"
#include "report/run/file_plan.h"

namespace tessivane::report {

bool runOpenMetrics(const ReportOptions& options, std::FILE* summary, std::FILE* warnings) {
    if (options.days.backwards()) {
        throw UsageError("--from " + options.days.fromText() + " is after --to " +
                         options.days.toText());
    }
    std::vector<MetricLabel> labels;
    for (const auto& [name, value] : options.labels) {
        const std::string problem = labelNameProblem(name);
        if (!problem.empty()) throw UsageError("--label " + name + ": the name " + problem);
        labels.push_back({name, value});
    }
    const FilePlan plan = planFiles(options);
    std::vector<BackfillSource> sources;
    for (const InputFile& file : plan.readings) {
        // A device given in the options serves for every file; otherwise deviceNamedBy gets one
        // from the path. One file without a device stops the whole run, not just that file.
        std::optional<std::string> device = options.device;
        if (options.device.empty()) device = deviceNamedBy(file.path);
        if (!device)
            throw UsageError(file.path + ": its name says no device (the service's files are " +
                             "named dev-ttyUSB0.csv and so on): name it with --device");
        sources.push_back({file, *device});
    }
    OutputFile out(options.openMetrics);
    const BackfillResult result = writeOpenMetrics(sources, labels, options.days, out);
    out.commit();
    long long accepted = 0, rejected = 0, outside = 0;
    for (const FileStats& file : result.files) {
        accepted += file.accepted;
        rejected += file.rejected;
        outside += file.outsideDates;
        if (file.understoodNothing()) {
            std::fprintf(warnings, "tessivane-report: %s %s\n", file.path.c_str(),
                         file.otherKind ? "is an event log, which holds no values"
                                        : "is neither a log, a readings file nor gzip of one");
        }
    }
    for (const std::string& path : plan.repeated)
        std::fprintf(warnings,
                     "tessivane-report: %s is the same file as one named before: read once\n",
                     path.c_str());
    // A count of zero prints nothing, so a reason is named only when it left something out.
    const auto leftOut = [&](long long count, const char* why) {
        if (count > 0)
            std::fprintf(warnings, "tessivane-report: %s left out: %s\n",
                         counted(count, "row", "rows").c_str(), why);
    };
    leftOut(outside, "outside --from and --to");
    leftOut(result.withoutValue, "its value text holds no number (the endpoint serves none)");
    leftOut(result.untracked, "a channel the endpoint does not serve");
    leftOut(result.notAfter, "not after the one before of its channel (a clock set back)");
    std::fprintf(summary, "%s: %s from %s, %s\n", options.openMetrics.c_str(),
                 counted(result.samples, "sample", "samples").c_str(),
                 counted(result.files.size(), "file", "files").c_str(),
                 counted(rejected, "line not understood", "lines not understood").c_str());
    // Rejected lines alone do not make a failure: 1 accepted and 500 rejected gives true, 0 and 3
    // gives false, 0 and 0 gives true.
    return accepted > 0 || rejected == 0;
}

}  // namespace tessivane::report
