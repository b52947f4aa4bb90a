/*
 * Builds the table that gives each tracked channel one row. A row comes from a single call of the
 * tally's summary and is written in two halves, so that a channel without rises can end early with
 * dashes. Nothing is carried over from one row to the next.
 */
#include "report/page/sections.h"
#include "report/page/text.h"

namespace tessivane::report {
namespace {

// Without a stretch, a channel with two or more rises reads as under an hour, while a single rise
// has no gap to measure and gets a dash.
std::string quietText(const ChannelSummary& summary) {
    if (!summary.longestQuiet) return summary.rises > 1 ? "under an hour" : "&ndash;";
    const QuietStretch& quiet = *summary.longestQuiet;
    return duration(quiet.seconds) + " <span class=\"span\">(" + momentText(quiet.from) + " to " +
           momentText(quiet.to) + ")</span>";
}

}  // namespace

std::string channelsSection(const RiseTally& tally) {
    std::string html =
        "<section><h2>Channels</h2><p>The longest quiet stretch is the longest time without a "
        "rise between two rises, counted on the clock as the log writes it (a clock change "
        "inside it makes it an hour longer or shorter).</p><div class=\"wide\"><table "
        "id=\"channels\"><tr><th>ch</th>"
        "<th>rises</th><th>first rise</th><th>last rise</th><th>longest quiet stretch</th></tr>";
    for (int channel = 0; channel < kTrackedChannelCount; ++channel) {
        const ChannelSummary summary = tally.summary(channel);
        html +=
            "<tr><th>" + channelText(channel) + "</th><td>" + thousands(summary.rises) + "</td>";
        // first and last are dereferenced below, so a channel without rises has to leave here,
        // with its three remaining cells filled.
        if (summary.rises == 0) {
            html += "<td>&ndash;</td><td>&ndash;</td><td>&ndash;</td></tr>";
            continue;
        }
        html += "<td>" + momentText(*summary.first) + "</td><td>" + momentText(*summary.last) +
                "</td><td>" + quietText(summary) + "</td></tr>";
    }
    return html + "</table></div></section>";
}

}  // namespace tessivane::report
